#include "core/stream_cells.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iomanip>

#include "core/fixed_chars.h"

namespace {

bool plain_layout(const std::ostream& out) {
  const std::ios_base::fmtflags f = out.flags();
  const std::ios_base::fmtflags adjust = f & std::ios_base::adjustfield;
  return out.good() && !out.tie() && out.width() == 0 && out.fill() == ' ' && adjust != std::ios_base::left &&
         adjust != std::ios_base::internal && !(f & (std::ios_base::showpos | std::ios_base::uppercase | std::ios_base::unitbuf));
}

// Room for the widest cell formatted directly; wider cells go through the stream.
constexpr int room = 480;

}  // namespace

void CellLine::append(const char* text, std::ptrdiff_t n, int width, std::ptrdiff_t readable) {
  static constexpr char blanks[] = "                                ";
  static_assert(sizeof blanks - 1 == block);
  const std::ptrdiff_t total = std::max<std::ptrdiff_t>(n, width);
  const std::ptrdiff_t pad = total - n;
  if (used_ + total > capacity) flush();
  // Whole blocks may run past the cell (never past the line's room): the next cell
  // overwrites them, and only the used part is ever written out.
  char* start = line_ + used_;
  if (pad <= block)
    std::memcpy(start, blanks, block);
  else
    std::memset(start, ' ', static_cast<std::size_t>(pad));
  if (n <= block && readable >= block)
    std::memcpy(start + pad, text, block);
  else
    std::memcpy(start + pad, text, static_cast<std::size_t>(n));
  used_ += total;
}

void CellLine::flush() {
  // A short write marks the stream bad, as formatted output does.
  if (used_ > 0 && out_.rdbuf()->sputn(line_, used_) != used_) out_.setstate(std::ios_base::badbit);
  used_ = 0;
}

void CellLine::fixed(double value, int width) {
  const std::streamsize precision = out_.precision();
  if ((out_.flags() & std::ios_base::floatfield) == std::ios_base::fixed && precision >= 1 && precision <= 100 &&
      width <= room && plain_layout(out_)) {
    char digits[room];
    const std::to_chars_result r = fixed_to_chars(digits, digits + sizeof digits, value, static_cast<int>(precision));
    if (r.ec == std::errc()) {
      append(digits, r.ptr - digits, width, sizeof digits);
      return;
    }
  }
  flush();
  out_ << std::setw(width) << value;
}

void CellLine::integer(long long value, int width) {
  const std::ios_base::fmtflags base = out_.flags() & std::ios_base::basefield;
  if ((base == std::ios_base::dec || base == std::ios_base::fmtflags{}) && width <= room && plain_layout(out_)) {
    char digits[32];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    append(digits, r.ptr - digits, width, sizeof digits);
    return;
  }
  flush();
  out_ << std::setw(width) << value;
}

void CellLine::text(std::string_view text, int width) {
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  if (n <= room && width <= room && plain_layout(out_)) {
    append(text.data(), n, width, n);
    return;
  }
  flush();
  out_ << std::setw(width) << text;
}

void CellLine::end_line() {
  if (plain_layout(out_)) {
    append("\n", 1, 0, 1);
    flush();
    return;
  }
  flush();
  out_ << '\n';
}

void CellLine::next_line() {
  if (plain_layout(out_)) {
    append("\n", 1, 0, 1);
    return;
  }
  flush();
  out_ << '\n';
}

void put_fixed_cell(std::ostream& out, double value, int width) { CellLine(out).fixed(value, width); }

void put_integer_cell(std::ostream& out, long long value, int width) { CellLine(out).integer(value, width); }

void put_text_cell(std::ostream& out, std::string_view text, int width) { CellLine(out).text(text, width); }
