#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "amova/permutation_test.h"

namespace {

TEST(PermutationPlan, CountsSubsetsAndBins) {
  const struct {
    long long requested, subsets, per_subset, count;
    int bins;
  } cases[] = {
      {1000, 31, 33, 1023, 20},  // 31 subsets of 33; sqrt(1023) = 31.98 lowered to 20 bins
      {100, 10, 11, 110, 10},
      {10, 3, 4, 12, 3},
      {1, 1, 2, 2, 3},  // one subset; (int) sqrt(2) = 1 raised to 3 bins
      {16, 4, 5, 20, 4},
      {16000, 126, 127, 16002, 20},
  };
  for (const auto& c : cases) {
    const PermutationPlan plan = plan_permutations(c.requested);
    EXPECT_EQ(plan.subsets, c.subsets) << c.requested;
    EXPECT_EQ(plan.per_subset, c.per_subset) << c.requested;
    EXPECT_EQ(plan.count, c.count) << c.requested;
    EXPECT_EQ(plan.bins, c.bins) << c.requested;
  }
}

TEST(PermutationTally, EqualityWithinToleranceComesBeforeLarger) {
  PermutationTally t(plan_permutations(1));
  t.add(0, 1.0 + 5e-11, 1.0);  // above, but equal within 1e-10
  t.add(1, 1.0 - 5e-11, 1.0);
  EXPECT_EQ(t.equal(), 2);
  EXPECT_EQ(t.extreme(), 0);
  t.add(0, 1.0 + 2e-10, 1.0);
  t.add(1, 1.0 - 2e-10, 1.0);  // smaller: counted nowhere
  EXPECT_EQ(t.equal(), 2);
  EXPECT_EQ(t.extreme(), 1);
}

TEST(PermutationTally, LowerTailCountsTheSmallerValues) {
  PermutationTally t(plan_permutations(4), Tail::lower);
  const double permuted[] = {2.0, 1.0 + 5e-11, 0.5, 1.0 - 2e-10, 3.0, 0.0};
  for (long long i = 0; i < 6; ++i) t.add(i, permuted[i], 1.0);
  EXPECT_EQ(t.extreme(), 3);
  EXPECT_EQ(t.equal(), 1);
  EXPECT_DOUBLE_EQ(t.p_value(), 4.0 / 6);
}

TEST(PermutationTally, PValueAndItsSpreadOverInterleavedSubsets) {
  // 4 requested: 2 subsets of 3, 6 runs. Larger at 0, 2, 4 (all of subset 0), equal
  // at 1 (subset 1): P = 4/6, subset P-values 1 and 1/3, s.d. sqrt((1/9 + 1/9) / 2) = 1/3.
  const PermutationPlan plan = plan_permutations(4);
  PermutationTally t(plan);
  const double permuted[] = {2.0, 0.5, 3.0, 1.0, 2.0, 0.0};
  for (long long i = 0; i < plan.count; ++i) t.add(i, permuted[i], 1.0);
  EXPECT_EQ(t.count(), 6);
  EXPECT_EQ(t.extreme(), 3);
  EXPECT_EQ(t.equal(), 1);
  EXPECT_DOUBLE_EQ(t.p_value(), 4.0 / 6);
  EXPECT_NEAR(t.p_value_sd(), 1.0 / 3, 1e-6);  // single precision
}

TEST(PermutationTally, OneSubsetHasNoSpread) {
  PermutationTally t(plan_permutations(1));
  t.add(0, 2.0, 1.0);
  t.add(1, 0.0, 1.0);
  EXPECT_DOUBLE_EQ(t.p_value(), 0.5);
  EXPECT_EQ(t.p_value_sd(), 0.0);
}

// A statistic that was not computed has no P-value, whatever the permuted values.
TEST(PermutationTally, AnObservedValueNotComputedHasNoPValue) {
  PermutationTally tally(plan_permutations(4));
  for (long long i = 0; i < tally.count(); ++i) tally.add(i, 0.5, std::nan(""));
  EXPECT_TRUE(std::isnan(tally.p_value()));
  EXPECT_TRUE(std::isnan(tally.p_value_sd()));
}

TEST(NullHistogram, ClassesFromSmallestToLargestWithAnEmptyLastBin) {
  const struct {
    std::vector<double> sorted;
    int bins;
    std::vector<long long> counts;
    std::vector<double> midpoints;
  } cases[] = {
      // step (5 - 1) / 1 = 4: bounds 1, 5, 9; the largest value opens the second class.
      {{1, 2, 2, 3, 5}, 3, {4, 1, 0}, {3, 7, 11}},
      // step 1: bounds 0, 1, 2, 3.
      {{0, 0.5, 1, 1.5, 2}, 4, {2, 2, 1, 0}, {0.5, 1.5, 2.5, 3.5}},
      // No spread: every bound is the value and no class holds it.
      {{-2, -2, -2}, 3, {0, 0, 0}, {-2, -2, -2}},
  };
  for (const auto& c : cases) {
    const NullHistogram h = build_histogram(c.sorted, c.bins);
    EXPECT_EQ(h.counts, c.counts);
    for (std::size_t j = 0; j < c.midpoints.size(); ++j) EXPECT_DOUBLE_EQ(h.midpoint(j), c.midpoints[j]) << j;
  }
}

TEST(NullHistogram, BoundsAreSinglePrecision) {
  // Bounds 0.1f, 0.3f, 0.5f: 0.1 rounds up in single precision, so the smallest value
  // lies below the lowest bound and falls in no class, and 0.3 falls below 0.3f.
  const NullHistogram h = build_histogram(std::vector<double>{0.1, 0.2, 0.3}, 3);
  EXPECT_EQ(h.bounds[0], 0.1f);
  EXPECT_EQ(h.counts, (std::vector<long long>{2, 0, 0}));
}

}  // namespace
