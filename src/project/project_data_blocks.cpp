/*
 * Handles the haplotype list, distance matrix, samples, structure and Mantel parts of a project
 * file for the line-based reader. Each method works on the current line, kept as read in line_ and
 * in capitals in upper_, and fills the matching member of the project. Block readers take over the
 * stream and leave line_ and line_number_ where they stopped. The "seen" and "read" flags carry
 * the order between sections, since structure and Mantel need the samples first. A problem ends
 * the reading either through Outcome::fail or, in methods that return nothing, by closing the
 * project file.
 */
#include <string>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "input/extern_path.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/section_lines.h"
#include "input/settings.h"
#include "project/project_data.h"
#include "project/project_file_reader.h"

namespace {

// Shared by the reports below, so they name this location whichever method raised them.
const char* const reader_location = "Project::newOpen()";

}  // namespace

// Takes the external file's name from the current line; `keyword` is the text looked for in front
// of it. The failure is reported here, so callers just return Outcome::fail.
bool ProjectFileReader::extern_name(const char* keyword, my_string& name) {
  if (readStringContent(line_, name, keyword, line_number_)) return true;
  // Without its name the external block cannot be read; reading the rest of the
  // project as if the block were empty would hide the fault.
  log_line_number_prefix();
  *log_stream << "No file name for the external file. Aborting reading project" << std::endl;
  message_log.report(ERROR, reader_location, MessageCode::unable_read_external_distance_matrix_file);
  return false;
}

// Common path for blocks kept in a file of their own. `opened` prepares the target and is told
// whether the file counts as outside, in which case its lines are not quoted in messages; `read`
// does the parsing. Only a file that could not be opened is reported here, and the other outcomes
// are left to the caller.
ExternOutcome ProjectFileReader::read_extern_block(const my_string& name, const std::function<void(bool)>& opened,
                                                   const std::function<bool(std::istream&)>& read) {
  my_string project_dir(www_.current_project_path);
  // Reduced to the folder of the project file, which is passed on together with the external name.
  project_dir.keep_directory();
  const ExternOutcome outcome = read_extern(name, project_.profile, project_dir, opened, read);
  if (outcome == ExternOutcome::not_opened) {
    *log_stream << "\tWarning: External file \"" << name << "\" listed on line " << line_number_
                << " cannot be open. Check that it exists. Aborting reading project" << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::unable_read_external_distance_matrix_file);
  }
  return outcome;
}

// Records the reason from line_ and line_number_, so it must be called before another line is
// read.
void ProjectFileReader::stop_on_unreadable_name(const char* key) {
  // The rest of the file is not read: the keywords found missing then are not the cause.
  log_read_problem(project_.profile, std::string(key) + "=" + value_as_written(line_) + " on line " +
                                         std::to_string(line_number_) +
                                         " cannot be read: " + string_value_problem(line_));
}

// A heading outside the Data section is only logged, and the reading goes on.
void ProjectFileReader::read_haplotype_definition() {
  if (!data_seen_) {
    log_line_number_prefix();
    *log_stream << "HaplotypeDefinition keyword declared before the beginning of the 'Data' section..."
                << std::endl;
  }
  // The list gets the profile as it stands at this heading, so the profile has to be read before
  // it.
  project_.haplo_db.profile = project_.profile;
  haplotype_definition_seen_ = true;
  project_.haplo_db.remove_definitions();
}

void ProjectFileReader::read_hapl_list_name() {
  if (!haplotype_definition_seen_) {
    log_line_number_prefix();
    *log_stream << "HaplListName keyword declared before the beginning of the 'HaplotypeDefinition' section..."
                << std::endl;
  }
  // Without an equals sign the line is passed over: the list keeps its name and the file stays
  // open.
  if (!checkForPresenceOfEqualSign(line_, "HaplListName", line_number_)) return;
  my_string name;
  if (readStringContent(line_, name, "HaplListName", line_number_)) {
    project_.haplo_db.HaplListName = name;
    return;
  }
  // This method has no outcome to return, so closing the file is what stops the reading;
  // section_tests checks for the same state.
  ifs_.close();
  message_log.report(WARNING, reader_location, MessageCode::bad_value_assigned_hapllistname);
  project_.haplo_db.HaplListName = "";
  stop_on_unreadable_name("HaplListName");
}

