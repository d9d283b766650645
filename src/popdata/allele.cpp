/*
 * Keeps a working vector's pointer, length and ownership in step: the length lives in the deleter,
 * so each change of values also sets the deleter, and a record's copy goes through the same vector
 * assignment.
 */
#include "popdata/allele.h"

#include <algorithm>
#include <limits>
#include <new>

FreqVector& FreqVector::operator=(const FreqVector& other) {
  if (this == &other) return *this;
  if (!other.present()) {
    release();
    return *this;
  }
  const int n = other.values_.get_deleter().size;
  // The copy is finished before values_ changes, so a failed allocation leaves the target with its
  // old values.
  auto copy = std::make_unique<double[]>(static_cast<std::size_t>(n));
  std::copy(other.values_.get(), other.values_.get() + n, copy.get());
  values_ = std::unique_ptr<double[], Extent>(copy.release(), Extent{n, false});
  return *this;
}

void FreqVector::create(long n) {
  release();
  if (n < 0 || n > std::numeric_limits<int>::max()) throw std::bad_alloc();
  auto fresh = std::make_unique<double[]>(static_cast<std::size_t>(n));
  values_ = std::unique_ptr<double[], Extent>(fresh.release(), Extent{static_cast<int>(n), false});
}

void FreqVector::borrow(double* values, int n) {
  release();
  values_ = std::unique_ptr<double[], Extent>(values, Extent{n, true});
}

void FreqVector::release() {
  values_.reset();
  // reset() keeps the deleter as it was; without this the old length would still make the vector
  // count as present.
  values_.get_deleter() = Extent{};
}

TAllele& TAllele::operator=(const TAllele& other) {
  if (this == &other) return *this;
  name = other.name;
  count = other.count;
  locus = other.locus;
  flag = other.flag;
  freq = other.freq;
  accumulated = other.accumulated;
  pop_freqs = other.pop_freqs;
  aux_freqs = other.aux_freqs;
  return *this;
}
