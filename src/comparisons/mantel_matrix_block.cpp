#include <sstream>
#include <string>
#include <string_view>

#include "comparisons/mantel.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/project_line_functions.h"

namespace {

const char* const mantel_matrix_block_location = "Mantel::newReadmatrixData()";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  return pos;
}

int block_fails(MessageCode code) {
  message_log.report(ERROR, mantel_matrix_block_location, code);
  return 0;
}

std::string shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

void Mantel::resize_read_matrices() {
  for (TriMat* m : {&X1, &X2, &custom_Y})
    if (m->dim > 0) m->resize(MatrixSize);
}

namespace {

struct RowFault {
  MessageCode code = MessageCode::error_reading_distance_matrix;
  std::string why;
};

// A matrix written without its zero diagonal (as many programs print a distance matrix)
// has a row too few and its values one row up: the first diagonal value read that is not
// 0 says so in the reason.
std::string diagonal_note(TriMat& target, int odd_diagonal) {
  if (odd_diagonal < 0) return std::string();
  return " (row " + std::to_string(odd_diagonal + 1) + " ends with " + shown(target(odd_diagonal, odd_diagonal)) +
         ", not the 0 of the diagonal: the rows are a lower triangle with its zero diagonal)";
}

// Row i of the lower triangle of order n from the text of line `counter` into `target`;
// false with the fault. `unquoted`: a value that is no number is not quoted.
bool read_row_values(std::string_view text, int i, int n, int counter, bool unquoted, TriMat& target,
                     int& odd_diagonal, RowFault& fault) {
  std::size_t pos = 0;
  for (int j = 0; j <= i; ++j) {
    pos = skip_blanks(text, pos);
    std::size_t end = pos;
    while (end < text.size() && !is_blank(text[end])) ++end;
    const std::string word(text.substr(pos, end - pos));
    if (word.empty()) {
      *log_stream << "\tUnable to read distance #" << j + 1 << " on line " << counter
                  << ". Aborting reading distance matrix." << std::endl;
      fault.why = "line " + std::to_string(counter) + " holds no distance #" + std::to_string(j + 1) + " of row " +
                  std::to_string(i + 1) + ", where MatrixSize=" + std::to_string(n) + " asks for " +
                  std::to_string(n) + " rows";
      return false;
    }
    double value = 0.0;
    if (!parse_distance(word.c_str(), value)) {
      *log_stream << "\tBad value (\"" << word << "\") for distance #" << j + 1 << " on line " << counter
                  << ". Aborting reading distance matrix." << std::endl;
      fault.why = (unquoted ? "a value" : "\"" + word + "\"") + " (distance #" + std::to_string(j + 1) + " of row " +
                  std::to_string(i + 1) + " on line " + std::to_string(counter) + ") is not a number";
      return false;
    }
    target(i, j) = value;
    if (j == i && value != 0.0 && odd_diagonal < 0) odd_diagonal = i;
    // A row used up at the end of a word ends there; its missing values stay 0.
    if (end == text.size()) {
      pos = end;
      break;
    }
    pos = end + 1;
  }
  if (skip_blanks(text, pos) < text.size()) {
    *log_stream << "\tWarning:  Too many distances are defined on line " << counter << "(" << i + 2 << " instead of "
                << i + 1 << ")" << std::endl;
    message_log.report(WARNING, mantel_matrix_block_location, MessageCode::invalid_value_assigned_matrixsize);
  }
  return true;
}

// The lines after the rows up to the one that holds the closing brace; false with the
// fault when none does, or `failed` when a line cannot be read.
bool read_to_closing_brace(std::istream& is, my_string& row, int& counter, bool& failed, RowFault& fault) {
  while (!is.fail()) {
    if (!read_counted_line(is, row, counter, mantel_matrix_block_location)) {
      failed = true;
      return false;
    }
    row.strip_comment();
    if (row.contains('}')) return true;
  }
  *log_stream << "\tNo closing brace in distance matrix definition up to line " << counter
              << ". Aborting reading project." << std::endl;
  fault = {MessageCode::error_reading_distance_matrix_data, "no '}' closes it up to line " + std::to_string(counter)};
  return false;
}

}  // namespace

int Mantel::newReadmatrixData(std::istream& is, TriMat& target, bool external, int& counter) {
  const int n = MatrixSize;
  if (target.dim != n) target.resize(n);
  while (is_blank(static_cast<char>(is.peek()))) is.get();
  // At the end of input (an empty external file) no row can be read.
  const bool at_end = is.peek() == std::char_traits<char>::eof();
  int rows = 0;
  bool closed = false;
  my_string row;
  block_problem_.clear();
  int odd_diagonal = -1;
  RowFault fault;
  const auto refuse = [&] {
    block_problem_ = fault.why + diagonal_note(target, odd_diagonal);
    return block_fails(fault.code);
  };
  for (int i = 0; i < n && !at_end && !is.fail(); ++i) {
    if (!read_counted_line(is, row, counter, mantel_matrix_block_location)) return 0;
    ++rows;
    row.strip_comment();
    const int brace = row.index_of('}');
    if (brace >= 0) {
      row.erase(brace, row.length() - brace);
      closed = true;
    }
    if (!read_row_values(row.view(), i, n, counter, block_unquoted_, target, odd_diagonal, fault)) return refuse();
  }
  if (rows < n) {
    *log_stream << "\tInvalid dimension for distance matrix: " << n << " rows were expected, but only " << rows
                << " were found. Aborting reading project." << std::endl;
    fault.why = "it holds " + std::to_string(rows) + (rows == 1 ? " row" : " rows") + " where MatrixSize=" +
                std::to_string(n) + " asks for " + std::to_string(n);
    return refuse();
  }
  if (external || closed) return 1;
  bool failed = false;
  if (read_to_closing_brace(is, row, counter, failed, fault)) return 1;
  return failed ? 0 : refuse();
}
