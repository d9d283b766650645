#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "amova/amova_ssd.h"
#include "comparisons/pair_permutation.h"
#include "core/ran3.h"
#include "core/tri_mat.h"

namespace {

void seed(long s) {
  long v = -s;
  ran3(&v);
}

TEST(PairPermutation, PlanRunsBlocksOfBatchMeans) {
  struct Case {
    long requested;
    int blocks;
    long per_block;
    long total;
  };
  const Case cases[] = {{100, 10, 11, 110}, {1000, 31, 33, 1023}, {1, 1, 2, 2},
                        {3, 1, 4, 4},       {0, 1, 2, 2},         {-7, 1, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    const PairPermutationPlan p = plan_pair_permutations(c.requested);
    EXPECT_EQ(p.blocks, c.blocks);
    EXPECT_EQ(p.per_block, c.per_block);
    EXPECT_EQ(p.total(), c.total);
  }
}

// How often each original entry ends in the second sample (positions first .. N - 1).
std::vector<double> second_sample_rates(int n, int first, bool individuals, int draws) {
  std::vector<double> rate(static_cast<std::size_t>(n));
  seed(4242);
  for (int d = 0; d < draws; ++d) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
    if (individuals)
      shuffle_pair_individuals(v, first);
    else
      shuffle_pair_gene_copies(v, first);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    if (individuals)
      for (int t = 0; t < n / 2; ++t) {
        EXPECT_EQ(v[static_cast<std::size_t>(2 * t)] / 2, v[static_cast<std::size_t>(2 * t + 1)] / 2);
      }
    for (int q = first; q < n; ++q) rate[static_cast<std::size_t>(v[static_cast<std::size_t>(q)])] += 1.0 / draws;
  }
  return rate;
}

TEST(PairPermutation, EveryCopyIsEquallyLikelyToMove) {
  // Three copies and one: each of the four copies lands in the one-copy sample with
  // probability 1/4, the first sample's copies included.
  for (double r : second_sample_rates(4, 3, false, 20000)) EXPECT_NEAR(r, 0.25, 0.015);
  // Two and five: each copy with probability 5/7.
  for (double r : second_sample_rates(7, 2, false, 20000)) EXPECT_NEAR(r, 5.0 / 7.0, 0.015);
}

TEST(PairPermutation, IndividualsMoveWhole) {
  // Three individuals and one: each individual reaches the second sample with 1/4.
  for (double r : second_sample_rates(8, 6, true, 20000)) EXPECT_NEAR(r, 0.25, 0.015);
}

// Sums of the pair from the current vector over distances |k - l|.
struct ChainEvaluator {
  int first;
  TriMat d{3};
  ChainEvaluator(int f) : first(f) {
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < k; ++l) d(k, l) = k - l;
  }
  PairSums operator()(std::span<const int> v) {
    std::vector<double> ci(3), cj(3);
    std::vector<int> pi(3), pj(3);
    int ni = 0, nj = 0;
    count_slice(v.subspan(0, static_cast<std::size_t>(first)), ci, pi, ni);
    count_slice(v.subspan(static_cast<std::size_t>(first)), cj, pj, nj);
    pi.resize(static_cast<std::size_t>(ni));
    pj.resize(static_cast<std::size_t>(nj));
    return {static_cast<double>(first), static_cast<double>(v.size()) - first, within_pop_ssd(ci, pi, d),
            within_pop_ssd(cj, pj, d), between_pop_ssd(ci, pi, cj, pj, d)};
  }
};

PairObserved observed_of(std::span<const int> v, int first) {
  ChainEvaluator e(first);
  const PairSums s = e(v);
  PairObserved o;
  o.va = pairwise_fst(s).va;
  o.pi_xy = pi_between(s.between, s.size_i, s.size_j);
  o.corrected = o.pi_xy - (pi_within(s.within_i, s.size_i) + pi_within(s.within_j, s.size_j)) / 2;
  return o;
}

