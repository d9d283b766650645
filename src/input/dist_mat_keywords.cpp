/*
 * Reads a distance matrix section made of keywords and values, and the triangle of distances
 * behind it. get_settings takes one keyword at a time and hands it to read_id_content, which
 * stores the value or, for matrixdata, passes the block in braces or an opened external file to
 * read_MatrixData. Values take effect in file order: MatrixSize sets how many labels and rows are
 * expected and LabelPosition where labels stand, so both must come before the data.
 * get_settings_explore walks the same keywords but stores no distances.
 */
#include <cctype>
#include <limits>
#include <string>

#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/extern_path.h"
#include "input/get_qstring.h"
#include "input/keyword_table.h"

namespace {

const char* const settings_location = "DistMat::get_settings( ifstream& ifs)";
const char* const key_location = "DistMat::read_id_content()";
const char* const data_location = "DistMat::read_MatrixData()";

int key_fails(MessageCode code) {
  message_log.report(ERROR, key_location, code);
  return 0;
}

int data_fails(const char* location, MessageCode code) {
  message_log.report(ERROR, location, code);
  return 0;
}

int cell_fails(const char* format, int row, int column) {
  return data_fails(cell_location(format, row, column).c_str(), MessageCode::error_reading_distance_matrix);
}

// Expects what peek() returns, a value from 0 to 255 or end of file, so isalnum needs no cast.
bool is_alnum(int c) { return c != std::char_traits<char>::eof() && std::isalnum(c) != 0; }

}  // namespace

int DistMat::get_settings(std::istream& is) {
  my_string key;
  for (;;) {
    if (!get_identifier(is, key)) return 1;
    if (!is_keyword(key)) {
      message_log.report(WARNING, settings_location, MessageCode::unexpected_keyword_distancematrix_section);
      return 0;
    }
    if (!read_id_content(is, key)) {
      message_log.report(ERROR, settings_location, MessageCode::error_reading_distance_matrix_2);
      return 0;
    }
  }
}

int DistMat::read_id_content(std::istream& is, const my_string& key) {
  if (key == "matrixname") return get_qstring(is, MatrixName);
  if (key == "matrixsize") {
    int value = 0;
    is >> value;
    if (is.fail() || is.bad()) return key_fails(MessageCode::no_value_assigned_matrixsize);
    // A larger order asks for a triangle no machine here can hold.
    if (value < 0 || value > max_matrix_size)
      return key_fails(MessageCode::invalid_value_assigned_matrixsize);
    // The old triangle goes only once the new size is accepted, so a refused value leaves the
    // matrix and MatrixSize untouched.
    free_matrix();
    TriMat::resize(value);
    MatrixSize = value;
    return 1;
  }
  if (key == "labelposition") {
    my_string value;
    if (get_qstring(is, value)) {
      value.to_upper();
      if (value == "LINE" || value == "COLUMN") {
        LabelPosition = value == "LINE" ? LINE : COLUMN;
        return 1;
      }
    }
    return key_fails(MessageCode::invalid_value_assigned_labelposition);
  }
  if (key == "hapllabels") {
    std::vector<my_string> read;
    const bool complete = read_braced_list(is, read);
    // The labels are blank while the count is checked: with MatrixSize 3, two labels fail and
    // leave three blank ones, while a fourth label is read and ignored.
    labels.assign(static_cast<std::size_t>(MatrixSize), my_string());
    if (!complete || static_cast<int>(read.size()) < MatrixSize)
      return key_fails(MessageCode::missing_haplotype_label_s);
    for (int k = 0; k < MatrixSize; ++k) labels[static_cast<std::size_t>(k)] = read[static_cast<std::size_t>(k)];
    return 1;
  }
  if (key == "matrixdata") {
    if (MatrixSize == 0) return key_fails(MessageCode::no_value_assigned_matrixsize);
    // read_MatrixData assigns labels by index, so the vector must have MatrixSize entries first.
    labels.assign(static_cast<std::size_t>(MatrixSize), my_string());
    if (!skip_space_and_comments(is)) return key_fails(MessageCode::error_reading_distance_matrix_data);
    const int c = is.peek();
    if (c == '{') {
      is.get();
      // No report is needed here: read_MatrixData has already made one for each way it can fail.
      if (!read_MatrixData(is)) return 0;
      // read_MatrixData stops after the last expected row and the space behind it, so a surplus
      // row shows up here as something other than the brace.
      if (is.get() != '}') return key_fails(MessageCode::error_reading_haplotype_labels);
      return 1;
    }
    if (!is_alnum(c)) return key_fails(MessageCode::error_reading_distance_matrix_data);
    my_string word;
    if (!get_qstring(is, word)) return key_fails(MessageCode::error_reading_distance_matrix_data);
    word.to_upper();
    if (!(word == "EXTERN")) return key_fails(MessageCode::unexpected_keyword_matrixdata);
    my_string name;
    if (!get_qstring(is, name)) return key_fails(MessageCode::missing_file_name_external_distance_matrix);
    const my_string path = resolve_extern_name(name, profile.run_settings);
    ReadFile file;
    if (!open_regular_file(file, path, profile.run_settings) || !read_MatrixData(file))
      return key_fails(MessageCode::error_reading_distance_matrix_external_file);
    // The resolved path replaces a name that matrixname gave earlier.
    MatrixName = path;
    return 1;
  }
  return key_fails(MessageCode::matrixdata_section_not_found);
}