// Reads the list either from an external file or from the lines that follow in the project file.
// Unlike the list's name, it is refused outright when no HaplotypeDefinition heading came before.
// haplotype_list_read_ is set only after a complete reading.
ProjectFileReader::Outcome ProjectFileReader::read_hapl_list() {
  if (!haplotype_definition_seen_) {
    log_line_number_prefix();
    *log_stream << "HaplList keyword declared before the beginning of the 'HaplotypeDefinition' section...\n"
                << "\t Stopping reading input file!" << std::endl;
    return Outcome::fail;
  }
  *log_stream << "Reading Haplotype List ..." << std::endl;
  const std::clock_t start = std::clock();
  if (line_.contains("EXTERN")) {
    my_string name;
    if (!extern_name("Extern haplotype list", name)) return Outcome::fail;
    Haplo_DB& list = project_.haplo_db;
    const ExternOutcome outcome = read_extern_block(
        name,
        [&](bool outside) {
          *log_stream << "\tReading haplotype list in external file \"" << name << "\"" << std::endl;
          // Set only for an outside file; it makes messages about the list name that file instead
          // of quoting its lines.
          if (outside) list.unquoted_file = name.str();
        },
        [&](std::istream& file) {
          // Lines of the external file are numbered from its own start, and the project file's
          // line_number_ stays untouched.
          int counter = 0;
          return list.NewReadHaplotypeList(file, project_.profile, 1, counter) != 0;
        });
    // Cleared before the outcome is looked at, so the setting does not outlast the block even when
    // the reading failed.
    list.unquoted_file.clear();
    if (outcome != ExternOutcome::read) return Outcome::fail;
  } else {
    int counter = line_number_;
    const bool read = project_.haplo_db.NewReadHaplotypeList(ifs_, project_.profile, 0, counter);
    // Copied back before the failure check, so the line number is right on both ways out.
    line_number_ = counter;
    if (!read) return Outcome::fail;
  }
  *log_stream << "done ! (" << elapsed_ms(start) << " ms)" << std::endl;
  haplotype_list_read_ = true;
  return Outcome::go_on;
}

// In contrast to the haplotype list's heading, a matrix outside the Data section ends the reading.
// The matrix receives the profile first, as its own reader and messages work from it.
ProjectFileReader::Outcome ProjectFileReader::read_distance_matrix() {
  project_.dist_mat.profile = project_.profile;
  if (!data_seen_) {
    log_line_number_prefix();
    *log_stream << "DistanceMatrix keyword declared before the beginning of the 'Data' section..., "
                << "aborting project reading!" << std::endl;
    return Outcome::fail;
  }
  distance_matrix_seen_ = true;
  // Keeps the line of the heading, because line_number_ moves on with the lines that follow.
  matrix_line_ = line_number_;
  return Outcome::go_on;
}

// Whether the value can be read decides here; the result of the equals-sign check is not used.
void ProjectFileReader::read_matrix_name() {
  checkForPresenceOfEqualSign(line_, "MatrixName", line_number_);
  my_string name;
  if (readStringContent(line_, name, "MatrixName", line_number_)) {
    project_.dist_mat.MatrixName = name;
    return;
  }
  ifs_.close();
  *log_stream << "\tWarning: Unable to read MatrixName on line " << line_number_ << std::endl;
  message_log.report(WARNING, reader_location, MessageCode::error_reading_distance_matrix_2);
  // The matrix is left with a placeholder name, while an unreadable HaplListName leaves an empty
  // one.
  project_.dist_mat.MatrixName = "undefined";
  stop_on_unreadable_name("MatrixName");
}

ProjectFileReader::Outcome ProjectFileReader::read_matrix_size() {
  // Records that the keyword was met, whatever becomes of its value.
  matrix_size_seen_ = true;
  if (!checkForPresenceOfEqualSign(line_, "MatrixSize", line_number_)) return Outcome::go_on;
  DistMat& matrix = project_.dist_mat;
  double value = 0.0;
  // Read as a floating-point number, so that a huge value can be compared with the limit before it
  // is converted to int.
  if (!readStringContent(line_, value, "MatrixSize", line_number_)) {
    ifs_.close();
    *log_stream << "\tWarning: Unable to read MatrixSize on line " << line_number_
                << ". Aborting project reading." << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::invalid_value_assigned_matrixsize);
    note_read_problem(project_.profile, "MatrixSize=" + value_as_written(line_) + " on line " +
                                            std::to_string(line_number_) + " is not a number");
    return Outcome::fail;
  }
  // Sizes beyond the limit would ask for a triangle no machine here can hold.
  if (!(value > 0) || value >= max_matrix_size + 1.0) {
    *log_stream << "\tBad size (" << value << ") for distance matrix \"" << matrix.MatrixName
                << "\". Check size (" << value << ") reported on line " << line_number_ << std::endl;
    // Zero, negative values and NaN end here; NaN does because the test asks for "not greater than
    // 0". The upper bound is one above the limit since the later cast drops the fraction: 12.7
    // declares 12, and the limit plus one half is still accepted as the limit.
    message_log.report(ERROR, reader_location, MessageCode::invalid_value_assigned_matrixsize);
    note_read_problem(project_.profile, "MatrixSize=" + value_as_written(line_) + " on line " +
                                            std::to_string(line_number_) + " is not a size from 1 to " +
                                            std::to_string(max_matrix_size));
    return Outcome::fail;
  }
  // The triangle is made as the rows are read: a size the block does not bear out
  // costs nothing.
  matrix.declare_size(static_cast<int>(value));
  return Outcome::go_on;
}

