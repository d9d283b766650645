/*
 * Keeps one distance matrix together with copies of its inputs, and decides whether a new request
 * can reuse it. The caller must get true from holds() before calling restore(), which checks
 * neither validity nor size. Each store() replaces the former entry.
 */
#include "datatypes/dna_matrix_cache.h"

#include <algorithm>
#include <new>

namespace {

// Weights are compared exactly, without tolerance: the slightest change means computing again.
bool same_params(const DnaDistanceParams& a, const DnaDistanceParams& b, bool deletions_count) {
  return a.transition_weight == b.transition_weight && a.transversion_weight == b.transversion_weight &&
         (!deletions_count || a.deletion_weight == b.deletion_weight) && a.gamma_a == b.gamma_a &&
         a.missing == b.missing && a.composition == b.composition && a.gc_content == b.gc_content;
}

}  // namespace

bool DnaMatrixCache::holds(const DnaMatrixInput& in) const {
  if (!valid_ || in.method != method_ || in.scale != scale_) return false;
  // has_gap_ describes the stored sequences, not the requested ones. That is enough, because
  // different sequences fail the last test anyway.
  if (!same_params(in.params, params_, has_gap_)) return false;
  // Given both ends of both ranges, std::equal also returns false when the lengths differ.
  if (!std::equal(in.usable.begin(), in.usable.end(), usable_.begin(), usable_.end())) return false;
  if (!std::equal(in.rows.begin(), in.rows.end(), rows_.begin(), rows_.end())) return false;
  return sequences_.same_as(in.sequences);
}

void DnaMatrixCache::restore(RectMat& matrix) const {
  // Cells are stored row by row: with size 5, cell (2, 3) is at 2 * 5 + 3 = 13.
  for (int i = 0; i < size_; ++i)
    for (int j = 0; j < size_; ++j)
      matrix(i, j) = cells_[static_cast<std::size_t>(i) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(j)];
}

void DnaMatrixCache::store(const DnaMatrixInput& in, RectMat& matrix, int largest) {
  // Drops validity before copying, so an entry is never half old and half new.
  clear();
  try {
    method_ = in.method;
    scale_ = in.scale;
    params_ = in.params;
    usable_.assign(in.usable.begin(), in.usable.end());
    sequences_.assign(in.sequences);
    rows_.assign(in.rows.begin(), in.rows.end());
    has_gap_ = sequences_.contains('-');
    size_ = matrix.nrows();
    cells_.resize(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_));
    for (int i = 0; i < size_; ++i)
      for (int j = 0; j < size_; ++j)
        cells_[static_cast<std::size_t>(i) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(j)] = matrix(i, j);
    largest_ = largest;
    valid_ = true;
  } catch (const std::bad_alloc&) {
    clear();
  }
}

void DnaMatrixCache::clear() {
  valid_ = false;
  // Swapping with an empty vector releases the memory, which vector::clear() would keep.
  std::vector<std::uint8_t>().swap(usable_);
  sequences_.clear();
  std::vector<int>().swap(rows_);
  std::vector<double>().swap(cells_);
}
