#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "comparisons/mantel_statistics.h"

namespace {

// Six pairs of a 4 x 4 example: X1 = 1..6, Y = 0.2 0.1 0.4 0.3 0.6 0.5, whose sums of
// squares (17.5, 0.175) and of products (1.45) are worked out by hand.
TEST(MantelStatistics, TwoMatricesFollowTheHandComputedSums) {
  MantelResults r;
  r.Y = {0.35, 0.175};
  r.X1 = {3.5, 17.5};
  r.SP_Y_X1 = 1.45;
  two_matrix_statistics(r);
  EXPECT_NEAR(r.bY1, 1.45 / 17.5, 1e-12);
  EXPECT_NEAR(r.rY1, 1.45 / 1.75, 1e-12);  // sqrt(0.175 * 17.5) = 1.75
  EXPECT_NEAR(r.determination_X1, r.rY1, 1e-12);
  EXPECT_NEAR(r.determination_total, 0.686530612244898, 1e-12);
  EXPECT_NEAR(r.unexplained, 1.0 - 0.686530612244898, 1e-12);
}

// With unit sums of squares the correlations are the sums of products; the multiple
// determination is checked against (rY1^2 + rY2^2 - 2 rY1 rY2 r12) / (1 - r12^2).
TEST(MantelStatistics, ThreeMatricesGivePartialCorrelationsAndDetermination) {
  MantelResults r;
  r.Y = {0.0, 1.0};
  r.X1 = {0.0, 1.0};
  r.X2 = {0.0, 1.0};
  r.SP_Y_X1 = 0.5;
  r.SP_Y_X2 = 0.3;
  r.SP_X1_X2 = 0.2;
  three_matrix_statistics(r);
  EXPECT_DOUBLE_EQ(r.rY1, 0.5);
  EXPECT_DOUBLE_EQ(r.rY2, 0.3);
  EXPECT_DOUBLE_EQ(r.r12, 0.2);
  EXPECT_NEAR(r.rY1_2, 0.44 / std::sqrt(0.96 * 0.91), 1e-12);
  EXPECT_NEAR(r.rY2_1, 0.2 / std::sqrt(0.75 * 0.96), 1e-12);
  EXPECT_NEAR(r.bY1_2, 0.44 / 0.96, 1e-12);
  EXPECT_NEAR(r.bY2_1, 0.2 / 0.96, 1e-12);
  EXPECT_NEAR(r.determination_X1, 0.44 / 0.96, 1e-12);
  EXPECT_NEAR(r.determination_X2, 0.2 / 0.96, 1e-12);
  EXPECT_NEAR(r.determination_total, 0.28 / 0.96, 1e-12);
  EXPECT_NEAR(r.unexplained, 1.0 - 0.28 / 0.96, 1e-12);
}

// The 4 x 4 example with X2 = 2 1 1 3 2 4: partial regression coefficients checked
// against the normal equations of the two-variable regression.
TEST(MantelStatistics, PartialRegressionMatchesTheNormalEquations) {
  MantelResults r;
  r.Y = {0.35, 0.175};
  r.X1 = {3.5, 17.5};
  r.X2 = {13.0 / 6.0, 41.0 / 6.0};
  r.SP_Y_X1 = 1.45;
  r.SP_Y_X2 = 0.45;
  r.SP_X1_X2 = 7.5;
  three_matrix_statistics(r);
  const double det = 17.5 * 41.0 / 6.0 - 7.5 * 7.5;
  EXPECT_NEAR(r.bY1_2, (1.45 * 41.0 / 6.0 - 7.5 * 0.45) / det, 1e-12);
  EXPECT_NEAR(r.bY2_1, (17.5 * 0.45 - 7.5 * 1.45) / det, 1e-12);
  EXPECT_NEAR(r.determination_total, 0.732932, 1e-6);
}

TEST(MantelStatistics, PerfectlyCorrelatedExplanatoryMatricesKeepTheDetermination) {
  MantelResults r;
  r.determination_X1 = 0.25;
  r.determination_total = 0.5;
  r.Y = {0.0, 1.0};
  r.X1 = {0.0, 1.0};
  r.X2 = {0.0, 1.0};
  r.SP_Y_X1 = 0.5;
  r.SP_Y_X2 = 0.5;
  r.SP_X1_X2 = 1.0;
  three_matrix_statistics(r);
  EXPECT_EQ(r.determination_X1, 0.25);
  EXPECT_EQ(r.determination_X2, 0.0);
  EXPECT_EQ(r.determination_total, 0.5);
  EXPECT_EQ(r.unexplained, 0.0);
}

TEST(MantelStatistics, LargestZOfAnyArrangement) {
  // Pairs Y (1, 2, 3): mean 2, SS 2, sum of squares 14; X (0, 1, 1): mean 2/3, SS 2/3,
  // sum of squares 2. By Cauchy-Schwarz no arrangement gives |Z| above sqrt(14 x 2).
  EXPECT_NEAR(z_bound({2.0, 2.0}, {2.0 / 3.0, 2.0 / 3.0}, 3), std::sqrt(28.0), 1e-12);
}

TEST(MantelStatistics, RandomValuesAreCountedAgainstTheObservedOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RandomCounts c;
  c.add(2.0, 1.0, 4.0);  // smaller
  c.add(2.0, 3.0, 4.0);  // larger
  c.add(2.0, 2.0, 4.0);  // equal
  c.add(2.0, nan, 4.0);  // no order: equal
  c.add(nan, 1.0, 4.0);  // equal
  EXPECT_EQ(c.smaller, 1);
  EXPECT_EQ(c.larger, 1);
  EXPECT_EQ(c.equal, 3);
  EXPECT_DOUBLE_EQ(c.p_value(5), 0.8);

  // The same sum in another order differs by rounding: 0.1 + 0.2 is 0.30000000000000004,
  // and (0.1 + 0.2) - 0.3 is not 0.1 + (0.2 - 0.3). Differences beyond 1e-10 of the bound
  // still count, also near an observed value of 0.
  struct Case {
    double observed, random, bound;
    int smaller, equal, larger;
  };
  const Case cases[] = {
      {0.1 + 0.2, 0.3, 1.0, 0, 1, 0},
      {0.3, 0.1 + 0.2, 1.0, 0, 1, 0},
      {(0.1 + 0.2) - 0.3, 0.1 + (0.2 - 0.3), 1.0, 0, 1, 0},
      {1e6 * (0.1 + 0.2), 1e6 * 0.3, 1e6, 0, 1, 0},
      {2.0, 2.0 + 1e-9, 2.0, 0, 0, 1},
      {0.0, -2e-10, 1.0, 1, 0, 0},
      {1e6, 1e6 - 1e-3, 1e6, 1, 0, 0},
  };
  for (const Case& k : cases) {
    RandomCounts one;
    one.add(k.observed, k.random, k.bound);
    EXPECT_EQ(one.smaller, k.smaller) << k.observed << " " << k.random;
    EXPECT_EQ(one.equal, k.equal) << k.observed << " " << k.random;
    EXPECT_EQ(one.larger, k.larger) << k.observed << " " << k.random;
  }

  // The observed arrangement is not counted: all below gives 0, none below gives 1.
  RandomCounts all_below;
  RandomCounts none_below;
  for (int k = 0; k < 4; ++k) {
    all_below.add(10.0, k, 10.0);
    none_below.add(-1.0, k, 10.0);
  }
  EXPECT_EQ(all_below.p_value(4), 0.0);
  EXPECT_EQ(none_below.p_value(4), 1.0);
}

}  // namespace
