#pragma once

#include <array>
#include <cstddef>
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
// the stream's buffer in one piece rather than one call per cell. The stream's precision
// and notation are read cell by cell, so they may change between cells; the rest of its
// layout is read once while the line holds cells and must not change meanwhile, and
// nothing else may write to the stream: end_line(), flush() or the destructor write them.
class CellLine {
 public:
  explicit CellLine(std::ostream& out) : out_(out), format_(out) {}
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
  // The rest of the line above, from the column this line has reached, and then
  // next_line(): for a row of a long table that the caller knows to hold the same
  // numbers in the same format as the row above. False, with nothing written, when
  // the line above is no longer at hand whole.
  bool repeat_rest_of_line_above();
  void flush();

 private:
  // Short cells are written in fixed blocks of this many characters, which the
  // compiler turns into a few wide stores; the line keeps room for the overhang.
  static constexpr std::ptrdiff_t block = 32;
  static constexpr std::ptrdiff_t capacity = 1024;
  // Columns whose starts a line keeps: a repeated line is copied from one of these on.
  static constexpr int kept_columns = 8;

  // Where the cells of the first columns of a line begin.
  struct LineCells {
    std::array<std::ptrdiff_t, kept_columns> starts{};
    std::ptrdiff_t end = 0;  // past the newline, for the line above
    int columns = 0;
    bool whole = true;  // every cell still in the line: none handed over or through the stream
  };

  void put_fixed(double value, int width);
  void put_integer(long long value, int width);
  void put_text(std::string_view text, int width);
  // Whether the stream holds the plain layout; read again after each hand-over.
  bool plain();
  // A cell of n characters right-aligned in `width`: writes the blanks that fill the
  // width and returns where the n characters go.
  char* cell(std::ptrdiff_t n, int width);
  // The n characters of `text` in a cell; `readable` characters of `text` may be read
  // (at least n).
  void append(const char* text, std::ptrdiff_t n, int width, std::ptrdiff_t readable);
  // Marks the start of the current cell in the line.
  void mark_start();
  // The line is done, ending at used_ with `columns` cells: it becomes the line above.
  void start_next_line(int columns);

  enum class Layout : unsigned char { unknown, plain, other };

  std::ostream& out_;
  const std::ios_base& format_;  // the stream's format, reached without the virtual base look-up
  char line_[capacity + 2 * block];
  std::ptrdiff_t used_ = 0;
  Layout layout_ = Layout::unknown;
  int column_ = 0;  // of the current cell in its line
  // This line and the line above, which trade places at each new line.
  std::array<LineCells, 2> lines_{LineCells{}, LineCells{{}, 0, 0, false}};
  std::size_t this_ = 0;
  LineCells& this_line() { return lines_[this_]; }
  LineCells& line_above() { return lines_[this_ ^ 1]; }
};
