/*
 * Splits the total sum of squares of one group into among- and within-population parts and turns
 * their mean squares into Va, Vb and FST. Sizes and degrees of freedom are checked before anything
 * divides by them. permuted_va then reuses the observed total, degrees of freedom and n, so a
 * permutation has to supply just its new within sum.
 */
#include "amova/one_group_amova.h"

#include "amova/variance_ratio.h"

std::optional<OneGroupAmova> estimate_one_group_amova(std::span<const double> within_sums,
                                                      std::span<const double> sizes,
                                                      double pair_sum,
                                                      bool pop_specific_fst) {
  const std::size_t populations = sizes.size();
  double total = 0.0;
  for (const double size : sizes) {
    // An empty population would divide by its size and leave n at 0.
    if (!(size > 0.0)) return std::nullopt;
    total += size;
  }
  OneGroupAmova r;
  r.df_a = static_cast<int>(populations) - 1;
  r.df_w = static_cast<int>(total) - static_cast<int>(populations);
  if (r.df_a <= 0 || r.df_w <= 0) return std::nullopt;
  r.df_total = static_cast<int>(total - 1.0);

  const double pairs = pair_sum;
  double squared_sizes = 0.0;
  for (std::size_t p = 0; p < populations; ++p) {
    r.ssd_wp += within_sums[p] / sizes[p];
    squared_sizes += sizes[p] * sizes[p];
  }
  r.ssd_ap = difference_ssd(pairs / total, r.ssd_wp);
  // When the among part is not a number, the total comes straight from the pair sum and stays
  // printable while Va and FST do not.
  r.ssd_t = ratio_computed(r.ssd_ap) ? r.ssd_wp + r.ssd_ap : pairs / total;
  r.msd_ap = r.ssd_ap / r.df_a;
  r.vb = r.ssd_wp / r.df_w;
  r.n = (total - squared_sizes / total) / r.df_a;
  r.va = (r.msd_ap - r.vb) / r.n;
  r.vt = r.va + r.vb;
  r.fst = variance_ratio(r.va, {r.va, r.vb});
  r.pop_fst.assign(populations, 0.0);
  if (pop_specific_fst)
    for (std::size_t p = 0; p < populations; ++p)
      r.pop_fst[p] = variance_ratio((r.msd_ap - total * (within_sums[p] / sizes[p]) / (r.df_w * sizes[p])) / r.n,
                                    {r.va, r.vb});
  if (r.vt == 0.0) r.vt = 1e-18;
  return r;
}

// Expands ((ssd_t - W) / df_a - W / df_w) / n: with df_a 1, df_w 2, n 2, ssd_t 3 and W 1 it gives
// 1 - 0.25 = 0.75.
double permuted_va(const OneGroupAmova& observed, double ssd_within) {
  const double c1 = 1.0 / (observed.df_a * observed.n);
  const double c2 = -1.0 / (observed.df_w * observed.n);
  return (observed.ssd_t - ssd_within) * c1 + ssd_within * c2;
}
