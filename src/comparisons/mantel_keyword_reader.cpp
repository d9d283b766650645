/*
 * Reads the Mantel settings as key and value pairs. The loop in get_settings takes one key at a
 * time and hands it to read_id_content, which stores the value in the object and passes matrix
 * blocks, inline or from an external file, to read_MatrixData. The order of keys matters:
 * MatrixSize must come before labels and matrices, and YMatrix before the matrices, because it
 * restarts the count that picks their slot.
 */
#include <cctype>
#include <string>

#include "comparisons/mantel.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/extern_path.h"
#include "input/get_qstring.h"
#include "input/keyword_table.h"

namespace {

const char* const settings_location = "Mantel::get_settings( ifstream& ifs)";
const char* const key_location = "Mantel::read_id_content()";
const char* const data_location = "Mantel::read_MatrixData()";

constexpr int eof = std::char_traits<char>::eof();

// Returns 0 so that a caller can report and fail in one statement.
int fails(const char* where, MessageCode code) {
  message_log.report(ERROR, where, code);
  return 0;
}

int cell_fails(const char* format, int row, int column) {
  return fails(cell_location(format, row, column).c_str(), MessageCode::error_reading_distance_matrix);
}

// Peeks before taking each character, so the blank or line break after the word stays in the
// stream, where read_MatrixData needs it to recognise the end of a row.
std::string read_value_word(std::istream& is) {
  std::string word;
  for (int c = is.peek(); c != eof && c != ' ' && c != '\t' && c != '\r' && c != '\n'; c = is.peek())
    word.push_back(static_cast<char>(is.get()));
  return word;
}

}  // namespace

int Mantel::get_settings(std::istream& is) {
  my_string key;
  for (;;) {
    if (!get_identifier(is, key)) {
      // No announced number means the count found is accepted; otherwise the two must agree. A
      // derived Y and one user matrix make 2.
      if (MatrixNumber == 0) MatrixNumber = matrix_count;
      if (MatrixNumber == matrix_count) return 1;
      return fails(settings_location, MessageCode::unable_read_specified_number_mantel_matrices);
    }
    if (!is_keyword(key)) {
      message_log.report(WARNING, settings_location, MessageCode::unexpected_keyword_distancematrix_section);
      return 0;
    }
    if (!read_id_content(is, key)) return fails(settings_location, MessageCode::error_reading_distance_matrix_2);
  }
}

