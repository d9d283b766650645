/*
 * Decides what happens to lines of the samples section that no sample reader wanted. pass_over
 * either swallows a line, opens or extends a block of another section, or fails the reading. The
 * block state lasts until section_goes_on warns about it or hand_over_block drops it. data_ended
 * records where the last data closed, so that a later failure can point there.
 */
#include "samples/stray_sample_lines.h"

#include <cctype>
#include <string_view>

#include "core/message_log.h"
#include "input/read_problem.h"
#include "input/section_lines.h"

namespace {

// The line without the blanks around it.
std::string_view trimmed(const my_string& line) {
  const std::string_view text = line.view();
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  // Last position plus one minus the first gives the length: "  ab " has 2 and 3, so 2 characters.
  // The view points into `line` and is valid only as long as it is.
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

}  // namespace

bool holds_text(const my_string& line) {
  // Without a '#', find returns npos and substr keeps the whole line.
  const std::string_view text = line.view().substr(0, line.view().find('#'));
  return text.find_first_not_of(" \t\r}") != std::string_view::npos;
}

void StraySampleLines::data_ended(const my_string& line, int line_number, bool external, const std::string& sample) {
  data_end_line_ = !external && holds_text(line) ? line_number : 0;
  data_end_sample_ = sample;
}

bool StraySampleLines::pass_over(const my_string& line, int line_number) {
  if (!holds_text(line)) return true;
  const std::string_view text = trimmed(line);
  // front() needs a non-empty view, which holds_text has ensured. Inside an open block, a further
  // '[' line does not start a new one.
  if (block_first_ == 0 && text.front() == '[') {
    block_first_ = line_number;
    block_head_ = text;
    // Only this copy is put in upper case for matching; the warning quotes the header as written.
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    block_is_matrix_ = starts_distance_matrix(upper);
    block_is_samples_header_ = upper.find("[SAMPLES]") != std::string::npos;
  }
  if (block_first_ > 0) {
    block_last_ = line_number;
    return true;
  }
  std::string problem =
      "line " + std::to_string(line_number) + " of the [[Samples]] section holds neither a key nor data of a sample";
  if (data_end_line_ > 0)
    problem += " (the data of sample \"" + data_end_sample_ + "\" end at the '}' on line " +
               std::to_string(data_end_line_) + ")";
  message_log.report(ERROR, "Samples::NewRead()", MessageCode::unable_read_sample_data);
  log_read_problem(profile_, problem);
  *log_stream << "\tLine " << line_number << ": " << text << std::endl;
  return false;
}

void StraySampleLines::section_goes_on() {
  // Forgotten at each key, so a failure never blames a '}' from before it.
  data_end_line_ = 0;
  if (block_first_ == 0) return;
  // A second header alone changes nothing: the samples after it are read on.
  const bool header_again = block_first_ == block_last_ && block_is_samples_header_;
  warn_user(profile_, lines_not_read(block_first_, block_last_, " of the [[Samples]] section", block_head_) +
                          (header_again ? ": the section goes on, and the samples after it are read"
                                        : ": only samples are read there"));
  block_first_ = 0;
}
