#pragma once

#include <algorithm>
#include <limits>

// The sum of two counts of gene copies kept in an int: a total past the largest int
// stops there instead of wrapping round to a negative count (the same haplotype in many
// samples can hold more copies in all than an int counts).
inline int capped_count_sum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