// Needs the triangle already sized by matrixsize. Row i holds the i + 1 distances from column 0 to
// the diagonal, so a matrix of order 3 has rows of 1, 2 and 3 values.
int DistMat::read_MatrixData(std::istream& is) {
  const int n = MatrixSize;
  skip_space_and_comments(is);
  if (LabelPosition == LINE) {
    for (int k = 0; k < n; ++k) {
      skip_line_blanks(is);
      my_string label;
      if (!is_alnum(is.peek()) || !get_qstring(is, label)) return data_fails(data_location, MessageCode::missing_haplotype_label_s);
      labels[static_cast<std::size_t>(k)] = label;
    }
    skip_line_blanks(is);
    // With MatrixSize 2, a header of A B C is refused here, since C still stands on the line.
    const int after = is.peek();
    if (is_alnum(after) || after == '}') return data_fails(data_location, MessageCode::error_reading_haplotype_labels);
  }
  for (int i = 0; i < n; ++i) {
    skip_space_and_comments(is);
    if (LabelPosition == COLUMN) {
      my_string label;
      if (!is_alnum(is.peek()) || !get_qstring(is, label)) return data_fails(data_location, MessageCode::missing_haplotype_label_s);
      labels[static_cast<std::size_t>(i)] = label;
    }
    for (int j = 0; j <= i; ++j) {
      skip_line_blanks(is);
      const int c = is.peek();
      // A distance must begin with a digit, so a sign or a leading decimal point is refused.
      if (c == std::char_traits<char>::eof() || c < '0' || c > '9')
        return cell_fails("DistMat::read_MatrixData()->line %d, column %d", i + 1, j + 1);
      double value = 0.0;
      if (!parse_distance(read_bare_token(is, "#}").c_str(), value))
        return cell_fails("DistMat::read_MatrixData() (line %d, column %d)", i + 1, j + 1);
      (*this)(i, j) = value;
    }
    skip_line_blanks(is);
    const int rest = is.peek();
    if (rest != '\n' && rest != '#' && rest != '}' && rest != std::char_traits<char>::eof())
      return cell_fails("DistMat::read_MatrixData()->Line %d contains more than %d distances.", i + 1, i + 1);
  }
  skip_space_and_comments(is);
  return 1;
}

int DistMat::get_settings_explore(std::istream& is) {
  MatrixName = "none";
  my_string key;
  while (get_identifier(is, key)) {
    if (!is_keyword(key)) {
      message_log.report(WARNING, settings_location, MessageCode::unexpected_keyword_distancematrix_section);
      return 0;
    }
    my_string value;
    if (!(key == "matrixdata")) {
      get_qstring(is, value);
      continue;
    }
    // Stands unless an EXTERN name is read below.
    MatrixName = "Defined In project file";
    if (!skip_space_and_comments(is)) return 1;
    if (is.peek() == '{') {
      // The rows are not needed here: the block is passed over.
      is.ignore(std::numeric_limits<std::streamsize>::max(), '}');
      continue;
    }
    if (is_alnum(is.peek()) && get_qstring(is, value)) {
      value.to_upper();
      if (value == "EXTERN" && get_qstring(is, value)) {
        strip_name_quotes(value);
        MatrixName = value;
      }
    }
  }
  return 1;
}
