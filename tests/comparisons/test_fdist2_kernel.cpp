#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "comparisons/fdist2_kernel.h"

namespace {

my_vector<double> vec(const std::vector<double>& v) {
  my_vector<double> out;
  for (double x : v) out.add(x);
  return out;
}

// n simulated loci, all of heterozygosity h, with FST values at the midpoints of
// n equal cells of [lo, hi]: a uniform distribution once smoothed.
struct SimulatedLoci {
  my_vector<double> H;
  my_vector<double> F;
};

SimulatedLoci uniform_loci(int n, double h, double lo, double hi) {
  SimulatedLoci s;
  for (int i = 0; i < n; ++i) {
    s.H.add(h);
    s.F.add(lo + (i + 0.5) * (hi - lo) / n);
  }
  return s;
}

// Inverse of the standard normal distribution function, by bisection.
double normal_quantile(double p) {
  double lo = -10;
  double hi = 10;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

const my_vector<double> kTableProbabilities = vec({0.01, 0.05, 0.10, 0.50, 0.90, 0.95, 0.99});
constexpr double kGridStep = 1.1 / 400;

}  // namespace

// FST uniform on [0.2, 0.6], smoothed by a Gaussian of s.d. 0.0125. Away from
// the ends the smoothed distribution function is still (x - 0.2)/0.4; near them
// the tails were integrated independently (P(F < 0.19) = 0.0037565,
// P(F > 0.59) = 0.0287565).
TEST(KernelPValue, TailsOfAUniformNullDistribution) {
  const SimulatedLoci s = uniform_loci(4000, 0.3, 0.2, 0.6);
  struct Case {
    double fobs;
    double p;
    double quantile;
  };
  const std::vector<Case> cases{
      {0.5, 0.25, 0.25},               // upper tail
      {0.3, 0.25, 0.75},               // upper mass above one half: its complement
      {0.59, 0.0287565, 0.0287565},    // small upper tail
      {0.19, 0.0037565, 1 - 0.0037565},  // below 95% of the mass: the lower tail
  };
  for (const Case& c : cases) {
    double quantile = -1;
    EXPECT_NEAR(FDist2_kernel_pvalue(c.fobs, s.H, s.F, 0.025, 0.3, 0.04, 200, quantile), c.p, 2e-4) << c.fobs;
    EXPECT_NEAR(quantile, c.quantile, 2e-4) << c.fobs;
  }
}

TEST(KernelPValue, NothingNearOrNoWidthGivesZero) {
  const SimulatedLoci s = uniform_loci(100, 0.3, 0.2, 0.6);
  double quantile = -1;
  // No simulated locus within 0.04 of 0.5.
  EXPECT_EQ(FDist2_kernel_pvalue(0.4, s.H, s.F, 0.025, 0.5, 0.04, 200, quantile), 0.0);
  EXPECT_EQ(quantile, 0.0);
  // Fobs = 1: the upper cells have no width.
  EXPECT_EQ(FDist2_kernel_pvalue(1.0, s.H, s.F, 0.025, 0.3, 0.04, 200, quantile), 0.0);
}

TEST(KernelPValue, LociAreWeightedByTheirDistanceInHeterozygosity) {
  // Loci at H 0.30 (FST 0.1) and H 0.33 (FST 0.9): weights 0.75/0.04 and
  // 0.75 (1 - 0.5625)/0.04, so the mass above 0.5 is 0.4375/1.4375.
  const my_vector<double> H = vec({0.30, 0.33, 0.50});
  const my_vector<double> F = vec({0.1, 0.9, 0.9});
  double quantile = -1;
  EXPECT_NEAR(FDist2_kernel_pvalue(0.5, H, F, 0.025, 0.30, 0.04, 200, quantile), 0.4375 / 1.4375, 1e-6);
}

TEST(KernelQuantiles, QuantilesOfUniformAndNormalNullDistributions) {
  struct Case {
    const char* what;
    SimulatedLoci loci;
    std::vector<double> expected;  // for 0.05, 0.10, 0.50, 0.90, 0.95, 0.99
  };
  // Uniform FST on [0.2, 0.6]: the quantiles of its smoothed distribution were
  // found by bisection on the integrated distribution function (independent
  // script). Normal FST of mean 0.4, s.d. 0.05: smoothed, s.d. sqrt(0.05^2 + 0.0125^2).
  SimulatedLoci normal;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    normal.H.add(0.3);
    normal.F.add(0.4 + 0.05 * normal_quantile((i + 0.5) / n));
  }
  const double sd = std::sqrt(0.05 * 0.05 + 0.0125 * 0.0125);
  std::vector<double> normal_expected;
  for (double p : {0.05, 0.10, 0.50, 0.90, 0.95, 0.99}) normal_expected.push_back(0.4 + sd * normal_quantile(p));
  const std::vector<Case> cases{
      {"uniform", uniform_loci(n, 0.3, 0.2, 0.6), {0.219692, 0.239998, 0.4, 0.560002, 0.580308, 0.602116}},
      {"normal", normal, normal_expected},
  };
  for (const Case& c : cases) {
    my_vector<double> out;
    EXPECT_EQ(FDist2_kernel_quantiles(c.loci.H, c.loci.F, 0.025, 0.3, 0.04, 400, kTableProbabilities, out), 1);
    ASSERT_EQ(out.count(), 7);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(out[static_cast<long>(i) + 1], c.expected[i], kGridStep) << c.what << " " << i;
    }
  }
}

TEST(KernelQuantiles, UnreachedAndEmptyDistributions) {
  // FST far above the grid: no density on it at all, as with no locus near.
  const SimulatedLoci high = uniform_loci(50, 0.3, 5.0, 6.0);
  my_vector<double> out;
  FDist2_kernel_quantiles(high.H, high.F, 0.025, 0.3, 0.04, 400, kTableProbabilities, out);
  ASSERT_EQ(out.count(), 7);
  for (long i = 0; i < 7; ++i) EXPECT_EQ(out[i], 0.0);
  // All mass above 0.9 of a grid that ends at 1.0 except a sliver: the high
  // probabilities stay unreached.
  const SimulatedLoci edge = uniform_loci(400, 0.3, 0.99, 1.5);
  my_vector<double> part;
  FDist2_kernel_quantiles(edge.H, edge.F, 0.025, 0.3, 0.04, 400, kTableProbabilities, part);
  ASSERT_EQ(part.count(), 7);
  EXPECT_LT(part[0], 1.0);
  EXPECT_EQ(part[6], 2.0);
  // No simulated locus near the heterozygosity: zeros.
  my_vector<double> none;
  FDist2_kernel_quantiles(high.H, high.F, 0.025, 0.8, 0.04, 400, kTableProbabilities, none);
  ASSERT_EQ(none.count(), 7);
  for (long i = 0; i < 7; ++i) EXPECT_EQ(none[i], 0.0);
}
