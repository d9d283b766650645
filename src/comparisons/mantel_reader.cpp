#include <ctime>

#include "comparisons/mantel.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "input/extern_path.h"
#include "input/project_line_functions.h"
#include "input/settings.h"

namespace {

const char* const mantel_location = "Mantel::NewReadMantel()";

int fail(MessageCode code) {
  message_log.report(ERROR, mantel_location, code);
  return 0;
}

void log_line(const my_string& text) { *log_stream << text << std::endl; }

}  // namespace

int Mantel::label_position(const my_string& label) const {
  for (std::size_t k = 0; k < YMatrixLabels.size(); ++k) {
    if (YMatrixLabels[k] == label) return static_cast<int>(k);
  }
  return -1;
}

int Mantel::NewReadMantel(std::ifstream& is, const ProfileSettings& project_profile, const std::string& project_path,
                          int& counter, my_string& line, bool& matrix_size_seen,
                          bool& ymatrix_seen, bool& matrix_number_seen, bool& ymatrix_labels_seen,
                          bool& distmat_mantel_seen, bool& used_ymatrix_labels_seen) {
  bool size_known = false;
  bool used_labels_read = false;
  while (!is.fail() && !is.bad()) {
    if (!read_counted_line(is, line, counter, mantel_location)) return 0;
    line.strip_comment();
    my_string upper = line;
    upper.to_upper();
    if (upper.contains("YMATRIX") && !upper.contains("YMATRIXLABELS")) {
      ymatrix_seen = true;
      if (!read_ymatrix(line, counter, project_profile)) return 0;
    } else if (upper.contains("MATRIXSIZE")) {
      matrix_size_seen = true;
      if (!read_matrix_size(is, line, counter)) return 0;
      size_known = true;
    } else if (upper.contains("MATRIXNUMBER")) {
      matrix_number_seen = true;
      if (!read_matrix_number(is, line, counter)) return 0;
    } else if (upper.contains("YMATRIXLABELS") && !upper.contains("USEDYMATRIXLABELS")) {
      ymatrix_labels_seen = true;
      if (!size_known) {
        *log_stream << "\tKeyword YMatrixLabels found on line " << counter
                    << " before MatrixSize has been defined. Abort reading matrix." << std::endl;
        return fail(MessageCode::unable_read_value_mantel_section);
      }
      if (!read_ymatrix_labels(is, line, counter)) return 0;
    } else if (upper.contains("DISTMATMANTEL")) {
      distmat_mantel_seen = true;
      // Without the size no row can be read, and a later MatrixSize would clear the block.
      if (!size_known) {
        *log_stream << "\tKeyword DistMatMantel found on line " << counter
                    << " before MatrixSize has been defined. Abort reading matrix." << std::endl;
        return fail(MessageCode::unable_read_value_mantel_section);
      }
      if (!read_distmat_mantel(is, line, counter, project_profile, project_path)) return 0;
    } else if (upper.contains("USEDYMATRIXLABELS")) {
      used_ymatrix_labels_seen = true;
      UsedYMatrixLabels.clear();
      if (!size_known) {
        *log_stream << "\tKeyword UsedYMatrixLabels found on line " << counter
                    << " before MatrixSize has been defined. Abort reading matrix." << std::endl;
        return fail(MessageCode::unable_read_value_mantel_section);
      }
      if (!read_used_ymatrix_labels(is, line, counter)) return 0;
      used_labels_read = true;
    }
  }
  if (!used_labels_read && !YMatrixLabels.empty() && MatrixSize != 0) {
    log_line(
        "\tWarning: Section UsedYMatrixLabels not found. We shall assume that all labels previously defined in "
        "section YMatrixLabels are valid");
    UsedYMatrixLabels = YMatrixLabels;
  }
  if (matrix_count != MatrixNumber) {
    *log_stream << "\tUnexpected number of matrices defined (" << matrix_count << " instead of " << MatrixNumber
                << "). Aborting reading project." << std::endl;
    return fail(MessageCode::unable_read_specified_number_mantel_matrices);
  }
  profile = project_profile;
  return 1;
}