int Mantel::read_id_content(std::istream& is, const my_string& key) {
  if (key == "ymatrix") {
    my_string value;
    if (!get_qstring(is, value)) return 0;
    value.to_lower();
    for (const char* type : ymatrix_types) {
      if (value == type) {
        YMatrix = value;
        // A derived Y counts as the first matrix already; a custom one has still to be read.
        matrix_count = value == custom_ymatrix_type ? 0 : 1;
        return 1;
      }
    }
    return fails(key_location, MessageCode::invalid_data_or_output);
  }
  if (key == "ymatrixlabels") {
    // The labels are as many as the rows: the size must be known first.
    if (MatrixSize == 0) return fails(key_location, MessageCode::no_value_assigned_matrixsize);
    YMatrixLabels.assign(static_cast<std::size_t>(MatrixSize), my_string());
    skip_comments(is);
    for (my_string& label : YMatrixLabels) {
      if (!label.read_quoted(is)) return fails(data_location, MessageCode::missing_haplotype_label_s);
    }
    // Only blanks are skipped, so the check looks at what follows the last label on its own line.
    // A further letter or digit there is refused, and so is the end of input.
    for (int c = is.peek(); c == ' ' || c == '\t'; c = is.peek()) is.get();
    const int after = is.peek();
    if (!is.good() || after == eof || std::isalnum(after) || after == '}' || after == '#')
      return fails(data_location, MessageCode::error_reading_haplotype_labels);
    return 1;
  }
  if (key == "distmatmantel") {
    ++matrix_count;
    if (matrix_count < 1 || matrix_count > 3) return 1;
    // The count just raised chooses the slot. After a derived Y it goes from 1 to 2, so the first
    // block fills X1; with a custom Y it goes from 0 to 1 and fills custom_Y.
    TriMat* const slots[] = {&custom_Y, &X1, &X2};
    TriMat& target = *slots[matrix_count - 1];
    if (MatrixSize == 0) return fails(key_location, MessageCode::no_value_assigned_matrixsize);
    if (!skip_space_and_comments(is)) return 0;
    const int first = is.peek();
    if (first == '{') {
      is.get();
      if (!read_MatrixData(is, target)) return 0;
      // The character after the last value has already been taken by read_MatrixData, so the
      // closing brace must come next, normally at the start of the following line.
      if (is.get() != '}') return fails(key_location, MessageCode::error_reading_haplotype_labels);
      return 1;
    }
    if (!std::isalnum(first)) return fails(key_location, MessageCode::error_reading_distance_matrix_data);
    my_string word;
    if (!get_qstring(is, word)) return fails(key_location, MessageCode::error_reading_distance_matrix_data);
    word.to_upper();
    if (!(word == "EXTERN")) return fails(key_location, MessageCode::missing_file_name_external_distance_matrix);
    my_string name;
    if (!get_qstring(is, name)) return fails(key_location, MessageCode::unexpected_keyword_matrixdata);
    strip_name_quotes(name);
    message_log.report(INFO, key_location, MessageCode::reading_distance_matrix_external_file);
    ReadFile file;
    const settings* run = profile.run_settings;
    // The file is read by the same parser as an inline block, but without braces around the rows.
    if (!open_regular_file(file, resolve_extern_name(name, run), run) || !read_MatrixData(file, target))
      return fails(key_location, MessageCode::error_reading_distance_matrix_external_file);
    return 1;
  }
  if (key == "usedymatrixlabels") {
    UsedYMatrixLabels.clear();
    my_string skipped;
    skipped.read_until(is, '{');
    if (!is.good()) return fails(key_location, MessageCode::missing_opening_brace_group_definition);
    my_string label;
    while (get_qstring(is, label)) UsedYMatrixLabels.push_back(label);
    // The label loop ends on a failed read. Clearing the fail and end flags lets get_settings go
    // on to the next key, while a real stream error is kept.
    is.clear(is.rdstate() & std::ios::badbit);
    return 1;
  }
  if (key == "matrixsize") {
    int value = 0;
    is >> value;
    if (is.fail() || is.bad()) return fails(key_location, MessageCode::no_value_assigned_matrixsize);
    // The smallest matrix accepted has 3 rows.
    if (value <= 2) return fails(key_location, MessageCode::invalid_value_assigned_matrixsize);
    MatrixSize = value;
    resize_read_matrices();
    return 1;
  }
  if (key == "matrixnumber") {
    int value = 0;
    is >> value;
    if (is.fail() || is.bad()) return fails(key_location, MessageCode::no_value_assigned_matrixnumber);
    // The number includes Y: 2 stands for Y with X1, and 3 adds X2.
    if (value != 2 && value != 3) return fails(key_location, MessageCode::invalid_value_assigned_matrixnumber);
    MatrixNumber = value;
    return 1;
  }
  return fails(key_location, MessageCode::matrixdata_section_not_found);
}

// Reads the triangle in one or more column blocks, finding the block width from the first row that
// stops short of its diagonal. With 5 rows, a fourth row ending after 3 values sets the width to
// 3; the fifth must then also hold 3. The next block starts at column 3 and reads the last two
// rows again for the rest of their columns.
int Mantel::read_MatrixData(std::istream& is, TriMat& target) {
  const int n = MatrixSize;
  if (target.dim != n) target.resize(n);
  int width = n;  // values per row in the current column block
  for (int first = 0; first < n;) {
    for (int i = first; i < n; ++i) {
      if (!skip_comments(is)) return 0;
      int j = first;
      for (;;) {
        const int c = is.get();
        if (c == ' ' || c == '\t' || c == '\r') continue;
        if (c == eof) return cell_fails("Mantel::read_MatrixData()->line %d, column %d", i + 1, j + 1);
        if (c == '\n') {
          // A row of a column block ends before the diagonal: its length is the block's width.
          if (j != i || j == first)
            return cell_fails("Mantel::read_MatrixData()->Line %d contains more than %d distances.", i, i);
          width = j - first;
          break;
        }
        // A value must start with a digit, so a minus sign or a leading point is refused.
        if (c < '0' || c > '9') return cell_fails("Mantel::read_MatrixData()->line %d, column %d", i + 1, j + 1);
        // The digit is put back so that read_value_word sees the whole number.
        is.unget();
        double value = 0.0;
        if (!parse_distance(read_value_word(is).c_str(), value))
          return cell_fails("Mantel::read_MatrixData() (line %d, column %d)", i + 1, j + 1);
        target(i, j) = value;
        ++j;
        // Reaching the diagonal completes the row, and the rest of its line is not checked here.
        if (j == i + 1) break;
        if (j - first == width) {
          if (!is_end_of_line(is)) return 0;
          break;
        }
      }
    }
    first += width;
    // This is never less than the columns left, so a narrower block is again found by its early
    // line end. For 8 rows in blocks of 3, it is 5 at column 3 and drops to 3 when the seventh row
    // ends.
    width = n - width;
  }
  // Takes the one character after the last value, usually the line break, which the inline caller
  // relies on before it looks for the brace.
  is.get();
  return 1;
}