TEST(PairPermutation, SecondSampleOfOneCopyGetsItsExactProbability) {
  // Three copies of haplotype 0 against one of haplotype 2: only the observed
  // arrangement (the lone 2 in the second sample) reaches the observed Va, which a
  // uniform reassignment draws with probability 1/4.
  std::vector<int> v = {0, 0, 0, 2};
  const PairObserved o = observed_of(v, 3);
  PairTestOutcome out;
  seed(99);
  const PairPermutationPlan plan = plan_pair_permutations(1000);
  ASSERT_TRUE(run_pair_permutation_test(v, 3, false, plan, o, ChainEvaluator(3), [] { return true; }, out));
  EXPECT_NEAR(out.p_fst, 0.25, 0.05);
  EXPECT_NEAR(out.p_pi_xy, 0.25, 0.05);
  EXPECT_GT(out.sd_fst, 0.0);
  EXPECT_LT(out.sd_fst, 0.05);
}

TEST(PairPermutation, TiesCountAndNoHitGivesZero) {
  // Every permutation of identical copies ties with the observed values.
  std::vector<int> same = {1, 1, 1, 1, 1};
  PairTestOutcome out;
  const PairPermutationPlan plan = plan_pair_permutations(100);
  seed(7);
  ASSERT_TRUE(run_pair_permutation_test(same, 2, false, plan, observed_of(same, 2), ChainEvaluator(2),
                                        [] { return true; }, out));
  EXPECT_DOUBLE_EQ(out.p_fst, 110.0 / 111.0);
  EXPECT_EQ(out.p_pi_xy, 1.0);
  EXPECT_EQ(out.p_corrected, 1.0);
  // Every block hit at the same rate 1 gives the batch-means deviation
  // sqrt(10 (1 - 110/111)^2 / 90).
  EXPECT_NEAR(out.sd_fst, std::sqrt(10.0 * std::pow(1.0 - 110.0 / 111.0, 2) / 90.0), 1e-15);

  // An observed value no permutation reaches.
  PairObserved unreachable{1e9, 1e9, 1e9};
  seed(7);
  ASSERT_TRUE(run_pair_permutation_test(same, 2, false, plan, unreachable, ChainEvaluator(2), [] { return true; },
                                        out));
  EXPECT_EQ(out.p_fst, 0.0);
  EXPECT_EQ(out.sd_fst, 0.0);
  EXPECT_EQ(out.p_pi_xy, 0.0);
}

TEST(PairPermutation, PValuesFromCounts) {
  // k = 2 blocks of m = 3 (R = 4): hits 3 and 1 give rates 1 and 1/3; P = 4 / 7;
  // s.d. = sqrt(((1 - 4/7)^2 + (1/3 - 4/7)^2) / 2).
  const PairPermutationPlan plan = plan_pair_permutations(4);
  ASSERT_EQ(plan.total(), 6);
  PairTestCounts c;
  c.fst = 4;
  c.pi_xy = 3;
  c.corrected = 6;
  c.block_hits = {3.0, 1.0};
  const PairTestOutcome out = pair_test_p_values(c, plan);
  EXPECT_DOUBLE_EQ(out.p_fst, 4.0 / 7.0);
  EXPECT_DOUBLE_EQ(out.sd_fst, std::sqrt((std::pow(1.0 - 4.0 / 7.0, 2) + std::pow(1.0 / 3.0 - 4.0 / 7.0, 2)) / 2.0));
  EXPECT_DOUBLE_EQ(out.p_pi_xy, 0.5);
  EXPECT_DOUBLE_EQ(out.p_corrected, 1.0);
  // One block: no deviation.
  PairTestCounts one;
  one.fst = 2;
  one.block_hits = {2.0};
  EXPECT_EQ(pair_test_p_values(one, plan_pair_permutations(3)).sd_fst, 0.0);
}

TEST(PairPermutation, StopEndsTheTestAtAProgressPoint) {
  std::vector<int> v = {0, 1, 2, 0, 1};
  PairTestOutcome out;
  out.p_fst = -1.0;
  int calls = 0;
  const auto stop_second = [&] { return ++calls < 2; };
  EXPECT_FALSE(run_pair_permutation_test(v, 2, false, plan_pair_permutations(1000), observed_of(v, 2), ChainEvaluator(2),
                                         stop_second, out));
  EXPECT_EQ(calls, 2);  // at permutations 0 and 100
  EXPECT_EQ(out.p_fst, -1.0);
  calls = 0;
  EXPECT_TRUE(run_pair_permutation_test(v, 2, false, plan_pair_permutations(100), observed_of(v, 2), ChainEvaluator(2),
                                        [&] { return ++calls > 0; }, out));
  EXPECT_EQ(calls, 2);  // 110 permutations: 0 and 100
}

}  // namespace
