/*
 * Tests one pair of samples by reshuffling its pair vector in place and counting how often a
 * reassignment reaches the observed statistics. The plan fixes the number of runs and blocks; the
 * run loop shuffles, has the caller's evaluator sum the vector, and updates the counters. Only a
 * completed loop turns the counters into P values. Each shuffle starts from the previous
 * arrangement, so the observed order is not restored.
 */
#include "comparisons/pair_permutation.h"

#include <cmath>
#include <utility>

#include "core/memory_plan.h"
#include "core/ran3.h"

PairPermutationPlan plan_pair_permutations(long requested) {
  const long r = requested < 1 ? 1 : requested;
  PairPermutationPlan plan;
  plan.blocks = static_cast<long long>(std::sqrt(static_cast<double>(r)));
  // The + 1 makes k m exceed R even after the division truncates: R = 10 gives k = 3, m = 4 and 12
  // runs.
  plan.per_block = r / plan.blocks + 1;
  return plan;
}

std::uint64_t PairPermutationPlan::work_bytes() const {
  return bytes_of(static_cast<std::uint64_t>(blocks), sizeof(double));
}

namespace {

// A uniform partner in [0, q].
int draw_partner(int q) {
  long seed = 1;
  return static_cast<int>(ran3(&seed) * (q + 1));
}

}  // namespace

void shuffle_pair_gene_copies(std::span<int> vector, int first) {
  // Stopping at `first` is enough: the second sample's slots are then drawn from all entries, and
  // what remains is the first sample, whose internal order does not matter.
  for (int q = static_cast<int>(vector.size()) - 1; q >= first; --q)
    std::swap(vector[static_cast<std::size_t>(q)], vector[static_cast<std::size_t>(draw_partner(q))]);
}

void shuffle_pair_individuals(std::span<int> vector, int first) {
  // With 8 entries and first = 4, t takes 3 and 2; partner 1 for t = 3 swaps entries 6, 7 with 2,
  // 3.
  for (int t = static_cast<int>(vector.size() / 2) - 1; t >= first / 2; --t) {
    const auto a = static_cast<std::size_t>(2 * t);
    const auto b = static_cast<std::size_t>(2 * draw_partner(t));
    std::swap(vector[a], vector[b]);
    std::swap(vector[a + 1], vector[b + 1]);
  }
}

PairTestOutcome pair_test_p_values(const PairTestCounts& c, const PairPermutationPlan& plan) {
  PairTestOutcome out;
  const double runs = static_cast<double>(plan.total());
  out.p_fst = static_cast<double>(c.fst) / (runs + 1.0);
  out.p_pi_xy = static_cast<double>(c.pi_xy) / runs;
  out.p_corrected = static_cast<double>(c.corrected) / runs;
  const long long k = plan.blocks;
  // One block has no spread and would divide by zero, so sd_fst stays 0.
  if (k >= 2) {
    double squares = 0.0;
    for (long long b = 0; b < k; ++b) {
      const double rate = c.block_hits[static_cast<std::size_t>(b)] / static_cast<double>(plan.per_block);
      squares += (rate - out.p_fst) * (rate - out.p_fst);
    }
    out.sd_fst = std::sqrt(squares / (static_cast<double>(k) * static_cast<double>(k - 1)));
  }
  return out;
}

bool run_pair_permutation_test(std::span<int> vector, int first, bool individuals, const PairPermutationPlan& plan,
                               const PairObserved& observed, const PairEvaluator& evaluate,
                               const KeepGoing& keep_going, PairTestOutcome& outcome,
                               const PermutedDifferences& permuted) {
  PairTestCounts counts;
  counts.block_hits.assign(static_cast<std::size_t>(plan.blocks), 0.0);
  const double size_i = first;
  const double size_j = static_cast<double>(vector.size()) - first;
  // Shuffling keeps both sample sizes, so these two hold for every run.
  const double weight = pairwise_weight(size_i, size_j);
  const double n_c = pairwise_nc(size_i, size_j);
  const std::uint64_t runs = plan.total();
  const auto blocks = static_cast<std::uint64_t>(plan.blocks);
  for (std::uint64_t p = 0; p < runs; ++p) {
    if (individuals)
      shuffle_pair_individuals(vector, first);
    else
      shuffle_pair_gene_copies(vector, first);
    const PairSums s = evaluate(vector);
    const double va = pairwise_va(s, weight, n_c);
    // The tolerance counts ties that differ only by rounding as hits; a NaN on either side counts
    // none.
    if (std::fabs(va - observed.va) < 1e-10 || va > observed.va) {
      ++counts.fst;
      // Runs go to the blocks in turn, so each gets exactly m of the k m.
      counts.block_hits[static_cast<std::size_t>(p % blocks)] += 1.0;
    }
    const double pi_xy = pi_between(s.between, s.size_i, s.size_j);
    if (pi_xy >= observed.pi_xy) ++counts.pi_xy;
    const double pi_x = pi_within(s.within_i, s.size_i);
    const double pi_y = pi_within(s.within_j, s.size_j);
    const double corrected = pi_xy - (pi_x + pi_y) / 2.0;
    if (corrected >= observed.corrected) ++counts.corrected;
    if (permuted) permuted(pi_x, pi_y, pi_xy);
    if (p % 100 == 0 && !keep_going()) return false;
  }
  outcome = pair_test_p_values(counts, plan);
  return true;
}
