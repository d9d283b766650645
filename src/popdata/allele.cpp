#include "popdata/allele.h"

#include <new>

void FreqVector::create(long n) {
  release();
  if (n < 0) throw std::bad_alloc();
  values_.assign(static_cast<std::size_t>(n), 0.0);
  present_ = true;
}

void FreqVector::release() {
  std::vector<double>().swap(values_);
  present_ = false;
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
