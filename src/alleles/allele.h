#pragma once

#include <memory>
#include <string_view>

#include "alleles/allele_name.h"
#include "alleles/freq_vector.h"
#include "core/my_string.h"

// One allele record of the allele database. Haplotypes, phenotypes and haplotype
// definitions point to these records: two alleles are the same exactly when they are
// the same record.
class TAllele {
 public:
  TAllele() = default;
  TAllele(std::string_view allele_name, double amount, int locus_index)
      : name(allele_name), count(amount), locus(locus_index) {}
  TAllele(const my_string& allele_name, double amount, int locus_index)
      : TAllele(allele_name.view(), amount, locus_index) {}
  // A default record assigned from the source (its `position` stays unset).
  TAllele(const TAllele& other) { *this = other; }
  // Copies name, count, locus, flag, freq, accumulated and both working vectors
  // (present or absent, with their own lengths); `position` is left as it is.
  TAllele& operator=(const TAllele& other);

  // The frequency-estimation values and the selection flag: few records ever set them,
  // so a record makes room for them on first use.
  double freq() const { return extras_ ? extras_->freq : 0.0; }
  double accumulated() const { return extras_ ? extras_->accumulated : 0.0; }
  int flag() const { return extras_ ? extras_->flag : 1; }
  void set_freq(double f) { extras().freq = f; }
  void set_accumulated(double a) { extras().accumulated = a; }
  void set_flag(int f) { extras().flag = f; }
  // The auxiliary working vector (the values of the pooled groups), when the record has
  // one; as rare as the values above, so it lies with them.
  FreqVector* aux_freqs() { return extras_ && extras_->aux_freqs ? &extras_->aux_freqs : nullptr; }
  // The same vector to be created or filled, with room made for it in the record (absent
  // until then).
  FreqVector& aux_freqs_to_fill() { return extras().aux_freqs; }
  // Releases that vector; harmless when there is none.
  void release_aux_freqs() noexcept {
    if (extras_) extras_->aux_freqs.release();
  }

  AlleleName name{"UNDEF"};
  double count = 0.0;
  int locus = 0;
  // Index in the haplotype it was last copied from by TPopHaplotype::copy_selected_loci.
  int position = -1;
  FreqVector pop_freqs;

 private:
  struct Extras {
    double freq = 0.0;
    double accumulated = 0.0;
    int flag = 1;
    FreqVector aux_freqs;
  };
  Extras& extras();

  std::unique_ptr<Extras> extras_;
};

// Thousands of records are made for every call: they stay small.
static_assert(sizeof(TAllele) <= 48);
