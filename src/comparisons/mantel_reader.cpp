/*
 * Reads the Mantel section of a project file line by line into the matrix size, the kind of Y
 * matrix, the label lists and the distance matrices. One loop recognises the keywords and hands
 * them to readers that return 1 or 0, and the first 0 ends the whole read. The readers share
 * MatrixSize, matrix_count and the current line and counter, so order matters: label lists and
 * matrix blocks are refused until the size is known, and the kind of Y matrix sets the count from
 * which blocks are numbered. What depends on several keywords is checked after the loop.
 */
#include <ctime>
#include <span>
#include <string>

#include "comparisons/mantel.h"
#include "core/elapsed_ms.h"
#include "core/log_silenced.h"
#include "core/message_log.h"
#include "input/extern_path.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/section_lines.h"
#include "input/settings.h"

namespace {

const char* const mantel_location = "Mantel::NewReadMantel()";

// The 0 is the failure value of the int readers, so a caller reports and leaves in one return
// statement. Unlike refuse(), it keeps no reason in the profile.
int fail(MessageCode code) {
  message_log.report(ERROR, mantel_location, code);
  return 0;
}

void log_line(const my_string& text) { *log_stream << text << std::endl; }

std::string on_line(int counter) { return " on line " + std::to_string(counter); }

// Reports `code`, keeps the reason for the failure line and gives 0.
int refuse(const ProfileSettings& profile, MessageCode code, const std::string& reason) {
  message_log.report(ERROR, mantel_location, code);
  note_read_problem(profile, reason);
  return 0;
}

std::string before_size(const char* key, int counter) {
  return std::string(key) + on_line(counter) + " comes before MatrixSize: give MatrixSize first";
}

}  // namespace

// Gives the index of the first exact match, or -1 when no label matches. Labels are stored in the
// order they were given, one for each matrix row, so the index is also the row.
int Mantel::label_position(const my_string& label) const {
  for (std::size_t k = 0; k < YMatrixLabels.size(); ++k) {
    if (YMatrixLabels[k] == label) return static_cast<int>(k);
  }
  return -1;
}

// A custom Y is read from the project and not computed from the samples, so its labels pass
// unchecked. Otherwise the first label found among the shared names refuses the read. The message
// cites labels_line_, the line of the YMatrixLabels key, because the line counter has moved on by
// the time this runs.
bool Mantel::refuse_shared_sample_names(const std::unordered_set<std::string>& shared_sample_names) const {
  if (YMatrix == custom_ymatrix_type) return true;
  for (const my_string& label : YMatrixLabels) {
    if (!shared_sample_names.contains(label.str())) continue;
    message_log.report(ERROR, mantel_location, MessageCode::error_reading_haplotype_labels);
    log_read_problem(profile, "label \"" + label.str() + "\" of YMatrixLabels" + on_line(labels_line_) +
                                  " is the name of more than one sample: give each sample a name of its own");
    return false;
  }
  return true;
}

