#pragma once

#include <vector>

// One sample's part of a locus: its number of gene copies, its gene diversity at the
// locus and the frequency of each allele of the locus in it (one entry per allele of
// the locus, in the locus's order).
struct SampleAtLocus {
  double size = 0.0;
  double diversity = 0.0;
  std::vector<double> freqs;
};

// Heterozygosities of one locus over the samples arranged in groups.
struct LocusHeterozygosities {
  // The sample-size weighted mean of the samples' gene diversities.
  double within_samples = 0.0;
  // The sample-size weighted mean of the unbiased gene diversity of each group's
  // pooled allele frequencies (not a number for a group of one gene copy).
  double within_groups = 0.0;
};

// Both values over `groups`, a locus of `num_alleles` alleles; both are 0 when the
// samples hold no gene copy. The pooled frequency of each allele in each group is
// written to `pooled` (pooled[g][a]) for the caller to keep.
LocusHeterozygosities locus_heterozygosities(const std::vector<std::vector<SampleAtLocus>>& groups,
                                             std::size_t num_alleles, std::vector<std::vector<double>>& pooled);