ProjectFileReader::Outcome ProjectFileReader::read_label_position() {
  checkForPresenceOfEqualSign(line_, "LabelPosition", line_number_);
  // The capitalised line is searched, so "line" and "Line" count as LINE. LINE is tested first and
  // wins if both words occur.
  if (upper_.contains("LINE")) {
    project_.dist_mat.LabelPosition = DistMat::LINE;
  } else if (upper_.contains("COLUMN")) {
    project_.dist_mat.LabelPosition = DistMat::COLUMN;
  } else {
    *log_stream << "\tInvalid keyword for LabelPosition on line" << line_number_ << ". Aborting reading project."
                << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::invalid_value_assigned_labelposition);
    note_read_problem(project_.profile, "LabelPosition=" + value_as_written(line_) + " on line " +
                                            std::to_string(line_number_) + " is neither LINE nor COLUMN");
    return Outcome::fail;
  }
  return Outcome::go_on;
}

// Reads the matrix rows from an external file or from the project file. Both ways meet at the end,
// where one check reports the failure. The size and label position must already be set on the
// matrix, since the rows are read by them.
ProjectFileReader::Outcome ProjectFileReader::read_matrix_data() {
  DistMat& matrix = project_.dist_mat;
  std::clock_t start = 0;
  // Wrapped in a lambda because the moment differs: an external matrix starts its clock only once
  // the file is open, an inline one at once.
  const auto start_reading = [&] {
    *log_stream << "\tReading distance matrix ..." << std::endl;
    start = std::clock();
  };
  bool read = false;
  if (line_.contains("EXTERN")) {
    my_string name;
    if (!extern_name("Extern Distance Matrix ", name)) return Outcome::fail;
    const ExternOutcome outcome = read_extern_block(
        name,
        [&](bool outside) {
          // The name is kept for any external matrix, while unquoted_file below is set only for an
          // outside one.
          matrix.external_file = name;
          *log_stream << "\tReading Distance Matrix in external file \"" << name << "\"" << std::endl;
          message_log.report(WARNING, reader_location, MessageCode::reading_distance_matrix_external_file);
          if (outside) matrix.unquoted_file = name.str();
          start_reading();
        },
        [&](std::istream& file) {
          int counter = 0;
          return matrix.ReadDistanceMatrix(file, 1, counter) != 0;
        });
    // read_extern_block has already reported this case, so it skips the general message below.
    if (outcome == ExternOutcome::not_opened) return Outcome::fail;
    read = outcome == ExternOutcome::read;
  } else {
    start_reading();
    // Same counting as for an inline haplotype list: it starts at the project file's line and is
    // handed back after the rows.
    int counter = line_number_;
    read = matrix.ReadDistanceMatrix(ifs_, 0, counter) != 0;
    line_number_ = counter;
  }
  // Cleared for both ways and before the check, so a failed reading leaves no file name for later
  // messages.
  matrix.unquoted_file.clear();
  if (!read) {
    *log_stream << "\t\tProblems in reading DistanceMatrix section... aborting reading  project file.\n"
                << std::endl;
    return Outcome::fail;
  }
  *log_stream << "\tdone ! (" << elapsed_ms(start) << " ms)\n" << "\n";
  matrix_data_read_ = true;
  return Outcome::go_on;
}