int Mantel::read_ymatrix(const my_string& line, int counter, const ProfileSettings& project_profile) {
  if (!checkForPresenceOfEqualSign(line, "YMatrix", counter)) {
    *log_stream << "\tMissing '=' sign after keyword \"YMatrix\" on line " << counter << ". Aborting reading project."
                << std::endl;
    return fail(MessageCode::unable_read_value_mantel_section);
  }
  // A failed read has reported; its value is then the unquoted rest, which may still
  // name a type.
  my_string value;
  readStringContent(line, value, "YMatrix", counter);
  if (value.is_empty()) {
    *log_stream << "\tProject file, Line #" << counter << " : Invalid value ('" << value
                << "\") assigned to keyword \"YMatrix\"" << std::endl;
    return fail(MessageCode::unable_read_value_mantel_section);
  }
  my_string type = value;
  type.to_lower();
  bool known = false;
  for (const char* name : ymatrix_types) known = known || type == name;
  if (!known) {
    *log_stream << "\tInvalid YMatrix type (\"" << value << "\")defined on line " << counter
                << ". Aborting reading project." << std::endl;
    return fail(MessageCode::invalid_data_or_output);
  }
  YMatrix = type;
  if (type == custom_ymatrix_type) {
    matrix_count = 0;
  } else {
    // Y is then computed from the pairwise FSTs, which need the distance matrix.
    matrix_count = 1;
    if (project_profile.run_settings) project_profile.run_settings->ComputeDistanceMatrixAMOVA = 1;
  }
  return 1;
}

int Mantel::read_matrix_size(std::ifstream& is, const my_string& line, int counter) {
  if (!checkForPresenceOfEqualSign(line, "MatrixSize", counter)) {
    *log_stream << "\tMissing '=' sign after keyword \"MatrixSize\" on line " << counter
                << ". Aborting reading project." << std::endl;
    return fail(MessageCode::unable_read_value_mantel_section);
  }
  double value = -1.0;
  if (!readStringContent(line, value, "MatrixSize", counter)) {
    is.close();
    *log_stream << "Bad value (\"" << value << "\") assigned to MatrixSize on line " << counter
                << ". Aborting reading project." << std::endl;
    return fail(MessageCode::no_value_assigned_matrixsize);
  }
  int size = 0;
  if (value < 3.0 || !truncate_to_int(value, size)) {
    *log_stream << "\tInvalid value assigned to MatrixSize on line " << counter
                << ". Value of MatrixSize needs to be at least 3. Aborting reading project." << std::endl;
    return fail(MessageCode::invalid_value_assigned_matrixsize);
  }
  MatrixSize = size;
  resize_read_matrices();
  return 1;
}

int Mantel::read_matrix_number(std::ifstream& is, const my_string& line, int counter) {
  if (!checkForPresenceOfEqualSign(line, "MatrixNumber", counter))
    return fail(MessageCode::invalid_value_assigned_matrixnumber);
  double value = -1.0;
  if (!readStringContent(line, value, "MatrixNumber", counter)) {
    is.close();
    *log_stream << "Bad value (\"" << value << "\") assigned to MatrixNumber on line " << counter
                << ". Aborting reading project." << std::endl;
    return fail(MessageCode::no_value_assigned_matrixnumber);
  }
  if (value >= 2.0 && value <= 3.0) {
    MatrixNumber = static_cast<int>(value);
    return 1;
  }
  int truncated = 0;
  *log_stream << "Invalid value (";
  if (truncate_to_int(value, truncated))
    *log_stream << truncated;
  else
    *log_stream << value;
  *log_stream << ") assigned to MatrixNumber on line " << counter
              << ". Value needs to be either 2 or 3. Aborting reading project." << std::endl;
  return fail(MessageCode::invalid_value_assigned_matrixnumber);
}

