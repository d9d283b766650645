/*
 * Numbers the cells of a spectrum as mixed-base digits, each sample's stride built from the sizes
 * after it, and counts the cells under a limit.
 */
#include "samples/multi_index.h"

void MultiIndex::set_strides(std::span<const int> sizes) {
  digits_.clear();
  digits_.reserve(sizes.size());
  strides_.assign(sizes.size(), 1);
  // Sizes 2, 3, 4 give strides 20, 5, 1.
  for (std::size_t p = sizes.size(); p-- > 1;)
    strides_[p - 1] = strides_[p] * (static_cast<std::size_t>(sizes[p]) + 1);
}

std::size_t MultiIndex::flat_index() const {
  std::size_t index = 0;
  for (std::size_t p = 0; p < digits_.size() && p < strides_.size(); ++p)
    index += static_cast<std::size_t>(digits_[p]) * strides_[p];
  return index;
}

std::optional<std::size_t> spectrum_cells(std::span<const int> sizes, std::size_t limit) {
  std::size_t cells = 1;
  for (int n : sizes) {
    const std::size_t bins = static_cast<std::size_t>(n < 0 ? 0 : n) + 1;
    if (cells > limit / bins) return std::nullopt;
    cells *= bins;
  }
  // Catches what the loop cannot: no sizes and a limit of 0.
  if (cells > limit) return std::nullopt;
  return cells;
}
