#include "core/stream_cells.h"

#include <algorithm>
#include <charconv>
#include <iomanip>

namespace {

bool plain_layout(const std::ostream& out) {
  const std::ios_base::fmtflags f = out.flags();
  const std::ios_base::fmtflags adjust = f & std::ios_base::adjustfield;
  return out.width() == 0 && out.fill() == ' ' && adjust != std::ios_base::left && adjust != std::ios_base::internal &&
         !(f & (std::ios_base::showpos | std::ios_base::uppercase | std::ios_base::unitbuf));
}

// The characters, preceded by the blanks that fill the width.
void put_padded(std::ostream& out, const char* text, std::ptrdiff_t n, int width) {
  static constexpr char blanks[] = "                                                                ";
  for (std::ptrdiff_t pad = width - n; pad > 0;) {
    const std::ptrdiff_t chunk = std::min<std::ptrdiff_t>(pad, sizeof blanks - 1);
    out.write(blanks, chunk);
    pad -= chunk;
  }
  out.write(text, n);
}

}  // namespace

void put_fixed_cell(std::ostream& out, double value, int width) {
  const std::streamsize precision = out.precision();
  if ((out.flags() & std::ios_base::floatfield) == std::ios_base::fixed && precision >= 1 && precision <= 100 &&
      plain_layout(out)) {
    char text[512];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, static_cast<int>(precision));
    if (r.ec == std::errc()) {
      put_padded(out, text, r.ptr - text, width);
      return;
    }
  }
  out << std::setw(width) << value;
}

void put_integer_cell(std::ostream& out, long long value, int width) {
  const std::ios_base::fmtflags base = out.flags() & std::ios_base::basefield;
  if ((base == std::ios_base::dec || base == std::ios_base::fmtflags{}) && plain_layout(out)) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    put_padded(out, text, r.ptr - text, width);
    return;
  }
  out << std::setw(width) << value;
}
