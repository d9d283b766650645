/*
 * Holds a run of doubles through a raw pointer, a length and an ownership flag. Every way of
 * giving the vector new values passes through release(), which frees the block only when the flag
 * is set.
 */
#include "alleles/freq_vector.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

FreqVector& FreqVector::operator=(const FreqVector& other) {
  if (this == &other) return *this;
  if (!other.present()) {
    release();
    return *this;
  }
  // Copied before release(), so a failed allocation leaves the target unchanged.
  auto copy = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(other.size_));
  std::copy_n(other.values_, other.size_, copy.get());
  release();
  values_ = copy.release();
  size_ = other.size_;
  owned_ = true;
  return *this;
}

FreqVector& FreqVector::operator=(FreqVector&& other) noexcept {
  if (this != &other) {
    release();
    values_ = std::exchange(other.values_, nullptr);
    size_ = std::exchange(other.size_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

void FreqVector::create(long n) {
  release();
  if (n < 0 || n > std::numeric_limits<int>::max()) throw std::bad_alloc();
  values_ = std::make_unique<double[]>(static_cast<std::size_t>(n)).release();
  size_ = static_cast<int>(n);
  owned_ = true;
}

void FreqVector::borrow(double* values, int n) {
  release();
  values_ = values;
  size_ = n;
}

void FreqVector::release() noexcept {
  // The unnamed block's unique_ptr dies at once and frees it; a borrowed block is merely
  // forgotten.
  if (owned_) std::unique_ptr<double[]> owned(values_);
  values_ = nullptr;
  size_ = 0;
  owned_ = false;
}
