#include <sstream>

#include "comparisons/mantel.h"
#include "core/message_log.h"
#include "input/get_qstring.h"
#include "input/project_line_functions.h"

namespace {

const char* const mantel_label_list_location = "Mantel::NewReadMantel()";

int list_fails(const char* text) {
  if (text) *log_stream << text << std::endl;
  message_log.report(ERROR, mantel_label_list_location, MessageCode::error_reading_haplotype_labels);
  return 0;
}

// The text after the first '{' of the line.
my_string after_brace(const my_string& line) { return line.after('{'); }

}  // namespace

int Mantel::read_label_list(std::ifstream& is, my_string& line, int& counter, LabelList kind, const TakeLabel& take) {
  const bool ymatrix_list = kind == LabelList::ymatrix_labels;
  const char* const missing_closing = ymatrix_list
                                          ? "\tMissing closing brace in YMatrixLabels definition. Aborting reading project."
                                          : "\tMissing closing brace in UsedYMatrixLabels definition. Aborting reading "
                                            "project.";
  const char* const missing_opening =
      ymatrix_list ? "\tMissing opening brace in YMatrixLabels definition. Aborting reading project" : nullptr;

  // Labels of one piece of text, taken as one line.
  const auto take_labels = [&](const my_string& piece) {
    std::istringstream text(piece.str() + "\n");
    my_string label;
    while (get_qstring(text, label)) {
      if (!take(label, line)) return false;
    }
    return true;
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