// Hands the stream to the samples reader, which needs the profile and the haplotype list as read
// so far. Structure and Mantel sections are accepted only after this has succeeded.
ProjectFileReader::Outcome ProjectFileReader::read_samples() {
  // Taken before the reader moves line_number_ away from the heading.
  samples_line_ = line_number_;
  *log_stream << "\tReading Samples section ..." << std::endl;
  const std::clock_t start = std::clock();
  if (!project_.samples->NewRead(ifs_, project_.profile, project_.haplo_db, line_number_, line_,
                                 sample_name_seen_, sample_size_seen_, sample_data_seen_)) {
    *log_stream << "\tProblems in reading Samples section... aborting reading  project file.\n" << std::endl;
    return Outcome::fail;
  }
  // The reader stopped on a different line, so the capitalised copy has to be rebuilt; otherwise
  // the section test below would still see the old one.
  upper_ = line_;
  upper_.to_upper();
  *log_stream << "\tdone reading Samples section! (" << elapsed_ms(start) << " ms)" << "\n";
  samples_read_ = true;
  // Tells whether the line the reader stopped on opens another section, in which case that line
  // has been fetched but not yet dealt with.
  handed_back_ = starts_section(upper_.view());
  return Outcome::go_on;
}

// Sends the current line to the structure or Mantel reader when it opens one of those sections;
// any other line passes through with go_on.
ProjectFileReader::Outcome ProjectFileReader::section_tests() {
  // A closed project file (an unreadable value closed it) is not handed to a reader.
  if (!ifs_.is_open()) return Outcome::go_on;
  if (starts_structure(upper_.view())) return read_structure();
  if (starts_mantel(upper_.view())) return read_mantel();
  return Outcome::go_on;
}

// Distinguishes two refusals: no samples section read yet, and a samples section that was read but
// defined no sample. In both cases there is nothing for the groups to refer to.
ProjectFileReader::Outcome ProjectFileReader::read_structure() {
  if (!samples_read_) {
    *log_stream << "[STRUCTURE] section defined before the [SAMPLES] section. Aborting reading project"
                << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::unable_read_structure_section_no_samples);
    return refuse_before_samples("[[Structure]]");
  }
  if (project_.samples->population_count() == 0) {
    *log_stream << "No samples were defined before the [STRUCTURE] section. Aborting reading project"
                << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::unable_read_structure_section_no_samples);
    return Outcome::fail;
  }
  *log_stream << "\tReading genetic structure ..." << std::endl;
  const std::clock_t start = std::clock();
  // The reader works on line_ and line_number_ directly, so no counter has to be copied back as
  // with an inline list or matrix.
  if (!project_.structure->NewReadStructure(ifs_, project_.profile, *project_.samples, line_number_, line_,
                                            structure_name_seen_, nb_groups_seen_, individual_level_seen_,
                                            group_seen_))
    return Outcome::fail;
  *log_stream << "\tdone reading genetic structure! (" << elapsed_ms(start) << " ms)" << "\n";
  upper_ = line_;
  upper_.to_upper();
  structure_read_ = true;
  handed_back_ = starts_section(upper_.view());
  return Outcome::go_on;
}

// Follows the same order rule as the structure: the samples must have been read and must number at
// least one.
ProjectFileReader::Outcome ProjectFileReader::read_mantel() {
  if (!samples_read_) {
    *log_stream << "[MANTEL] section defined before the [SAMPLES] section. Aborting reading project"
                << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::unable_read_mantel_section_no_samples);
    return refuse_before_samples("[MANTEL]");
  }
  if (project_.samples->population_count() == 0) {
    *log_stream << "No samples were defined before the [MANTEL] section. Aborting reading project" << std::endl;
    message_log.report(ERROR, reader_location, MessageCode::unable_read_mantel_section_no_samples);
    return Outcome::fail;
  }
  *log_stream << "\tReading mantel section ..." << std::endl;
  const std::clock_t start = std::clock();
  // The names held by the samples are passed in here, which is why the section cannot come first;
  // the project's path goes along too.
  if (!project_.mantel.NewReadMantel(ifs_, project_.profile, www_.current_project_path,
                                     project_.samples->shared_names, line_number_, line_, mantel_matrix_size_seen_,
                                     mantel_ymatrix_seen_, mantel_matrix_number_seen_, mantel_ymatrix_labels_seen_,
                                     mantel_distmat_seen_, mantel_used_labels_seen_))
    return Outcome::fail;
  *log_stream << "\tdone ! (" << elapsed_ms(start) << " ms)" << "\n";
  mantel_read_ = true;
  // As after the samples, the capitalised copy is renewed before the line is tested for a new
  // section.
  upper_ = line_;
  upper_.to_upper();
  handed_back_ = starts_section(upper_.view());
  return Outcome::go_on;
}