// When a section header ends the loop, `line` still holds that header and `counter` its line
// number, so the caller can go on from there. Each seen flag is set before its value is read: it
// tells that the keyword occurred, not that the value was accepted. The flags are not cleared
// here.
int Mantel::NewReadMantel(ReadFile& is, const ProfileSettings& project_profile, const std::string& project_path,
                          const std::unordered_set<std::string>& shared_sample_names, int& counter, my_string& line,
                          bool& matrix_size_seen, bool& ymatrix_seen, bool& matrix_number_seen,
                          bool& ymatrix_labels_seen, bool& distmat_mantel_seen, bool& used_ymatrix_labels_seen) {
  // The reasons of a refusal reach the run through the project's profile.
  profile = project_profile;
  bool size_known = false;
  bool used_labels_read = false;
  while (!is.fail() && !is.bad()) {
    if (!read_counted_line(is, line, counter, mantel_location)) return 0;
    line.strip_comment();
    // Keywords are looked up in this upper-case copy, so they match in any case. The readers are
    // given `line` itself, which keeps labels and file names as written.
    my_string upper = line;
    upper.to_upper();
    // The sections after the samples come in any order: the next one ends this one.
    if (starts_section(upper.view())) break;
    // YMATRIX is also a part of YMATRIXLABELS and USEDYMATRIXLABELS, so without the second test
    // both label lists would be taken for a YMatrix setting. The YMATRIXLABELS branch below shuts
    // out USEDYMATRIXLABELS for the same reason.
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
        return refuse(profile, MessageCode::unable_read_value_mantel_section, before_size("YMatrixLabels", counter));
      }
      if (!read_ymatrix_labels(is, line, counter)) return 0;
    } else if (upper.contains("DISTMATMANTEL")) {
      distmat_mantel_seen = true;
      // Without the size no row can be read, and a later MatrixSize would clear the block.
      if (!size_known) {
        *log_stream << "\tKeyword DistMatMantel found on line " << counter
                    << " before MatrixSize has been defined. Abort reading matrix." << std::endl;
        return refuse(profile, MessageCode::unable_read_value_mantel_section, before_size("DistMatMantel", counter));
      }
      if (!read_distmat_mantel(is, line, counter, project_profile, project_path)) return 0;
    } else if (upper.contains("USEDYMATRIXLABELS")) {
      used_ymatrix_labels_seen = true;
      // The reader appends to this list, so the labels of an earlier list must go first, or
      // repeating one of them would be refused as a duplicate.
      UsedYMatrixLabels.clear();
      if (!size_known) {
        *log_stream << "\tKeyword UsedYMatrixLabels found on line " << counter
                    << " before MatrixSize has been defined. Abort reading matrix." << std::endl;
        return refuse(profile, MessageCode::unable_read_value_mantel_section,
                      before_size("UsedYMatrixLabels", counter));
      }
      if (!read_used_ymatrix_labels(is, line, counter)) return 0;
      used_labels_read = true;
    }
  }
  // The list of used labels is optional: without it every label of YMatrixLabels is used. An empty
  // list that was read never gets here, because its reader refuses fewer than 3 labels.
  if (!used_labels_read && !YMatrixLabels.empty() && MatrixSize != 0) {
    log_line(
        "\tWarning: Section UsedYMatrixLabels not found. We shall assume that all labels previously defined in "
        "section YMatrixLabels are valid");
    UsedYMatrixLabels = YMatrixLabels;
  }
  // MatrixNumber may stand before or after the blocks, so the two can be compared only now. With
  // YMatrix=fst the count starts at 1 and MatrixNumber=3 asks for two DistMatMantel blocks; with
  // YMatrix=custom it starts at 0 and three are needed.
  if (matrix_count != MatrixNumber) {
    *log_stream << "\tUnexpected number of matrices defined (" << matrix_count << " instead of " << MatrixNumber
                << "). Aborting reading project." << std::endl;
    return refuse(profile, MessageCode::unable_read_specified_number_mantel_matrices,
                  "the [MANTEL] section defines " + std::to_string(matrix_count) +
                      (matrix_count == 1 ? " matrix" : " matrices") + " where MatrixNumber=" +
                      std::to_string(MatrixNumber) + " asks for " + std::to_string(MatrixNumber) +
                      " (a YMatrix line other than \"custom\" counts as one, each DistMatMantel block as one)");
  }
  // This waits for the end of the section because YMatrix, which decides whether the check
  // applies, may come after the labels.
  if (!refuse_shared_sample_names(shared_sample_names)) return 0;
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
  // The type is compared and stored in lower case, so "Log_FST" is accepted as log_fst. The
  // entries of ymatrix_types must be in lower case to match.
  type.to_lower();
  bool known = false;
  for (const char* name : ymatrix_types) known = known || type == name;
  if (!known) {
    *log_stream << "\tInvalid YMatrix type (\"" << value << "\")defined on line " << counter
                << ". Aborting reading project." << std::endl;
    return refuse(profile, MessageCode::invalid_data_or_output,
                  "YMatrix=" + value_as_written(line) + on_line(counter) +
                      " is none of fst, log_fst, slatkinlinearfst, log_slatkinlinearfst, nm, custom");
  }
  YMatrix = type;
  if (type == custom_ymatrix_type) {
    // The count is set here, not increased, so YMatrix has to come before the first DistMatMantel
    // block. Each block adds 1 and takes its matrix from the result: after custom the first block
    // gets 1 and fills custom_Y, after a computed type it gets 2 and fills X1.
    matrix_count = 0;
  } else {
    // Y is then computed from the pairwise FSTs, which need the distance matrix.
    matrix_count = 1;
    if (project_profile.run_settings) project_profile.run_settings->ComputeDistanceMatrixAMOVA = 1;
  }
  return 1;
}

int Mantel::read_matrix_size(ReadFile& is, const my_string& line, int counter) {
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
  // The limit is tested before the fraction is cut off, so 2.9 is refused. The conversion must
  // succeed as well, since the size is kept as an int.
  if (value < 3.0 || !truncate_to_int(value, size)) {
    *log_stream << "\tInvalid value assigned to MatrixSize on line " << counter
                << ". Value of MatrixSize needs to be at least 3. Aborting reading project." << std::endl;
    return refuse(profile, MessageCode::invalid_value_assigned_matrixsize,
                  "MatrixSize=" + value_as_written(line) + on_line(counter) + " is not a size of at least 3");
  }
  MatrixSize = size;
  // Matrices that already have a dimension follow the new size. Empty ones are left alone, as
  // newReadmatrixData() sizes its target when a block is read.
  resize_read_matrices();
  return 1;
}

