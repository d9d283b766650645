#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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
    EXPECT_NEAR(calc_tajima_D_simulated(c.n, c.pi, c.S).d, c.d, 1e-13) << c.n;
  }
}

TEST(TajimaD, SpecialCases) {
  TajimaD t = calc_tajima_D(10, 0.0, 0);  // no segregating site
  EXPECT_EQ(t.d, 0.0);
  EXPECT_EQ(t.p, -1.0);
  // Below 4 copies pi = S / a1 and e1 = e2 = 0: D is 0/0, not a number, without P-value.
  struct Small { int n; double pi, S; };
  for (const Small& c : {Small{2, 3.0, 3}, Small{3, 4.0 / 3, 2}, Small{3, 0.0, 0}}) {
    t = calc_tajima_D(c.n, c.pi, c.S);
    EXPECT_TRUE(std::isnan(t.d)) << c.n << " " << c.S;
    EXPECT_EQ(t.p, -1.0) << c.n;
  }
  t = calc_tajima_D(5, 4 / (25.0 / 12), 4);  // pi = S / a1
  EXPECT_EQ(t.d, 0.0);
  ASSERT_TRUE(t.p);
  EXPECT_GT(*t.p, 0.9);
  t = calc_tajima_D_simulated(10, 0.0, 0);
  EXPECT_EQ(t.d, 0.0);
  EXPECT_EQ(t.p, -1.0);
  EXPECT_FALSE(calc_tajima_D_simulated(10, 1.2, 6).p);  // a simulated D leaves the P-value
}

TEST(TajimaD, SimulatedSamplesTakeTheConstantsOfTheObservedOne) {
  // A replicate's D is the observed formula's to the bit, with the same harmonic sums: of a
  // small and of the largest simulated sample, and beyond 2^20 copies where the sums take
  // their expansions (summed term by term a2 would be some 4e-14 off).
  struct Case { std::int64_t n; double S, pi; };
  const Case cases[] = {{10, 6, 1.2}, {4999, 40, 3.5}, {(std::int64_t{1} << 20) + 1, 200, 9.0}};
  for (const Case& c : cases) EXPECT_EQ(calc_tajima_D_simulated(c.n, c.pi, c.S).d, calc_tajima_D(c.n, c.pi, c.S).d) << c.n;
}

TEST(TajimaD, BetaApproximationPValue) {
  // Two-sided P-value of D under the beta distribution on [Dmin, Dmax] with mean 0 and
  // variance 1 (Tajima 1989), the incomplete beta function summed as its power series
  // in 60-digit decimals.
  struct Case { int n; double S, pi, d, p; };
  const Case cases[] = {
      {15, 56, 12.52380952, -1.1790437084928034, 0.25646000639137839},  // normal approx.: 0.2384
      {20, 30, 3.2, -2.4363619719297227, 0.00074891395080420049},        // large negative D
      {10, 6, 3.1, 1.9097752577438762, 0.060770046263691507},            // positive D
      {10, 6, 6 / 2.8289682539682539683, 0.0, 0.96735656969609918},      // D = 0
  };
  for (const Case& c : cases) {
    const TajimaD t = calc_tajima_D(c.n, c.pi, c.S);
    EXPECT_NEAR(t.d, c.d, 1e-9) << c.n;
    ASSERT_TRUE(t.p);
    EXPECT_NEAR(*t.p, c.p, 1e-9 * c.p) << c.n;
  }
  EXPECT_EQ(tajima_beta_p_value(3, 0.0), -1.0);  // n = 3: D is always 0
  EXPECT_EQ(tajima_beta_p_value(10, 5.0), 0.0);  // beyond Dmax
}
