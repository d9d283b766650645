#pragma once

#include <memory>

#include "core/my_string.h"

// An owned working vector of doubles that may be absent. It keeps its own length, so a
// copy holds exactly the values of its source whatever length was used last elsewhere.
// Every allele record has two: an absent one takes the room of a pointer and a length.
class FreqVector {
 public:
  FreqVector() = default;
  FreqVector(const FreqVector& other) { *this = other; }
  FreqVector(FreqVector&&) noexcept = default;
  FreqVector& operator=(const FreqVector& other);
  FreqVector& operator=(FreqVector&&) noexcept = default;

  explicit operator bool() const { return present(); }
  bool present() const { return size_ >= 0; }
  long size() const { return size_ < 0 ? 0 : size_; }
  double& operator[](long i) { return values_[static_cast<std::size_t>(i)]; }
  double operator[](long i) const { return values_[static_cast<std::size_t>(i)]; }
  double* data() { return values_.get(); }

  // A new vector of n zeros replaces the old one; std::bad_alloc (also for n < 0)
  // leaves the vector absent.
  void create(long n);
  // Absent afterwards, its memory freed; harmless when already absent.
  void release();

 private:
  std::unique_ptr<double[]> values_;
  long size_ = -1;  // -1: absent
};

// One allele record of the allele database. Haplotypes, phenotypes and haplotype
// definitions point to these records: two alleles are the same exactly when they are
// the same record.
class TAllele {
 public:
  TAllele() = default;
  TAllele(const my_string& allele_name, double amount, int locus_index)
      : name(allele_name), count(amount), locus(locus_index) {}
  // A default record assigned from the source (its `position` stays unset).
  TAllele(const TAllele& other) { *this = other; }
  // Copies name, count, locus, flag, freq, accumulated and both working vectors
  // (present or absent, with their own lengths); `position` is left as it is.
  TAllele& operator=(const TAllele& other);

  my_string name{"UNDEF"};
  double count = 0.0;
  int locus = 0;
  // Index in the haplotype it was last copied from by TPopHaplotype::copy_selected_loci.
  int position = -1;
  int flag = 1;
  FreqVector pop_freqs;
  FreqVector aux_freqs;
  double freq = 0.0;
  double accumulated = 0.0;
};
