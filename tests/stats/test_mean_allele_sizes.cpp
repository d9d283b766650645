#include <gtest/gtest.h>

#include <vector>

#include "stats/mean_allele_sizes.h"
#include "stats/merge_haplotypes.h"

TEST(MeanAlleleSizes, WeightedMeanOfRepeatNumbers) {
  const std::vector<WeightedAllele> a{{"10", 3}, {"12", 1}, {"?", 5}};
  EXPECT_EQ(mean_allele_size(a, '?'), 10.5);
  const std::vector<WeightedAllele> missing{{"?", 2}, {"?", 1}};
  EXPECT_EQ(mean_allele_size(missing, '?'), 0.0);
  EXPECT_EQ(mean_allele_size({}, '?'), 0.0);
  // "abc" has size 0 but still weighs.
  const std::vector<WeightedAllele> text{{"abc", 1}, {"9.6", 1}};
  EXPECT_EQ(mean_allele_size(text, '?'), 5.0);
}

TEST(MeanAlleleSizes, SizeOfAName) {
  EXPECT_EQ(allele_size("9.6"), 10);
  EXPECT_EQ(allele_size("9.4"), 9);
  EXPECT_EQ(allele_size("abc"), 0);
  EXPECT_EQ(allele_size("1e300"), 2147483647);
  EXPECT_EQ(allele_size("-1e300"), -2147483647 - 1);
}

TEST(MergeHaplotypes, HaplotypesAtDistanceZeroJoinTheFirstGroup) {
  // Haplotypes 0 and 2 are the same, 3 equals 2 (and so 0), 1 stands alone.
  const double d[4][4] = {{0, 1, 0, 2}, {1, 0, 1, 1}, {0, 1, 0, 0}, {2, 1, 0, 0}};
  const std::vector<int> counts{2, 3, 1, 4};
  auto dist = [&](int i, int j) { return d[i][j]; };
  MergedHaplotypes m = merge_identical_haplotypes(counts, dist, 4, 10);
  EXPECT_EQ(m.outcome, MergeOutcome::merged);
  EXPECT_EQ(m.counts, (std::vector<double>{7, 3}));
  m = merge_identical_haplotypes(counts, dist, 4, 11);
  EXPECT_EQ(m.outcome, MergeOutcome::size_mismatch);
  m = merge_identical_haplotypes(counts, dist, 3, 10);
  EXPECT_EQ(m.outcome, MergeOutcome::matrix_too_small);
}
