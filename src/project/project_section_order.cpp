/*
 * Handles the part of a project file where section order matters. After the samples, each header
 * line either starts its reader or opens a passed-over section, whose extent is kept in
 * `passed_over_` until the next header and then told to the user. Before the samples, a refused
 * section ends the reading, and the rest of the file is scanned only to make the message useful.
 */
#include <string>
#include <string_view>

#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/section_lines.h"
#include "project/project_data.h"
#include "project/project_file_reader.h"

namespace {

const char* const reader_location = "Project::newOpen()";

const char* const order_rule =
    "the samples come first, then [[Structure]], [[DistanceMatrix]] and [MANTEL] in any order";

// The line without the blanks around it.
std::string trimmed(const my_string& line) {
  // A line of blanks alone comes out empty: the searches then give npos, which erases to the end,
  // and npos + 1 wraps to 0.
  std::string text = line.str();
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t\r") + 1);
  return text;
}

}  // namespace

ProjectFileReader::Outcome ProjectFileReader::handle_after_samples() {
  // A closed project file (an unreadable value closed it) is not handed to a reader.
  if (!ifs_.is_open()) return Outcome::go_on;
  const std::string_view u = upper_.view();
  if (!starts_section(u)) {
    if (passed_over_.first == 0) return keyword_chain();
    if (u.find_first_not_of(" \t\r}") != std::string_view::npos) passed_over_.last = line_number_;
    return Outcome::go_on;
  }
  end_pass_over();
  if (starts_structure(u)) {
    if (structure_line_ > 0) return pass_over_repeated("[[Structure]]", structure_line_);
    // Noted before the reader runs, because the reader may move `line_number_` past the header.
    structure_line_ = line_number_;
    return read_structure();
  }
  if (starts_mantel(u)) {
    if (mantel_line_ > 0) return pass_over_repeated("[MANTEL]", mantel_line_);
    mantel_line_ = line_number_;
    return read_mantel();
  }
  if (starts_distance_matrix(u)) {
    if (matrix_line_ > 0) return pass_over_repeated("[[DistanceMatrix]]", matrix_line_);
    return read_distance_matrix();
  }
  if (starts_samples(u)) return pass_over_repeated("[[Samples]]", samples_line_);
  return pass_over("after the samples only [[Structure]], [[DistanceMatrix]] and [MANTEL] are read");
}

ProjectFileReader::Outcome ProjectFileReader::pass_over_repeated(const char* section, int first_line) {
  return pass_over(std::string("the project gives one ") + section + " section, read from line " +
                   std::to_string(first_line));
}

ProjectFileReader::Outcome ProjectFileReader::pass_over(const std::string& why) {
  // The range starts as the header line alone, and a non-zero `first` is what marks a section as
  // being passed over.
  passed_over_ = {line_number_, line_number_, trimmed(line_), why};
  return Outcome::go_on;
}

// handle_after_samples calls this on a header line, so a section passed over up to the end of the
// file is said only if this is called once more after the last line.
void ProjectFileReader::end_pass_over() {
  if (passed_over_.first == 0) return;
  warn_user(project_.profile,
            lines_not_read(passed_over_.first, passed_over_.last, "", passed_over_.head) + ": " + passed_over_.why);
  passed_over_.first = 0;
}

ProjectFileReader::Outcome ProjectFileReader::refuse_before_samples(const char* section) {
  // The reading stops here; the rest of the file is read only to find the sample
  // blocks the user wrote, which are not read as samples.
  const bool blocks_before = !sample_blocks_.empty();
  // A copy, so that `line_number_` still gives the line of the refused header when the message is
  // built below.
  int counter = line_number_;
  my_string line;
  while (ifs_.is_open() && !ifs_.fail() && !ifs_.bad() && counter < max_lines) {
    if (!read_counted_line(ifs_, line, counter, reader_location)) break;
    line.to_upper();
    line.strip_comment();
    sample_blocks_.see(counter, line.view());
  }
  // Blocks met before this section mean that the [[Samples]] line is what the file lacks, so that
  // is the reason given. The flag is taken before the scan, which may add blocks of its own.
  if (blocks_before) {
    say_sample_blocks_without_header();
    return Outcome::fail;
  }
  std::string problem =
      std::string("the ") + section + " section on line " + std::to_string(line_number_) + " comes before the samples";
  problem += sample_blocks_.empty() ? ", and no sample block follows it"
                                    : ": " + sample_blocks_.said() + " were not read as samples";
  log_read_problem(project_.profile, problem + " (" + order_rule + ")");
  return Outcome::fail;
}

void ProjectFileReader::say_sample_blocks_without_header() {
  if (sample_blocks_.empty()) return;
  log_read_problem(project_.profile,
                   "no [[Samples]] line comes before " + sample_blocks_.said() + ": they were not read as samples");
}
