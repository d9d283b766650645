/*
 * Copies an allele record with an Extras block of its own, and makes that block on first write
 * access.
 */
#include "alleles/allele.h"

TAllele& TAllele::operator=(const TAllele& other) {
  if (this == &other) return *this;
  name = other.name;
  count = other.count;
  locus = other.locus;
  extras_ = other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr;
  pop_freqs = other.pop_freqs;
  return *this;
}

TAllele::Extras& TAllele::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}
