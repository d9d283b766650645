/*
 * Reads a lower-triangular distance matrix line by line and writes it back as a project or result
 * block. With MatrixSize and LabelPosition set beforehand, ReadDistanceMatrix() drops the old
 * contents, takes the labels from one line or from the start of each row, appends the values to
 * `cells` and looks for the closing brace; a step that returns false ends the reading at once.
 * Rows fill the storage directly, so `cells`, `row_offsets` and `dim` have to agree at the end.
 */
#include "input/dist_mat.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "core/message_log.h"
#include "input/dist_mat_result.h"
#include "input/read_problem.h"
#include "input/section_lines.h"
#include "input/project_line_functions.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"

namespace {

const char* const read_location = "DistMat::ReadDistanceMatrix()";

// Next blank- or tab-separated token of a line; empty at the end of the line.
my_string next_token(std::istream& is) {
  // At the end of the line peek() gives end-of-file and the loop stops; the callers take the empty
  // token as a missing item.
  for (int c = is.peek(); c == ' ' || c == '\t'; c = is.peek()) is.get();
  my_string token;
  token.read_word(is);
  return token;
}

// The line comes by value, so upper-casing it leaves the caller's text as it was read.
bool is_section_line(my_string upper) {
  upper.to_upper();
  return starts_samples(upper.view()) || starts_structure(upper.view()) || starts_mantel(upper.view());
}

// Why the block is refused, for the failure line of the run (the log says it in its own
// words).
void note_refusal(const DistMat& matrix, const std::string& why) {
  note_read_problem(matrix.profile, "the [[DistanceMatrix]] \"" + matrix.MatrixName.str() + "\": " + why);
}

std::string on_line(int counter) { return " on line " + std::to_string(counter); }

// Reads one line of the block, cut at its comment.
bool read_block_line(std::istream& is, my_string& line, int& counter) {
  if (!read_counted_line(is, line, counter, read_location)) return false;
  // Comments go before any search for "}", so a brace inside a comment does not close the block.
  line.strip_comment();
  return true;
}

}  // namespace

// strtod stops at the first character it cannot use: "0.5x" leaves `end` on the x and is refused,
// and "1e999" overflows to infinity and fails the finite test. An empty token would pass as 0, so
// read_row_distances() rejects it before the call.
bool parse_distance(const char* token, double& value) {
  char* end = nullptr;
  value = std::strtod(token, &end);
  return *end == '\0' && std::isfinite(value);
}

DistMat::DistMat() : TriMat(0) {}

void DistMat::clear() {
  MatrixSize = 0;
  MatrixName = "";
  external_file = "";
  labels.clear();
  zero();
  uniform = 0;
}

void DistMat::resize(const int& n) {
  MatrixSize = n;
  free_matrix();
  TriMat::resize(n);
  // Clearing first drops the old labels; resizing alone would keep up to n of them.
  labels.clear();
  labels.resize(static_cast<std::size_t>(n));
}

DistMat& DistMat::operator=(const DistMat& other) {
  // Without this return, clear() would wipe the source of a self-assignment.
  if (this == &other) return *this;
  clear();
  profile = other.profile;
  MatrixName = other.MatrixName;
  external_file = other.external_file;
  LabelPosition = other.LabelPosition;
  MatrixSize = other.MatrixSize;
  // The copy gets exactly MatrixSize labels: a shorter source list is filled up with empty ones, a
  // longer one is cut.
  labels.assign(static_cast<std::size_t>(MatrixSize), my_string());
  for (int k = 0; k < MatrixSize && k < static_cast<int>(other.labels.size()); ++k)
    labels[static_cast<std::size_t>(k)] = other.labels[static_cast<std::size_t>(k)];
  free_matrix();
  dim = other.dim;
  // The triangle follows `dim`, not MatrixSize, so storage for the new `dim` has to exist before
  // the elements are copied.
  allocate_matrix();
  DistMat& source = const_cast<DistMat&>(other);  // element access is not const
  for (int i = 0; i < dim; ++i)
    for (int j = 0; j <= i; ++j) (*this)(i, j) = source(i, j);
  return *this;
}

void DistMat::declare_size(int n) {
  MatrixSize = n;
  free_matrix();
  // Swapping with an empty vector gives the memory back, which clearing the vector would not do.
  std::vector<double>().swap(cells);
  std::vector<std::size_t>().swap(row_offsets);
  labels.clear();
}

