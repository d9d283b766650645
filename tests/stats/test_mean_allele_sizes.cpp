/*
 * Checks the count-weighted mean size of a locus's alleles and how a name becomes a size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats/mean_allele_sizes.h"

TEST(MeanAlleleSizes, WeightedMeanOfRepeatNumbers) {
  // The missing name's 5 copies carry no weight: (10 x 3 + 12 x 1) / 4 = 10.5.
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
  // Out-of-range sizes stop at the int limits.
  EXPECT_EQ(allele_size("1e300"), 2147483647);
  EXPECT_EQ(allele_size("-1e300"), -2147483647 - 1);
}