int Mantel::read_ymatrix_labels(std::ifstream& is, my_string& line, int& counter) {
  YMatrixLabels.assign(static_cast<std::size_t>(MatrixSize), my_string());
  // Without '=' the check has reported; the labels stay empty.
  if (!checkForPresenceOfEqualSign(line, "YMatrixLabels", counter)) return 1;
  std::size_t taken = 0;
  const TakeLabel take = [&](const my_string& label, const my_string&) {
    if (taken >= YMatrixLabels.size()) {
      *log_stream << "\tToo many labels found on line " << counter
                  << ". Check YMatrixLabels definition. Abort reading project." << std::endl;
      message_log.report(ERROR, mantel_location, MessageCode::error_reading_haplotype_labels);
      return false;
    }
    YMatrixLabels[taken++] = label;
    return true;
  };
  if (!read_label_list(is, line, counter, LabelList::ymatrix_labels, take)) return 0;
  if (taken < YMatrixLabels.size()) {
    *log_stream << "\tInsufficient number of labels defined in YMatrixLabels section (" << taken << " instead of "
                << MatrixSize << "). Aborting reading project" << std::endl;
    return fail(MessageCode::error_reading_haplotype_labels);
  }
  return 1;
}

int Mantel::read_used_ymatrix_labels(std::ifstream& is, my_string& line, int& counter) {
  if (checkForPresenceOfEqualSign(line, "UsedYMatrixLabels", counter)) {
    const TakeLabel take = [&](const my_string& label, const my_string& current_line) {
      if (UsedYMatrixLabels.size() >= static_cast<std::size_t>(MatrixSize)) {
        *log_stream << "\tToo many labels found on line " << counter
                    << ". Check UsedYMatrixLabels definition. Abort reading project." << std::endl;
        message_log.report(ERROR, mantel_location, MessageCode::error_reading_haplotype_labels);
        return false;
      }
      if (label_position(label) < 0) {
        *log_stream << "\tLabel \"" << label << "\" defined on line " << current_line
                    << " has not been defined previously in YMatrixLabels section. Aborting reading project."
                    << std::endl;
        message_log.report(ERROR, mantel_location, MessageCode::problem_reading_labels_usedymatrixlabels_section);
        return false;
      }
      UsedYMatrixLabels.push_back(label);
      return true;
    };
    if (!read_label_list(is, line, counter, LabelList::used_ymatrix_labels, take)) return 0;
  }
  if (UsedYMatrixLabels.size() < 3) {
    *log_stream << "\tToo few labels (" << UsedYMatrixLabels.size()
                << ") defined in UsedYMatrixLabels section. At least 2 labels need to be defined. Aborting reading "
                   "project."
                << std::endl;
    return fail(MessageCode::invalid_distance_matrix_size);
  }
  return 1;
}

int Mantel::read_distmat_mantel(std::ifstream& is, my_string& line, int& counter,
                                const ProfileSettings& project_profile, const std::string& project_path) {
  ++matrix_count;
  const bool external = line.contains("EXTERN");
  std::ifstream file;
  if (external) {
    my_string name;
    if (!readStringContent(line, name, "Extern Distance Matrix ", counter)) return 0;
    my_string project_dir(project_path);
    project_dir.keep_directory();
    const my_string path = resolve_extern_name(name, project_profile.run_settings, project_dir);
    if (!open_regular_file(file, path, project_profile.run_settings)) {
      *log_stream << "\tWarning: External file \"" << name << "\" listed on line " << counter
                  << " cannot be open. Check that it exists. Aborting reading project" << std::endl;
      message_log.report(ERROR, "Project::newOpen()", MessageCode::unable_read_external_distance_matrix_file);
      return 0;
    }
    *log_stream << "\tReading Distance Matrix in external file \"" << name << "\"" << std::endl;
    message_log.report(WARNING, mantel_location, MessageCode::reading_distance_matrix_external_file);
  }
  int file_counter = 0;
  int inline_counter = counter;
  const std::clock_t start = std::clock();
  log_line("\t\tReading Mantel distance matrix ...");
  TriMat* const slots[] = {&custom_Y, &X1, &X2};
  if (matrix_count >= 1 && matrix_count <= 3) {
    std::istream& source = external ? static_cast<std::istream&>(file) : is;
    if (!newReadmatrixData(source, *slots[matrix_count - 1], external, external ? file_counter : inline_counter)) {
      log_line("\t\tProblems in reading DisMatMantel section... aborting reading  project file.\n");
      return 0;
    }
  }
  *log_stream << "\t\tdone ! (" << elapsed_ms(start) << " ms)\n" << std::endl;
  if (!external) counter = inline_counter;
  return 1;
}
