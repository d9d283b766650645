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

// Room for the widest cell written in one piece; wider cells go through the stream.
constexpr int room = 480;

// The n characters of `text` (n and width at most `room`), preceded by the blanks that
// fill the width, straight into the stream's buffer (a short write marks the stream
// bad, as formatted output does).
void put_right_aligned(std::ostream& out, const char* text, std::ptrdiff_t n, int width) {
  char cell[room];
  std::memcpy(cell + room - n, text, static_cast<std::size_t>(n));
  const std::ptrdiff_t total = std::max<std::ptrdiff_t>(n, width);
  char* start = cell + room - total;
  std::memset(start, ' ', static_cast<std::size_t>(total - n));
  if (out.rdbuf()->sputn(start, total) != total) out.setstate(std::ios_base::badbit);
}

}  // namespace

void put_fixed_cell(std::ostream& out, double value, int width) {
  const std::streamsize precision = out.precision();
  if ((out.flags() & std::ios_base::floatfield) == std::ios_base::fixed && precision >= 1 && precision <= 100 &&
      width <= room && plain_layout(out)) {
    char digits[room];
    const std::to_chars_result r =
        fixed_to_chars(digits, digits + sizeof digits, value, static_cast<int>(precision));
    if (r.ec == std::errc()) {
      put_right_aligned(out, digits, r.ptr - digits, width);
      return;
    }
  }
  out << std::setw(width) << value;
}

void put_integer_cell(std::ostream& out, long long value, int width) {
  const std::ios_base::fmtflags base = out.flags() & std::ios_base::basefield;
  if ((base == std::ios_base::dec || base == std::ios_base::fmtflags{}) && width <= room && plain_layout(out)) {
    char digits[32];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    put_right_aligned(out, digits, r.ptr - digits, width);
    return;
  }
  out << std::setw(width) << value;
}

void put_text_cell(std::ostream& out, std::string_view text, int width) {
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  if (n <= room && width <= room && plain_layout(out)) {
    put_right_aligned(out, text.data(), n, width);
    return;
  }
  out << std::setw(width) << text;
}
