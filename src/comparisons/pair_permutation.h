#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "comparisons/pairwise_fst.h"

// The permutation test of one pair of samples: gene copies (or whole individuals) are
// reassigned at random between the two samples, and the among-sample component and the
// mean pairwise differences of each reassignment are compared with the observed ones.

// R requested permutations run as k blocks of m (batch means): k = floor(sqrt(R)),
// m = R / k + 1. R below 1 counts as 1.
struct PairPermutationPlan {
  long long blocks = 1;     // k
  long long per_block = 2;  // m
  // k m, at most R + k: in unsigned 64 bits it never wraps round.
  std::uint64_t total() const { return static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(per_block); }
  // What the test of one pair holds besides the pair vector: a hit count of each block.
  std::uint64_t work_bytes() const;
};
PairPermutationPlan plan_pair_permutations(long requested);

// Uniform reassignment of the pair vector (the first sample's `first` entries, then the
// second's): a partial Fisher-Yates shuffle from the last entry down to `first`, one
// ran3 draw per entry.
void shuffle_pair_gene_copies(std::span<int> vector, int first);
// The same over individuals, the adjacent entries 2t and 2t + 1; `first` is even.
void shuffle_pair_individuals(std::span<int> vector, int first);

// What a permutation is compared with.
struct PairObserved {
  double va = 0.0;
  double pi_xy = 0.0;
  double corrected = 0.0;  // PiXY - (PiX + PiY) / 2
};

struct PairTestOutcome {
  double p_fst = 0.0;
  double sd_fst = 0.0;
  double p_pi_xy = 0.0;
  double p_corrected = 0.0;
};

// The sums of the pair as the vector holds it now.
using PairEvaluator = std::function<PairSums(std::span<const int> vector)>;
// Called at permutations 0, 100, 200, ...; false ends the test.
using KeepGoing = std::function<bool()>;
// Called with PiX, PiY and PiXY of each permutation, after its counts.
using PermutedDifferences = std::function<void(double pi_x, double pi_y, double pi_xy)>;

// Hit counters of one test; `block_hits` has one entry per block.
struct PairTestCounts {
  long fst = 0;
  long pi_xy = 0;
  long corrected = 0;
  std::vector<double> block_hits;
};

// P(FST) = hits / (k m + 1) with the standard deviation of the block hit rates;
// the PiXY P values are hits / (k m).
PairTestOutcome pair_test_p_values(const PairTestCounts& counts, const PairPermutationPlan& plan);

// Runs the k m permutations on `vector` (N entries, shuffled in place). Returns false
// when `keep_going` stopped it (the outcome is then untouched).
bool run_pair_permutation_test(std::span<int> vector, int first, bool individuals, const PairPermutationPlan& plan,
                               const PairObserved& observed, const PairEvaluator& evaluate,
                               const KeepGoing& keep_going, PairTestOutcome& outcome,
                               const PermutedDifferences& permuted = {});
