#include "output/table_cells.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

void append_right_aligned(std::string& line, const char* text, std::ptrdiff_t n, int width) {
  if (n < width) line.append(static_cast<std::size_t>(width - n), ' ');
  line.append(text, static_cast<std::size_t>(n));
}

}  // namespace

void append_fixed_cell(std::string& line, double value, int width, int precision) {
  // A sign, the 309 whole digits of the largest double, the point and the decimals.
  char digits[1 + 309 + 1 + max_cell_precision];
  const std::to_chars_result r = std::to_chars(digits, std::end(digits), value, std::chars_format::fixed,
                                               std::clamp(precision, 0, max_cell_precision));
  append_right_aligned(line, digits, r.ptr - digits, width);
}

void append_integer_cell(std::string& line, long long value, int width) {
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, std::end(digits), value);
  append_right_aligned(line, digits, r.ptr - digits, width);
}

CountingCells::CountingCells(long long first, int width) { append_integer_cell(cell_, first, width); }

void CountingCells::count_on() {
  // Every 9 at the end becomes 0, and the digit before counts one on; a blank of the
  // padding, or a new first place, takes the 1 of a number one digit longer.
  std::size_t k = cell_.size();
  while (k > 0 && cell_[k - 1] == '9') cell_[--k] = '0';
  if (k > 0 && cell_[k - 1] >= '0' && cell_[k - 1] <= '8')
    ++cell_[k - 1];
  else if (k > 0)
    cell_[k - 1] = '1';
  else
    cell_.insert(cell_.begin(), '1');
}

void append_text_cell(std::string& line, std::string_view text, int width) {
  append_right_aligned(line, text.data(), static_cast<std::ptrdiff_t>(text.size()), width);
}
