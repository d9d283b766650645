#pragma once

#include <ostream>
#include <string_view>

// Right-aligned cells of the result tables, written exactly as `out << std::setw(width)
// << value` writes them, but formatted directly (not through the stream's locale
// facets) when the stream holds the tables' plain format: fixed notation with a
// precision of at least 1 for doubles, decimal for integers, blank fill, right or no
// alignment, no plus sign or upper case, no width pending, a good stream tied to none.
// Any other format goes through the stream itself. The stream's width stays 0
// afterwards either way.
void put_fixed_cell(std::ostream& out, double value, int width);
void put_integer_cell(std::ostream& out, long long value, int width);
void put_text_cell(std::ostream& out, std::string_view text, int width);

// The cells of one line, each as the functions above write it, gathered and handed to
// the stream's buffer in one piece rather than one call per cell. The stream's format
// is read cell by cell, so it may change between cells; but nothing else may write to
// the stream while the line holds cells: end_line(), flush() or the destructor write them.
class CellLine {
 public:
  explicit CellLine(std::ostream& out) : out_(out) {}
  ~CellLine() { flush(); }
  CellLine(const CellLine&) = delete;
  CellLine& operator=(const CellLine&) = delete;

  void fixed(double value, int width);
  void integer(long long value, int width);
  void text(std::string_view text, int width);
  // A newline, then everything gathered goes to the stream.
  void end_line();
  // A newline, and the next line gathered after it: the lines go to the stream when
  // the room runs short, with flush() or with the destructor. For the long tables,
  // whose lines are written one after the other with nothing in between.
  void next_line();
  void flush();

 private:
  // Short cells are written in fixed blocks of this many characters, which the
  // compiler turns into a few wide stores; the line keeps room for the overhang.
  static constexpr std::ptrdiff_t block = 32;
  static constexpr std::ptrdiff_t capacity = 1024;
  // The n characters of `text` after the blanks that fill the width; `readable`
  // characters of `text` may be read (at least n).
  void append(const char* text, std::ptrdiff_t n, int width, std::ptrdiff_t readable);

  std::ostream& out_;
  char line_[capacity + 2 * block];
  std::ptrdiff_t used_ = 0;
};
