/*
 * Turns the lower-left distance matrix of a MEGA file into rows that include the diagonal. One
 * line parser serves both the yes-or-no test of a line and the full reading, so the two agree on
 * what a matrix line is. The reader first gathers the rows, then checks their lengths, then their
 * number, and stops at the first mismatch with a refusal text and no rows.
 */
#include "translator/mega_matrix.h"

#include <cctype>

#include "input/dist_mat.h"
#include "translator/translator_text.h"

namespace {

bool whole_numbers(std::string_view text) {
  bool any = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte may give.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    any = true;
  }
  return any;
}

// A line of the matrix taken apart: whether it is the column numbers' line, and the
// values after a row label.
struct MatrixLine {
  bool columns = false;
  std::vector<std::string> values;
};

// False when the line is no line of a matrix.
bool split_matrix_line(std::string_view line, MatrixLine& out) {
  const std::string kept = trim_blanks(line);
  // The view points into `kept`, which must outlive it.
  std::string_view text = kept;
  out = MatrixLine();
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || !whole_numbers(text.substr(1, close - 1))) return false;
    const std::string_view inside = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    // "[ 1 2 3 ]" numbers the columns; "[3]" labels a row.
    if (split_tokens(inside).size() > 1) {
      out.columns = true;
      return blank_text(text);
    }
  }
  out.values = split_tokens(text);
  double value = 0.0;
  // Parsing only tests each word; the words stay as text, so the distances keep the digits of the
  // file.
  for (const std::string& word : out.values)
    if (!parse_distance(word.c_str(), value)) return false;
  // A label alone, such as "[1]", passes with no values, while a blank line fails.
  return !out.values.empty() || line.find(']') != std::string_view::npos;
}

std::string on_line(std::size_t index, const std::string& file) {
  return "line " + std::to_string(index + 1) + " of \"" + file + "\"";
}

std::string joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values) text += (text.empty() ? "" : " ") + v;
  return text;
}

}  // namespace

bool is_mega_matrix_line(std::string_view line) {
  MatrixLine parts;
  return split_matrix_line(line, parts);
}

MegaMatrix read_mega_matrix(const std::vector<std::string>& lines, std::size_t from, std::size_t order,
                            const std::string& file) {
  MegaMatrix matrix;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> row_lines;
  for (std::size_t k = from; k < lines.size(); ++k) {
    if (blank_text(lines[k])) continue;
    MatrixLine parts;
    if (!split_matrix_line(lines[k], parts)) {
      matrix.refusal = on_line(k, file) + " is no row of the distance matrix: its rows hold numbers only (after "
                       "their label \"[k]\")";
      return matrix;
    }
    if (parts.columns) continue;
    // MEGA's first row of a matrix without its diagonal holds its label only.
    if (rows.empty() && parts.values.empty()) continue;
    rows.push_back(parts.values);
    // Skipped lines make the index in `rows` differ from the one in `lines`, so the messages need
    // the latter kept here.
    row_lines.push_back(k);
  }
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].size() != r + 1) {
      matrix.refusal = on_line(row_lines[r], file) + " holds " + std::to_string(rows[r].size()) +
                       " distances, where the row of values number " + std::to_string(r + 1) +
                       " of a lower-left matrix holds " + std::to_string(r + 1);
      return matrix;
    }
  // Three sequences give rows of 1 and 2 values without the diagonal, or of 1, 2 and 3 with it.
  const bool diagonal = rows.size() == order;
  if (!diagonal && rows.size() + 1 != order) {
    matrix.refusal = "the distance matrix of \"" + file + "\" has " + std::to_string(rows.size()) +
                     " rows, where its " + std::to_string(order) + " sequences need " + std::to_string(order - 1) +
                     " (a lower-left matrix without the diagonal) or " + std::to_string(order) + " (with it)";
    return matrix;
  }
  // Without a diagonal, rows "0.1" and "0.2 0.3" become "0.0", "0.1 0.0" and "0.2 0.3 0.0".
  if (!diagonal) matrix.rows.push_back("0.0");
  for (const std::vector<std::string>& row : rows) matrix.rows.push_back(joined(row) + (diagonal ? "" : " 0.0"));
  return matrix;
}
