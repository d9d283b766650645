#include <gtest/gtest.h>

#include "stats/tajima_d.h"

TEST(TajimaD, PublishedFormula) {
  // D = (pi - S/a1) / sqrt(e1 S + e2 S (S - 1)) with Tajima's (1989) constants,
  // worked out in exact arithmetic.
  struct Case { int n; double S, pi, d; };
  const Case cases[] = {{5, 4, 2.0, 0.273449766455879012},
                        {10, 6, 1.2, -1.796308904445636209},
                        {10, 3, 3.5, 8.276764486123330007}};
  for (const Case& c : cases) {
    const TajimaD t = calc_tajima_D(c.n, c.pi, c.S);
    EXPECT_NEAR(t.d, c.d, 1e-13) << c.n;
    EXPECT_FALSE(t.p_not_computed);
    EXPECT_NEAR(calc_tajima_D_simulated(c.n, c.pi, c.S).d, c.d, 1e-13) << c.n;
  }
}

TEST(TajimaD, SpecialCases) {
  TajimaD t = calc_tajima_D(10, 0.0, 0);  // no segregating site
  EXPECT_EQ(t.d, 0.0);
  EXPECT_TRUE(t.p_not_computed);
  t = calc_tajima_D(2, 3.0, 3);  // n = 2: e1 = e2 = 0
  EXPECT_EQ(t.d, 0.0);
  EXPECT_TRUE(t.p_not_computed);
  t = calc_tajima_D(5, 4 / (25.0 / 12), 4);  // pi = S / a1
  EXPECT_EQ(t.d, 0.0);
  EXPECT_FALSE(t.p_not_computed);
  t = calc_tajima_D_simulated(10, 0.0, 0);
  EXPECT_EQ(t.d, 0.0);
  EXPECT_TRUE(t.p_not_computed);
}
