#pragma once

#include <cstddef>
#include <vector>

// The weights k / length of a haplotype compared at k of a window's length positions,
// computed once: a table lookup gives the same double as the division.
class WindowWeights {
 public:
  void build(int max_length) {
    table_.clear();
    for (int length = 0; length <= max_length; ++length) {
      for (int k = 0; k <= length; ++k) table_.push_back(length == 0 ? 0.0 : static_cast<double>(k) / length);
    }
  }
  // The weights of windows of `length` positions, indexed by k in 0..length.
  const double* of(int length) const {
    const auto l = static_cast<std::size_t>(length);
    return table_.data() + l * (l + 1) / 2;
  }

 private:
  std::vector<double> table_;
};