bool DistMat::read_label_line(std::istream& is, my_string& line, int& counter) {
  const int n = MatrixSize;
  if (!read_block_line(is, line, counter)) return false;
  // The brace is looked for before the line is split, as it would otherwise be taken for a label
  // or a part of one.
  if (line.contains('}')) {
    *log_stream << "\tUnexpected closing brace found on line " << counter
                << ". Aborting reading distance matrix." << std::endl;
    message_log.report(ERROR, read_location, MessageCode::error_reading_haplotype_labels);
    note_refusal(*this, "a \"}\"" + on_line(counter) + " where its labels were expected");
    return false;
  }
  std::istringstream tokens(line.str());
  for (int k = 0; k < n; ++k) {
    my_string label = next_token(tokens);
    if (label.is_empty()) {
      *log_stream << "\tMissing labels on line " << counter << ". Only " << k << " labels were found while " << n
                  << " were expected. Last correctly read label was \"" << (k > 0 ? labels.back() : my_string())
                  << "\". Aborting reading Distance Matrix" << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_haplotype_labels);
      note_refusal(*this, "line " + std::to_string(counter) + " holds " + std::to_string(k) + " labels of " +
                              std::to_string(n));
      return false;
    }
    // declare_size() left the list empty, so label k lands at index k.
    labels.push_back(label);
  }
  // Surplus labels only draw a warning: the first n are kept and the rest of the line is dropped.
  if (!next_token(tokens).is_empty()) {
    *log_stream << "\tWarning: More labels than anticipated (" << MatrixSize << ") are declared on line " << counter
                << std::endl;
    message_log.report(WARNING, read_location, MessageCode::invalid_value_assigned_matrixsize);
  }
  return true;
}

// Makes room before the row is pushed, so that a lack of memory is caught and reported here and
// not thrown from push_back().
bool DistMat::room_for_row(int i) {
  const std::size_t need = cells.size() + static_cast<std::size_t>(i) + 1;
  if (need <= cells.capacity()) return true;
  const std::size_t n = static_cast<std::size_t>(MatrixSize);
  const std::size_t full = n * (n + 1) / 2;
  try {
    // Doubling keeps reallocations few and the cap stops it at the full triangle. If reserve()
    // grants just what it is asked, order 4 asks for 1, 3, 6 and 10 values, where doubling alone
    // would ask for 12 at the end. `need` decides when doubling falls short, as for the first row,
    // when the capacity is 0.
    cells.reserve(std::min(full, std::max(need, 2 * cells.capacity())));
  } catch (const std::bad_alloc&) {
    *log_stream << "\tUnable to allocate memory for distance matrix \"" << MatrixName << "\" of order " << MatrixSize
                << std::endl;
    message_log.report(MEMORY, read_location, MessageCode::not_enough_memory);
    return false;
  }
  return true;
}

bool DistMat::read_row_label(std::istringstream& tokens, int i, int counter) {
  my_string label = next_token(tokens);
  if (label.is_empty()) {
    *log_stream << "\tUnable to read label #" << i + 1 << " on line " << counter << ". Aborting reading Distance Matrix"
                << std::endl;
    message_log.report(ERROR, read_location, MessageCode::error_reading_haplotype_labels);
    note_refusal(*this, "label #" + std::to_string(i + 1) + on_line(counter) + " is missing");
    return false;
  }
  labels.push_back(label);
  return true;
}

bool DistMat::read_row_distances(std::istringstream& tokens, int i, int counter) {
  // Row i starts where the values so far end, at 0, 1, 3 and 6 for the first four rows, so this
  // comes before the row's own values are pushed.
  row_offsets.push_back(cells.size());
  // The diagonal is part of the row: row 0 holds one value, row 2 holds three.
  for (int j = 0; j <= i; ++j) {
    my_string token = next_token(tokens);
    if (token.is_empty()) {
      *log_stream << "\tUnable to read distance #" << j + 1 << " on line " << counter
                  << ". Aborting reading distance matrix." << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix);
      note_refusal(*this, "distance #" + std::to_string(j + 1) + on_line(counter) + " is missing (row " +
                              std::to_string(i + 1) + " of the lower triangle holds " + std::to_string(i + 1) +
                              " distances)");
      return false;
    }
    double value = 0.0;
    if (!parse_distance(token.c_str(), value)) {
      *log_stream << "\tBad value (\"" << token << "\") for distance #" << j + 1 << " on line " << counter
                  << ". Aborting reading distance matrix." << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix);
      const std::string quoted = unquoted_file.empty() ? ", \"" + token.str() + "\","
                                                       : " of the external file \"" + unquoted_file + "\"";
      note_refusal(*this, "distance #" + std::to_string(j + 1) + on_line(counter) + quoted + " is not a number");
      return false;
    }
    cells.push_back(value);
  }
  if (!next_token(tokens).is_empty()) say_long_row(i, counter);
  return true;
}

// The row stays accepted. The i + 2 in the log is the row's own count plus the one surplus token
// that was looked at, however many follow.
void DistMat::say_long_row(int i, int counter) const {
  *log_stream << "\tWarning:  Too many distances are defined on line " << counter << "(" << i + 2 << " instead of "
              << i + 1 << ")" << std::endl;
  message_log.report(WARNING, read_location, MessageCode::invalid_value_assigned_matrixsize);
  // A pasted square matrix or a lost line break: the numbers past the row's place are
  // not read, and may be the user's data.
  const std::string where = external_file.is_empty() ? "" : " of the external file \"" + external_file.str() + "\"";
  warn_user(profile, "the [[DistanceMatrix]] \"" + MatrixName.str() + "\": line " + std::to_string(counter) + where +
                         " holds more numbers than the " + std::to_string(i + 1) + " distances of row " +
                         std::to_string(i + 1) + " of the lower triangle: the numbers after them are not read");
}

