#pragma once

#include <functional>
#include <span>
#include <vector>

// Haplotypes at distance 0 of each other are the same haplotype: merging them
// gives the list of real haplotypes that the neutrality tests use.

enum class MergeOutcome { merged, matrix_too_small, size_mismatch };

struct MergedHaplotypes {
  MergeOutcome outcome = MergeOutcome::merged;
  std::vector<double> counts;  // one per group, in order of creation
};

// Walks the haplotypes in list order; each joins the group of the first earlier
// haplotype at distance exactly 0, or starts a new group. `matrix_size` is the
// smaller dimension of the distance matrix; the summed counts must equal n.
MergedHaplotypes merge_identical_haplotypes(std::span<const int> counts,
                                            const std::function<double(int, int)>& distance,
                                            int matrix_size, double n);
