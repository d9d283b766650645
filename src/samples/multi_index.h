#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Flat index of a cell of a spectrum over several samples: one digit (a number of gene
// copies) per sample, the last sample varying fastest.
class MultiIndex {
 public:
  // Strides for samples of these sizes: 1 for the last, and each earlier one the next
  // stride times (next size + 1). The digits are emptied.
  void set_strides(std::span<const int> sizes);
  void clear_digits() { digits_.clear(); }
  void append(int digit) { digits_.push_back(digit); }
  // The sum of digit x stride over the digits appended so far.
  std::size_t flat_index() const;

 private:
  std::vector<int> digits_;
  std::vector<std::size_t> strides_;
};

// Cells of a spectrum over samples of these sizes, the product of (size + 1); none when
// that exceeds `limit` (the product is never formed past it, so it cannot overflow).
std::optional<std::size_t> spectrum_cells(std::span<const int> sizes, std::size_t limit);
