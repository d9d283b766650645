/*
 * Formats right-aligned table cells into a line buffer and passes it to the stream's buffer in
 * bulk. While the layout is plain, a cell is built in place; otherwise the gathered text is
 * flushed first, so that it stays ahead of what the stream then writes itself. Two line records
 * trade roles at each newline and keep where the first columns began, which lets a row copy the
 * tail of the row above until a flush or a stream write breaks that line.
 */
#include "core/stream_cells.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iomanip>

#include "core/fixed_chars.h"

namespace {

// Text handed straight to the stream's buffer skips what formatted output does around it, such as
// flushing a tied stream first or itself afterwards under unitbuf, so a stream with either setting
// is not plain.
bool plain_layout(const std::ostream& out) {
  const std::ios_base::fmtflags f = out.flags();
  const std::ios_base::fmtflags adjust = f & std::ios_base::adjustfield;
  return out.good() && !out.tie() && out.width() == 0 && out.fill() == ' ' && adjust != std::ios_base::left &&
         adjust != std::ios_base::internal && !(f & (std::ios_base::showpos | std::ios_base::uppercase | std::ios_base::unitbuf));
}

// Room for the widest cell formatted directly; wider cells go through the stream.
constexpr int room = 480;

}  // namespace

// The answer is kept until flush() sets it back to unknown, so a run of gathered cells tests the
// stream once.
bool CellLine::plain() {
  if (layout_ == Layout::unknown) layout_ = plain_layout(out_) ? Layout::plain : Layout::other;
  return layout_ == Layout::plain;
}

// Columns past kept_columns are still written but get no start, so a repeat cannot begin at one.
void CellLine::mark_start() {
  if (column_ < kept_columns) this_line().starts[static_cast<std::size_t>(column_)] = used_;
}

// For 3 characters in width 8, total is 8 and pad is 5: blanks go down from used_, and the caller
// writes its text at start + 5. Text longer than the width gets no padding and widens the cell, as
// with setw.
char* CellLine::cell(std::ptrdiff_t n, int width) {
  static constexpr char blanks[] = "                                ";
  static_assert(sizeof blanks - 1 == block);
  const std::ptrdiff_t total = std::max<std::ptrdiff_t>(n, width);
  const std::ptrdiff_t pad = total - n;
  if (used_ + total > capacity) flush();
  // This comes after the flush, which moves used_ back to 0; a start taken earlier would point to
  // where the cell no longer lands.
  mark_start();
  // A whole block may run past the cell (never past the line's room): the cell's text
  // and the next cell overwrite it, and only the used part is ever written out.
  char* start = line_ + used_;
  if (pad <= block)
    std::memcpy(start, blanks, block);
  else
    std::memset(start, ' ', static_cast<std::size_t>(pad));
  used_ += total;
  return start + pad;
}

void CellLine::append(const char* text, std::ptrdiff_t n, int width, std::ptrdiff_t readable) {
  char* at = cell(n, width);
  // Copying a full block reads past the n characters, so it needs a source with that many
  // readable; the surplus lands beyond used_.
  if (n <= block && readable >= block)
    std::memcpy(at, text, block);
  else
    std::memcpy(at, text, static_cast<std::size_t>(n));
}

void CellLine::flush() {
  // A short write marks the stream bad, as formatted output does.
  if (used_ > 0 && out_.rdbuf()->sputn(line_, used_) != used_) out_.setstate(std::ios_base::badbit);
  used_ = 0;
  layout_ = Layout::unknown;
  // With no cell finished in this line, what goes out belongs to earlier lines, so this line can
  // still count as whole. The line above has lost its text in either case.
  if (column_ > 0) this_line().whole = false;
  line_above().whole = false;
}

void CellLine::fixed(double value, int width) {
  put_fixed(value, width);
  ++column_;
}

void CellLine::integer(long long value, int width) {
  put_integer(value, width);
  ++column_;
}

void CellLine::text(std::string_view text, int width) {
  put_text(text, width);
  ++column_;
}

