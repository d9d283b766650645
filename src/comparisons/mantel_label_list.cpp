#include <string>

#include "comparisons/mantel.h"
#include "core/read_file.h"
#include "core/message_log.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "samples/group_member_names.h"

namespace {

const char* const mantel_label_list_location = "Mantel::NewReadMantel()";

// No reason is noted: a list of the older keyword grammar fails here, and the failure
// line then says so.
int list_fails(const char* text) {
  if (text) *log_stream << text << std::endl;
  message_log.report(ERROR, mantel_label_list_location, MessageCode::error_reading_haplotype_labels);
  return 0;
}

// The text after the first '{' of the line.
my_string after_brace(const my_string& line) { return line.after('{'); }

}  // namespace

int Mantel::read_label_list(ReadFile& is, my_string& line, int& counter, LabelList kind, const TakeLabel& take) {
  const bool ymatrix_list = kind == LabelList::ymatrix_labels;
  const char* const missing_closing = ymatrix_list
                                          ? "\tMissing closing brace in YMatrixLabels definition. Aborting reading project."
                                          : "\tMissing closing brace in UsedYMatrixLabels definition. Aborting reading "
                                            "project.";
  const char* const missing_opening =
      ymatrix_list ? "\tMissing opening brace in YMatrixLabels definition. Aborting reading project" : nullptr;

  const std::string list = ymatrix_list ? "YMatrixLabels" : "UsedYMatrixLabels";

  // Labels of one piece of text, read as the names of a group are: quoted or bare,
  // separated by blanks, commas or semicolons.
  const auto take_labels = [&](const my_string& piece) {
    const GroupMemberNames read = read_group_member_names(piece.view());
    for (const std::string& label : read.names)
      if (!take(my_string(label))) return false;
    if (read.not_a_name.empty()) return true;
    std::string why = read.why;
    if (const std::size_t at = why.find("group"); at != std::string::npos) why.replace(at, 5, "list");
    message_log.report(ERROR, mantel_label_list_location, MessageCode::error_reading_haplotype_labels);
    log_read_problem(profile, list + " on line " +
                                  std::to_string(counter) + ": " + read.not_a_name + " is no label (" + why + ")");
    return false;
  };
  // A '}' before any '{' (on earlier lines or earlier on this one).
  const auto closes_unopened = [](const my_string& text, bool opened) {
    const int close = text.index_of('}');
    const int open = text.index_of('{');
    return close >= 0 && !opened && (open < 0 || close < open);
  };

  // The key text is never a label: the key line gives labels only after its '{'.
  bool opened = line.contains('{') != 0;
  bool closed = line.contains('}') != 0;
  if (opened && !take_labels(after_brace(line))) return 0;
  while (!closed && !is.fail()) {
    if (!read_counted_line(is, line, counter, mantel_label_list_location)) return 0;
    line.strip_comment();
    if (ymatrix_list) {
      my_string upper = line;
      upper.to_upper();
      if (upper.contains("DISTMATMANTEL") || upper.contains("USEDYMATRIXLABELS")) {
        if (!line.contains('}')) return list_fails(missing_closing);
        if (closes_unopened(line, opened)) return list_fails(missing_opening);
      }
    }
    if (closes_unopened(line, opened)) return list_fails(missing_opening);
    my_string piece;
    if (line.contains('{')) {
      opened = true;
      piece = after_brace(line);
    } else if (opened) {
      piece = line;
    } else {
      continue;
    }
    if (!take_labels(piece)) return 0;
    closed = line.contains('}') != 0;
  }
  if (!closed) return list_fails(missing_closing);
  return 1;
}
