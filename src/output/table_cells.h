#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// Right-aligned cells of the result tables, appended to the text of a line: each the
// text that `out << std::setw(width) << value` writes on a stream of the classic locale
// with blank fill and right alignment, numbers in fixed notation with `precision`
// decimals (0 to max_cell_precision). Formatted here rather than through a stream's
// locale facets: the long per-locus tables are the bulk of a result file.
inline constexpr int max_cell_precision = 100;
void append_fixed_cell(std::string& line, double value, int width, int precision);
void append_integer_cell(std::string& line, long long value, int width);
void append_text_cell(std::string& line, std::string_view text, int width);

// The cells of consecutive numbers from `first` (0 or more), each what
// append_integer_cell writes: the digits of a number come from those of the one
// before, counted on in place, with no conversion (the locus numbers of a table).
class CountingCells {
 public:
  CountingCells(long long first, int width);
  // The cell of the current number.
  std::string_view text() const { return cell_; }
  // Counts one on.
  void count_on();

 private:
  std::string cell_;  // of the current number
};

// Hands `text` to the stream and empties it once it holds at least `at_least`
// characters: a long table gathers its lines and writes them in pieces. The library
// passes a write of 1 kB or more straight to the system, past the stream's buffer, so
// the piece sets the number of writes: pieces of 64 kB write a table as fast as cells
// put into the stream's buffer one by one; pieces of 16 kB made a call 6 % slower.
inline constexpr std::size_t table_piece = 65536;
// In line: a table calls it after every row.
inline void write_lines(std::ostream& out, std::string& text, std::size_t at_least = 0) {
  if (text.size() < at_least || text.empty()) return;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}
