#include "popdata/allele.h"

#include <algorithm>
#include <new>

FreqVector& FreqVector::operator=(const FreqVector& other) {
  if (this == &other) return *this;
  if (!other.present()) {
    release();
    return *this;
  }
  auto copy = std::make_unique<double[]>(static_cast<std::size_t>(other.size_));
  std::copy(other.values_.get(), other.values_.get() + other.size_, copy.get());
  values_ = std::move(copy);
  size_ = other.size_;
  return *this;
}

void FreqVector::create(long n) {
  release();
  if (n < 0) throw std::bad_alloc();
  values_ = std::make_unique<double[]>(static_cast<std::size_t>(n));
  size_ = n;
}

void FreqVector::release() {
  values_.reset();
  size_ = -1;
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