int Mantel::read_matrix_number(ReadFile& is, const my_string& line, int counter) {
  if (!checkForPresenceOfEqualSign(line, "MatrixNumber", counter))
    return fail(MessageCode::invalid_value_assigned_matrixnumber);
  double value = -1.0;
  if (!readStringContent(line, value, "MatrixNumber", counter)) {
    is.close();
    *log_stream << "Bad value (\"" << value << "\") assigned to MatrixNumber on line " << counter
                << ". Aborting reading project." << std::endl;
    return fail(MessageCode::no_value_assigned_matrixnumber);
  }
  // The range is tested on the number as read and the fraction is then dropped: 2.5 becomes 2,
  // while 1.9 and 3.2 are refused.
  if (value >= 2.0 && value <= 3.0) {
    MatrixNumber = static_cast<int>(value);
    return 1;
  }
  int truncated = 0;
  *log_stream << "Invalid value (";
  // The log shows the whole part when the value converts to an int, so 4.7 appears as 4. The
  // reason below quotes the value as it was written.
  if (truncate_to_int(value, truncated))
    *log_stream << truncated;
  else
    *log_stream << value;
  *log_stream << ") assigned to MatrixNumber on line " << counter
              << ". Value needs to be either 2 or 3. Aborting reading project." << std::endl;
  return refuse(profile, MessageCode::invalid_value_assigned_matrixnumber,
                "MatrixNumber=" + value_as_written(line) + on_line(counter) + " is neither 2 nor 3");
}

namespace {

// Whether `label` may join the labels `taken` of `list`: not beyond MatrixSize, and not
// given twice, which would tie two rows to one sample and read the second row as the
// first. False after the messages.
bool label_fits(const ProfileSettings& profile, const my_string& label, std::span<const my_string> taken, int size,
                const char* list, int counter) {
  // `taken` holds the labels accepted so far, without the new one. With MatrixSize=3 the third
  // label sees 2 and passes, the fourth sees 3 and is refused.
  if (taken.size() >= static_cast<std::size_t>(size)) {
    *log_stream << "\tToo many labels found on line " << counter << ". Check " << list
                << " definition. Abort reading project." << std::endl;
    return refuse(profile, MessageCode::error_reading_haplotype_labels,
                  std::string(list) + on_line(counter) + " gives more labels than MatrixSize=" +
                      std::to_string(size)) != 0;
  }
  for (const my_string& before : taken) {
    if (!(before == label)) continue;
    message_log.report(ERROR, mantel_location, MessageCode::error_reading_haplotype_labels);
    log_read_problem(profile, "label \"" + label.str() + "\" of " + list + on_line(counter) +
                                  " is given twice: each row of the matrices needs a label of its own");
    return false;
  }
  return true;
}

}  // namespace

int Mantel::read_ymatrix_labels(ReadFile& is, my_string& line, int& counter) {
  // The list gets its full length at once, filled with empty labels, and `taken` counts the places
  // really given. Only the first `taken` entries go to label_fits(); the whole list would look
  // full from the first label on.
  YMatrixLabels.assign(static_cast<std::size_t>(MatrixSize), my_string());
  labels_line_ = counter;
  // Without '=' the check has reported; the labels stay empty.
  if (!checkForPresenceOfEqualSign(line, "YMatrixLabels", counter)) return 1;
  std::size_t taken = 0;
  // `counter` is captured by reference and moves on as read_label_list() reads, so a refusal cites
  // the line being read, while labels_line_ stays at the key.
  const TakeLabel take = [&](const my_string& label) {
    if (!label_fits(profile, label, std::span(YMatrixLabels).first(taken), MatrixSize, "YMatrixLabels", counter))
      return false;
    YMatrixLabels[taken++] = label;
    return true;
  };
  if (!read_label_list(is, line, counter, LabelList::ymatrix_labels, take)) return 0;
  // Too many labels were refused one by one in `take`, so only a shortage is left to find here.
  if (taken < YMatrixLabels.size()) {
    *log_stream << "\tInsufficient number of labels defined in YMatrixLabels section (" << taken << " instead of "
                << MatrixSize << "). Aborting reading project" << std::endl;
    return refuse(profile, MessageCode::error_reading_haplotype_labels,
                  "YMatrixLabels" + on_line(labels_line_) + " gives " + std::to_string(taken) +
                      (taken == 1 ? " label" : " labels") + " where MatrixSize=" + std::to_string(MatrixSize) +
                      " asks for " + std::to_string(MatrixSize));
  }
  return 1;
}

