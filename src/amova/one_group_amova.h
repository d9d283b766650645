#pragma once

#include <optional>
#include <span>
#include <vector>

// Variance components of several populations of gene copies forming one group.
struct OneGroupAmova {
  int df_a = 0;      // among populations: P - 1
  int df_w = 0;      // within populations: N - P
  int df_total = 0;  // N - 1
  double ssd_ap = 0.0;
  double ssd_wp = 0.0;
  double ssd_t = 0.0;
  double msd_ap = 0.0;
  double n = 0.0;   // n coefficient
  double va = 0.0;
  double vb = 0.0;  // the within-populations mean square
  double vt = 0.0;  // Va + Vb; 1e-18 when that sum is 0
  double fst = 0.0;  // not computed (not a number) when Va + Vb is 0 or less
  std::vector<double> pop_fst;  // one per population when asked for (else 0), not computed with FST
};

// The estimates from the populations' within sums S_p (over their unordered pairs of
// gene copies), their sizes n_p and the sum over all unordered pairs of gene copies
// (`pair_sum`: the within sums and the cross sums of every two populations). N is the
// sum of the sizes: the sums count gene copies, so N must count them too. Empty when the structure cannot carry the analysis: a
// population without gene copies, one population, or as many populations as copies.
std::optional<OneGroupAmova> estimate_one_group_amova(std::span<const double> within_sums,
                                                      std::span<const double> sizes,
                                                      double pair_sum,
                                                      bool pop_specific_fst);

// The permutation statistic: Va of data with the same total sum of squares and the
// within-populations sum `ssd_within`.
double permuted_va(const OneGroupAmova& observed, double ssd_within);
