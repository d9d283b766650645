/*
 * Groups haplotypes that lie at distance 0 and sums their counts per group.
 */
#include "stats/merge_haplotypes.h"

MergedHaplotypes merge_identical_haplotypes(std::span<const int> counts,
                                            const std::function<double(int, int)>& distance,
                                            int matrix_size, double n) {
  MergedHaplotypes r;
  const int h = static_cast<int>(counts.size());
  // Checked first because distance is called with indices up to h - 1.
  if (matrix_size < h) {
    r.outcome = MergeOutcome::matrix_too_small;
    return r;
  }
  std::vector<int> group_of(h, -1);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < i; ++j) {
      // The first match decides: if haplotype 2 is at 0 from both 0 and 1, which differ, it joins
      // the group of 0.
      if (distance(i, j) == 0.0) {
        group_of[i] = group_of[j];
        break;
      }
    }
    if (group_of[i] < 0) {
      group_of[i] = static_cast<int>(r.counts.size());
      r.counts.push_back(0.0);
    }
    r.counts[group_of[i]] += counts[i];
  }
  double total = 0.0;
  for (double c : r.counts) total += c;
  // The merged counts are returned even on a mismatch.
  if (static_cast<double>(static_cast<int>(total)) != n) r.outcome = MergeOutcome::size_mismatch;
  return r;
}
