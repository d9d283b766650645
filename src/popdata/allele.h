#pragma once

#include <memory>

#include "core/my_string.h"

// The deleter of a FreqVector's values, which also holds their length (-1: absent) and
// whether they are borrowed: only owned values are freed.
struct FreqExtent {
  int size = -1;
  bool borrowed = false;
  void operator()(double* values) const noexcept {
    if (!borrowed) std::default_delete<double[]>()(values);
  }
};

// A working vector of doubles that may be absent. It keeps its own length, so a copy
// holds exactly the values of its source whatever length was used last elsewhere.
// Its values are its own, or borrowed from a block that the allele database holds for
// all its records. Every allele record has two: an absent one takes the room of a
// pointer and a length.
class FreqVector {
 public:
  FreqVector() = default;
  FreqVector(const FreqVector& other) { *this = other; }
  FreqVector(FreqVector&&) noexcept = default;
  // The copy owns its values.
  FreqVector& operator=(const FreqVector& other);
  FreqVector& operator=(FreqVector&&) noexcept = default;

  explicit operator bool() const { return present(); }
  bool present() const { return values_.get_deleter().size >= 0; }
  long size() const { return present() ? values_.get_deleter().size : 0; }
  double& operator[](long i) { return values_[static_cast<std::size_t>(i)]; }
  double operator[](long i) const { return values_[static_cast<std::size_t>(i)]; }
  double* data() { return values_.get(); }

  // A new vector of n zeros replaces the old one; std::bad_alloc (also for n < 0 or a
  // length beyond an int) leaves the vector absent.
  void create(long n);
  // The n values at `values` become the vector; their owner keeps them while it is used.
  void borrow(double* values, int n);
  // Absent afterwards, its own memory freed; harmless when already absent.
  void release();

 private:
  using Extent = FreqExtent;
  std::unique_ptr<double[], Extent> values_;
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
