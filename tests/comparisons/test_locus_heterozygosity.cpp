#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "comparisons/locus_heterozygosity.h"

namespace {

// Two samples of 10 and 30 gene copies with gene diversities 0.2 and 0.6 and allele
// frequencies (0.5, 0.5) and (0.1, 0.9). By hand: HWP = (10 x 0.2 + 30 x 0.6) / 40 =
// 0.5. One group: pooled p = (0.2, 0.8), HG = (40/39)(1 - 0.04 - 0.64). Two groups:
// HG = (10 (10/9) 0.5 + 30 (30/29)(1 - 0.01 - 0.81)) / 40.
TEST(LocusHeterozygosities, SampleSizeWeightedMeansWithinSamplesAndPooledGroups) {
  const SampleAtLocus s1{10.0, 0.2, {0.5, 0.5}};
  const SampleAtLocus s2{30.0, 0.6, {0.1, 0.9}};
  struct Case {
    std::vector<std::vector<SampleAtLocus>> groups;
    double hg;
  };
  const Case cases[] = {
      {{{s1, s2}}, 0.3282051282051282},
      {{{s1}, {s2}}, 0.27854406130268194},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<double>> pooled;
    const LocusHeterozygosities h = locus_heterozygosities(c.groups, 2, pooled);
    EXPECT_DOUBLE_EQ(h.within_samples, 0.5);
    EXPECT_NEAR(h.within_groups, c.hg, 1e-14);
    ASSERT_EQ(pooled.size(), c.groups.size());
  }
  std::vector<std::vector<double>> pooled;
  locus_heterozygosities({{s1, s2}}, 2, pooled);
  EXPECT_NEAR(pooled[0][0], 0.2, 1e-15);
  EXPECT_NEAR(pooled[0][1], 0.8, 1e-15);
}

// Without alleles the sum of squared frequencies is 0: HG = sum of Ng^2/(Ng - 1) over
// the groups, divided by N; HWP is still the weighted mean. No gene copy at all gives
// 0 for both; a group of one gene copy leaves HG undefined and HWP as it is.
TEST(LocusHeterozygosities, LocusWithoutAllelesEmptySamplesAndSingleCopyGroups) {
  std::vector<std::vector<double>> pooled;
  const LocusHeterozygosities none =
      locus_heterozygosities({{{10.0, 0.2, {}}}, {{30.0, 0.6, {}}}}, 0, pooled);
  EXPECT_DOUBLE_EQ(none.within_samples, 0.5);
  EXPECT_NEAR(none.within_groups, 1.053639846743295, 1e-14);

  const LocusHeterozygosities empty = locus_heterozygosities({{{0.0, 0.3, {1.0}}}}, 1, pooled);
  EXPECT_EQ(empty.within_samples, 0.0);
  EXPECT_EQ(empty.within_groups, 0.0);

  const LocusHeterozygosities single = locus_heterozygosities({{{1.0, 0.0, {1.0}}}, {{3.0, 0.4, {0.5}}}}, 1, pooled);
  EXPECT_DOUBLE_EQ(single.within_samples, 0.3);
  EXPECT_TRUE(std::isnan(single.within_groups));
}

}  // namespace
