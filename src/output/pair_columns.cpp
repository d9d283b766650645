#include "output/pair_columns.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "output/sum_stats.h"

namespace {

// The size of the pieces handed on: big enough that a piece costs little, small enough
// to be no memory at all.
constexpr std::size_t piece_size = 64 * 1024;

// Gathers text into pieces and hands each on once full.
class Pieces {
 public:
  explicit Pieces(const std::function<bool(std::string_view)>& take) : take_(take) { text_.reserve(piece_size + 64); }
  std::string& text() { return text_; }
  // Hands on the piece once it is full; false when `take` stopped it.
  bool full_handed() {
    if (text_.size() < piece_size) return true;
    return handed();
  }
  bool handed() {
    if (text_.empty()) return true;
    const bool more = take_(text_);
    text_.clear();
    return more;
  }

 private:
  const std::function<bool(std::string_view)>& take_;
  std::string text_;
};

void append_number(std::string& text, int number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

}  // namespace

bool PairColumns::each_name(const std::function<bool(std::string_view)>& take) const {
  Pieces pieces(take);
  for (int i = 2; i <= samples; ++i) {
    for (int j = 1; j < i; ++j) {
      std::string& text = pieces.text();
      text += name_start;
      append_number(text, i);
      text += '_';
      append_number(text, j);
      text += '\t';
      if (!pieces.full_handed()) return false;
    }
  }
  return pieces.handed();
}

bool PairColumns::each_value(const std::function<bool(std::string_view)>& take) const {
  Pieces pieces(take);
  const auto add = [&](std::string_view value) {
    pieces.text() += value;
    pieces.text() += '\t';
    return pieces.full_handed();
  };
  if (values.empty()) {
    const my_string not_computed = format_sum_stat(std::numeric_limits<double>::quiet_NaN());
    const long pairs = static_cast<long>(samples) * (samples - 1) / 2;
    for (long i = 0; i < pairs; ++i)
      if (!add(not_computed.view())) return false;
  }
  for (const double v : values)
    if (!add(format_sum_stat(v).view())) return false;
  return pieces.handed();
}

int samples_of_pairs(long pairs) {
  return static_cast<int>(static_cast<long>(1.0 + std::sqrt(8.0 * static_cast<double>(pairs) + 1.0)) / 2);
}