int Mantel::read_used_ymatrix_labels(ReadFile& is, my_string& line, int& counter) {
  if (checkForPresenceOfEqualSign(line, "UsedYMatrixLabels", counter)) {
    // A label that is none of YMatrixLabels is taken: the test is then left out, with its
    // reason, and the other analyses run.
    const TakeLabel take = [&](const my_string& label) {
      if (!label_fits(profile, label, UsedYMatrixLabels, MatrixSize, "UsedYMatrixLabels", counter)) return false;
      UsedYMatrixLabels.push_back(label);
      return true;
    };
    if (!read_label_list(is, line, counter, LabelList::used_ymatrix_labels, take)) return 0;
  }
  // A line without '=' skips the list and so arrives here with 0 labels and is refused, whereas
  // YMatrixLabels lets that case through.
  if (UsedYMatrixLabels.size() < 3) {
    *log_stream << "\tToo few labels (" << UsedYMatrixLabels.size()
                << ") defined in UsedYMatrixLabels section. At least 2 labels need to be defined. Aborting reading "
                   "project."
                << std::endl;
    return refuse(profile, MessageCode::invalid_distance_matrix_size,
                  "UsedYMatrixLabels" + on_line(counter) + " gives " + std::to_string(UsedYMatrixLabels.size()) +
                      (UsedYMatrixLabels.size() == 1 ? " label" : " labels") + ": the test needs at least 3");
  }
  return 1;
}

int Mantel::read_distmat_mantel(ReadFile& is, my_string& line, int& counter,
                                const ProfileSettings& project_profile, const std::string& project_path) {
  // The block is counted even when it is not kept, so a fourth one makes the count 4. That matches
  // neither value that read_matrix_number() accepts, and the check at the end of the section
  // refuses it.
  ++matrix_count;
  const bool external = line.contains("EXTERN");
  const int key_line = counter;
  my_string name;
  block_unquoted_ = false;
  std::clock_t start = std::clock();
  const auto start_reading = [&] {
    start = std::clock();
    log_line("\t\tReading Mantel distance matrix ...");
  };
  // Indexed by matrix_count - 1, so a computed Y, which already counts as 1, leaves custom_Y
  // unused and the blocks fill X1 and then X2.
  TriMat* const slots[] = {&custom_Y, &X1, &X2};
  const bool kept = matrix_count >= 1 && matrix_count <= 3;
  // Reads the block into its matrix, with the reason it was not read.
  const auto read_block = [&](std::istream& source, int& block_counter) {
    // A block beyond the third has no matrix to go to and is passed over without reading. When it
    // is inline, its rows go through the keyword loop as ordinary lines.
    if (!kept) return true;
    const bool read = newReadmatrixData(source, *slots[matrix_count - 1], external, block_counter) != 0;
    if (!read)
      note_read_problem(profile, "the DistMatMantel block" + on_line(key_line) +
                                     (external ? " (file \"" + name.str() + "\")" : std::string()) + ": " +
                                     block_problem_);
    return read;
  };
  bool read = true;
  if (external) {
    if (!readStringContent(line, name, "Extern Distance Matrix ", counter)) return 0;
    my_string project_dir(project_path);
    project_dir.keep_directory();
    // An external file has a line count of its own, so faults cite lines of that file and the
    // project's counter stays at the key line.
    int file_counter = 0;
    const ExternOutcome outcome = read_extern(
        name, project_profile, project_dir,
        [&](bool outside) {
          *log_stream << "\tReading Distance Matrix in external file \"" << name << "\"" << std::endl;
          message_log.report(WARNING, mantel_location, MessageCode::reading_distance_matrix_external_file);
          // For a file flagged as outside, a value that is no number is described in the reason
          // but not quoted from the file.
          block_unquoted_ = outside;
          start_reading();
        },
        [&](std::istream& file) { return read_block(file, file_counter); });
    if (outcome == ExternOutcome::not_opened) {
      *log_stream << "\tWarning: External file \"" << name << "\" listed on line " << counter
                  << " cannot be open. Check that it exists. Aborting reading project" << std::endl;
      message_log.report(ERROR, "Project::newOpen()", MessageCode::unable_read_external_distance_matrix_file);
      note_read_problem(profile, "the file \"" + name.str() + "\" of DistMatMantel" + on_line(counter) +
                                     " cannot be opened");
      return 0;
    }
    read = outcome == ExternOutcome::read;
  } else {
    start_reading();
    // The block is read with a copy, and the project's counter moves past it only on success.
    // After a failure it still points to the key line.
    int inline_counter = counter;
    read = read_block(is, inline_counter);
    if (read) counter = inline_counter;
  }
  // Cleared before the result is looked at, so a failed block does not leave the flag set either.
  block_unquoted_ = false;
  if (!read) {
    log_line("\t\tProblems in reading DisMatMantel section... aborting reading  project file.\n");
    return 0;
  }
  *log_stream << "\t\tdone ! (" << elapsed_ms(start) << " ms)\n" << std::endl;
  return 1;
}
