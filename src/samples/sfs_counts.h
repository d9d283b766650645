#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "samples/multi_index.h"

// One site (locus) as the spectra read it: its alleles in name order with their
// relative frequency in every sample, and the two flags taken from the pooled counts.
struct SfsSiteAlleles {
  std::vector<std::string> names;
  std::vector<std::vector<double>> freqs;  // freqs[j][p]: allele j in sample p (0 when unknown)
  bool multiallelic = false;               // more than two alleles present
  bool no_ancestor = false;                // no ancestral allele "0" with copies
};

// A site reduced to what the spectra count, per sample: the copies of derived alleles
// (all but "0"), of the minor allele and of the other alleles.
struct SfsSite {
  bool counted = false;      // at most two alleles, a minor allele and no missing data
  bool no_ancestor = false;  // stays out of the derived spectra
  bool equal_freq = false;   // the minor allele has half the copies: its count is split
  std::vector<int> derived;
  std::vector<int> minor;
  std::vector<int> complement;
};

// Gene copies of a sample of size `size` (a whole number in a double): the bins of its
// spectra are 0 to that number.
int sfs_bins(double size);

// The site's counts. `sizes` are the samples' sizes, `total_copies` their sum (N). The
// minor allele is the allele other than the missing one with the smallest non-zero
// count over the samples (the first on ties); a site where it is the only allele with
// copies is monomorphic and has no minor copies.
SfsSite classify_sfs_site(const SfsSiteAlleles& site, std::span<const double> sizes, char missing, int total_copies);

// A derived and a minor-allele spectrum over some samples (one, a pair or all), one cell
// per combination of their counts; the last sample varies fastest.
class SfsSpectrum {
 public:
  // Zeroed cells for the samples `chosen` (indexes into `bins`, each sample's number of
  // gene copies); the caller has checked that the cells fit (spectrum_cells).
  SfsSpectrum(std::vector<int> chosen, std::span<const int> bins);

  // +1 to the derived spectrum (unless the site has no ancestral state) and +1 to the
  // minor spectrum, split half and half with the complementary counts when both alleles
  // have the same number of copies. Sites that are not counted change nothing.
  void add_site(const SfsSite& site);

  const std::vector<double>& derived() const { return derived_; }
  const std::vector<double>& minor() const { return minor_; }

 private:
  std::size_t cell(const std::vector<int>& counts);

  std::vector<int> chosen_;
  MultiIndex index_;
  std::vector<double> derived_;
  std::vector<double> minor_;
};