bool DistMat::read_row(std::istream& is, my_string& line, int& counter, int i, bool& brace_seen) {
  // Testing the stream before the read lets the message tell how many rows were found when the
  // input ends early.
  if (is.fail() || is.bad()) {
    *log_stream << "\tInvalid dimension for distance matrix: " << MatrixSize << " rows were expected, but only " << i
                << " were found. Aborting reading project." << std::endl;
    message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix);
    note_refusal(*this, std::to_string(MatrixSize) + " rows were expected, " + std::to_string(i) + " were found");
    return false;
  }
  if (!read_block_line(is, line, counter)) return false;
  const int brace = line.index_of('}');
  if (brace >= 0) {
    // The brace may share a line with the last row: "0.2 0.4 0 }" is cut to its three distances,
    // and `brace_seen` spares the later search.
    line.erase(brace, line.length() - brace);
    brace_seen = true;
  }
  std::istringstream tokens(line.str());
  // The label is taken from the same token stream first, so that the distances start at the token
  // after it.
  if (LabelPosition == COLUMN && !read_row_label(tokens, i, counter)) return false;
  return room_for_row(i) && read_row_distances(tokens, i, counter);
}

// Skips lines after the last row until one holds a brace. The header of another section counts as
// a missing brace; without that test the search would run on and could accept a brace of that
// section.
bool DistMat::find_closing_brace(std::istream& is, my_string& line, int& counter) {
  for (;;) {
    const bool at_end = is.fail() || is.bad();
    if (!at_end) {
      if (!read_block_line(is, line, counter)) return false;
      // The brace is tested before the stream's state, so a closing line that is also the last
      // line of the input still counts.
      if (line.contains('}')) return true;
    }
    if (at_end || is.fail() || is_section_line(line)) {
      *log_stream << "\tNo closing brace in Matrix Data \"" << MatrixName << "\"definition."
                  << " Aborting reading project." << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix_data);
      note_refusal(*this, "its MatrixData have no closing \"}\"");
      return false;
    }
  }
}

int DistMat::ReadDistanceMatrix(std::istream& is, int external, int& counter) {
  // The triangle and the labels grow with what the block holds: an order that its lines
  // do not bear out costs no more than they do.
  declare_size(MatrixSize);
  my_string line;
  for (int c = is.peek(); c == ' ' || c == '\t'; c = is.peek()) is.get();
  if (LabelPosition == LINE && !read_label_line(is, line, counter)) return 0;
  bool brace_seen = false;
  for (int i = 0; i < MatrixSize; ++i)
    if (!read_row(is, line, counter, i, brace_seen)) {
      // The failed row may have left some of its values and its label behind; declaring the size
      // again drops them with the earlier rows.
      declare_size(MatrixSize);
      return 0;
    }
  // The rows went straight into `cells`, so the order is set only once the whole triangle is
  // there.
  dim = MatrixSize;
  // An external file needs no closing brace: its rows are enough.
  if (brace_seen || external == 1) return 1;
  return find_closing_brace(is, line, counter) ? 1 : 0;
}

namespace {

// The [[DistanceMatrix]] block; `markup` escapes the name and labels for the result file.
void write_block(std::ostream& os, DistMat& DM, bool markup) {
  if (DM.MatrixSize == 0) return;
  const auto name = [markup](const my_string& text) {
    return markup ? markup_escape(text.view()) : std::string(text.view());
  };
  os << "\t[[DistanceMatrix]]\n\n"
     << "\t\tMatrixName= " << "\"" << name(DM.MatrixName) << "\"\n"
     << "\t\tMatrixSize= " << DM.MatrixSize << "\n"
     << "\t\tLabelPosition=" << "LINE" << "\n"
     << "\t\tMatrixData={\n";
  if (!DM.has_labels())
    message_log.report(INFO, "operator <<(ostream& os, DistMat& DM)", MessageCode::missing_haplotype_label_s);
  os << std::endl;
  // The labels go on one line to match the LINE written above, even for a matrix that was read
  // with COLUMN.
  for (const my_string& label : DM.labels) os << name(label) << ' ';
  os << std::endl;
  // In uniform mode this sentence stands in place of the numbers.
  if (DM.uniform) {
    os << "\nConventional FST Matrix: Dij=1 if i!=j and O else:\n" << std::endl;
  } else {
    // This tag closes the surrounding `data` element, so the closing text after the numbers has to
    // depend on the same condition to open it again.
    if (xml_output) os << XmlTag("hapDistMatrix").open_text() << "\n";
    DM.print(os);
    if (xml_output) os << xml_close_to_data_text("hapDistMatrix") << "\n";
  }
  os << "\n\t\t}" << std::endl;
}

}  // namespace

// Name and labels go out unescaped, as a project file holds them.
std::ostream& operator<<(std::ostream& os, DistMat& DM) {
  write_block(os, DM, false);
  return os;
}

void write_result_matrix_block(std::ostream& os, DistMat& DM) { write_block(os, DM, true); }
