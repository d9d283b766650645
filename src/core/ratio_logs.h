#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The log of a step's ratio, as std::log of it in long double gives it: 0 for a move
// refused (ratio 1), and for others the log kept by the ratio's bits in a small table,
// as a chain over tables of whole counts meets the same few ratios again and again.
// Any ratio is taken, 0 (log -inf) and NaN included: an empty entry holds the bits of
// one NaN with its log, NaN.
class RatioLogs {
 public:
  long double operator()(double ratio) {
    ++taken_;
    if (ratio == 1.0) return 0.0L;
    const auto bits = std::bit_cast<std::uint64_t>(ratio);
    Entry& e = entries_[(bits ^ (bits >> 32) ^ (bits >> 47)) % entries_.size()];
    if (e.bits != bits) {
      e.bits = bits;
      e.log = std::log(static_cast<long double>(ratio));
      ++computed_;
    }
    return e.log;
  }
  std::int64_t taken() const { return taken_; }  // logs asked for
  std::int64_t computed() const { return computed_; }  // of those, logs not in the table

 private:
  struct Entry {
    std::uint64_t bits = ~std::uint64_t{0};  // a NaN, whose log the entry holds
    long double log = std::numeric_limits<long double>::quiet_NaN();
  };
  std::array<Entry, 512> entries_{};
  std::int64_t taken_ = 0;
  std::int64_t computed_ = 0;
};