void CellLine::put_fixed(double value, int width) {
  const std::streamsize precision = format_.precision();
  if ((format_.flags() & std::ios_base::floatfield) == std::ios_base::fixed && precision >= 1 && precision <= 100 &&
      width <= room && plain()) {
    const int decimals = static_cast<int>(precision);
    // Written straight into the line: no copy of text just stored byte by byte.
    if (const std::optional<FixedDecimal> d = FixedDecimal::round(value, decimals)) {
      const std::ptrdiff_t n = d->length();
      d->write(cell(n, width));
      return;
    }
    // Reached when FixedDecimal gives no result. Even the largest finite double with 100 decimals
    // needs at most a sign, 309 digits, a point and 100 decimals, 411 characters, which fits in
    // room.
    char digits[room];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) {
      append(digits, r.ptr - digits, width, sizeof digits);
      return;
    }
  }
  flush();
  // Needed besides the flush, which leaves the flag alone at column 0: this cell will never be in
  // the buffer, so the line cannot be copied later.
  this_line().whole = false;
  out_ << std::setw(width) << value;
}

void CellLine::put_integer(long long value, int width) {
  const std::ios_base::fmtflags base = format_.flags() & std::ios_base::basefield;
  // A stream with no base flag set writes decimal too, so both cases take the direct way.
  if ((base == std::ios_base::dec || base == std::ios_base::fmtflags{}) && width <= room && plain()) {
    const auto bits = static_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = value < 0 ? 0 - bits : bits;  // LLONG_MIN too
    const int digits = decimal_digit_count(magnitude);
    const std::ptrdiff_t n = (value < 0 ? 1 : 0) + digits;
    // For -42 in width 6, digits is 2 and n is 3: the sign goes after three blanks, and the digits
    // end at at + n.
    char* at = cell(n, width);
    if (value < 0) *at = '-';
    write_digits_back(at + n, magnitude, digits);
    return;
  }
  flush();
  this_line().whole = false;
  out_ << std::setw(width) << value;
}

void CellLine::put_text(std::string_view text, int width) {
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  if (n <= room && width <= room && plain()) {
    append(text.data(), n, width, n);
    return;
  }
  flush();
  this_line().whole = false;
  out_ << std::setw(width) << text;
}

// Flipping this_ between 0 and 1 makes the finished record the line above and reuses the older
// one. Its old starts may stay, because each is set again before the new line's end makes it
// readable.
void CellLine::start_next_line(int columns) {
  LineCells& done = this_line();
  done.end = used_;
  done.columns = columns;
  this_ ^= 1;
  column_ = 0;
  this_line().whole = true;
}

// The flush takes the finished line out of the buffer, so repeat_rest_of_line_above() returns
// false directly after this; next_line() keeps it at hand.
void CellLine::end_line() {
  if (plain()) {
    append("\n", 1, 0, 1);
    flush();
  } else {
    flush();
    out_ << '\n';
  }
  start_next_line(column_);
}

void CellLine::next_line() {
  if (plain()) {
    append("\n", 1, 0, 1);
  } else {
    flush();
    out_ << '\n';
  }
  start_next_line(column_);
}

// Say the line above has starts 0, 10 and 20 and end 31, and this line has one cell, so used_ is
// 41. Then from is 10 and n is 21, newline included; shift is 31, the new starts are 41 and 51,
// and used_ becomes 62. Shifting the starts lets the next row repeat this one in turn.
bool CellLine::repeat_rest_of_line_above() {
  const int first = column_;
  const LineCells& above = line_above();
  if (!above.whole || first >= kept_columns || first >= above.columns) return false;
  const std::ptrdiff_t from = above.starts[static_cast<std::size_t>(first)];
  const std::ptrdiff_t n = above.end - from;
  if (used_ + n > capacity) return false;  // a hand-over now would take the line above with it
  // The text above ends where this line begins, at the latest. A short rest goes in two
  // blocks read whole before they are written.
  if (n <= 2 * block) {
    char rest[2 * block];
    std::memcpy(rest, line_ + from, sizeof rest);
    std::memcpy(line_ + used_, rest, sizeof rest);
  } else {
    std::memcpy(line_ + used_, line_ + from, static_cast<std::size_t>(n));
  }
  const std::ptrdiff_t shift = used_ - from;
  LineCells& line = this_line();
  for (int c = first; c < std::min(above.columns, kept_columns); ++c)
    line.starts[static_cast<std::size_t>(c)] = above.starts[static_cast<std::size_t>(c)] + shift;
  used_ += n;
  start_next_line(above.columns);
  return true;
}

// The temporary's destructor flushes, so the cell has reached the stream's buffer when the call
// returns.
void put_fixed_cell(std::ostream& out, double value, int width) { CellLine(out).fixed(value, width); }

void put_integer_cell(std::ostream& out, long long value, int width) { CellLine(out).integer(value, width); }

void put_text_cell(std::ostream& out, std::string_view text, int width) { CellLine(out).text(text, width); }
