/*
 * Manages a vector packed into one tagged word: creating and copying allocate an owned block with
 * the length in front, while borrowing only records an address in someone else's block. Every
 * change of content first passes through the release of the old block, which reads the tag to
 * decide about freeing.
 */
#include "popdata/freq_vector.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

FreqVector& FreqVector::operator=(const FreqVector& other) {
  if (this == &other) return *this;
  if (!other.present()) {
    release();
    return *this;
  }
  const long n = other.size();
  // Allocated before the old block goes: if this throws, the vector keeps its values.
  auto copy = std::make_unique_for_overwrite<double[]>(room(static_cast<std::size_t>(n)));
  copy[0] = static_cast<double>(n);
  std::copy_n(other.values(), n, copy.get() + 1);
  release();
  bits_ = reinterpret_cast<std::uintptr_t>(copy.release());
  return *this;
}

FreqVector& FreqVector::operator=(FreqVector&& other) noexcept {
  if (this != &other) {
    release();
    bits_ = other.bits_;
    other.bits_ = 0;
  }
  return *this;
}

void FreqVector::create(long n) {
  release();
  if (n < 0 || n > std::numeric_limits<int>::max()) throw std::bad_alloc();
  auto fresh = std::make_unique<double[]>(room(static_cast<std::size_t>(n)));
  fresh[0] = static_cast<double>(n);
  bits_ = reinterpret_cast<std::uintptr_t>(fresh.release());
}

void FreqVector::borrow(double* room_for, int n) {
  release();
  const auto at = reinterpret_cast<std::uintptr_t>(room_for);
  if (static_cast<std::size_t>(n) < longest_carried && free_upper_bits(room_for + n)) {
    // For n = 2 the word is the address plus 2 shifted up by 48, with both low bits set.
    bits_ = at | borrowed_bit | carried_bit | static_cast<std::uintptr_t>(n) << length_shift;
    return;
  }
  room_for[0] = n;
  bits_ = at | borrowed_bit;
}

void FreqVector::release() noexcept {
  if ((bits_ & borrowed_bit) == 0) std::unique_ptr<double[]> owned(address());
  bits_ = 0;
}
