#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mismatch_test_support.h"
#include "sim_test_support.h"
#include "simulation/spatial_expansion_fit.h"

using mmtest::class_arrays;
using simtest::next_draw;
using simtest::reference_draws;
using simtest::seed_ran3;

namespace {

double equilibrium(double theta, int i) { return std::pow(theta / (1 + theta), i) / (1 + theta); }

}  // namespace

TEST(SpatialExpansionModel, DistributionsSumToOneAndStartFromEquilibrium) {
  // Summed over all classes the three terms give 1/(1+M), (E+M)/(1+M) and
  // E/(1+M) with E = exp(-(1+M) tau/theta): a total of 1.
  struct Case { double theta0, theta1, tau, M; };
  const Case cases[] = {{2.0, 2.0, 5.0, 1.0}, {0.5, 6.0, 3.0, 20.0}, {3.0, 1.5, 10.0, 0.2}};
  for (const Case& c : cases) {
    double constant = 0.0, two = 0.0;
    for (int i = 0; i < 170; ++i) {
      SpatialExpansionParams p{c.theta1, c.theta1, c.tau, c.M};
      SpatialExpansionParams q{c.theta0, c.theta1, c.tau, c.M};
      constant += expected_freq(p, i);
      two += expected_freq_2theta(q, i);
    }
    EXPECT_NEAR(constant, 1.0, 1e-9);
    EXPECT_NEAR(two, 1.0, 1e-9);
  }
  // Without time since the expansion the demes hold the equilibrium
  // distribution of theta (of theta0 in the two-size model).
  for (int i = 0; i < 8; ++i) {
    SpatialExpansionParams p{3.0, 3.0, 1e-12, 4.0};
    EXPECT_NEAR(expected_freq(p, i), equilibrium(3.0, i), 1e-10);
    SpatialExpansionParams q{0.7, 5.0, 1e-12, 4.0};
    EXPECT_NEAR(expected_freq_2theta(q, i), equilibrium(0.7, i), 1e-10);
  }
}

TEST(SpatialExpansionModel, BoundsMoveTheParameters) {
  SpatialExpansionParams p{4.0, -1.0, 0.0, 0.0};
  expected_freq(p, 1);
  EXPECT_EQ(p.theta0, 0.01);
  EXPECT_EQ(p.theta1, 0.01);
  EXPECT_EQ(p.tau, 1e-5);
  EXPECT_EQ(p.M, 1e-5);
  SpatialExpansionParams q{-2.0, 3.0, -1.0, -1.0};
  expected_freq_2theta(q, 1);
  EXPECT_EQ(q.theta0, 0.01);
  EXPECT_EQ(q.theta1, 3.0);
}

TEST(SpatialExpansionFit, StartPointsComeFromThreeDrawsAndSixFixedPoints) {
  // Without iterations each search only evaluates its start point: the fit
  // keeps the one with the lowest SSD.
  std::vector<double> freq;
  SpatialExpansionParams truth{2.0, 2.0, 4.0, 3.0};
  for (int i = 0; i < 30; ++i) freq.push_back(expected_freq(truth, i));
  const auto a = class_arrays(freq);
  const double m0 = 1.0 / freq[0] - 1.0;
  double mean = 0.0;
  for (int k = 0; k < 30; ++k) mean += k * freq[static_cast<size_t>(k)];
  for (long seed : {77, 78, 79}) {
    SCOPED_TRACE(seed);
    const auto u = reference_draws(seed, 10);
    std::vector<SpatialExpansionParams> starts;
    for (int r = 0; r < 3; ++r)
      starts.push_back({5 * u[3 * r], 5 * u[3 * r], mean * (0.5 + 1.5 * u[3 * r + 1]), m0 * (0.5 + 1.5 * u[3 * r + 2])});
    for (double share : {0.5, 1.0, 2.0}) starts.push_back({0.1, 0.1, mean * share, m0});
    const double half = 0.5 * mean + 0.1;
    starts.push_back({half, half, half, 0.5});
    starts.push_back({half, half, half, 99999.0});
    starts.push_back({0.9 * mean + 0.1, 0.9 * mean + 0.1, 0.1 * mean + 0.1, 99999.0});
    SpatialExpansionParams best;
    double best_ssd = 1e300;
    for (SpatialExpansionParams s : starts) {
      const double value = ssd(s, a.x, a.y, a.n);
      if (value < best_ssd) {
        best_ssd = value;
        best = s;
      }
    }
    seed_ran3(seed);
    SpatialExpansionParams p;
    const LeastSquareFit fit = fit_least_square(p, a.x, a.y, a.n, 0, 0.001);
    EXPECT_EQ(next_draw(), u[9]);
    EXPECT_EQ(fit.converged, 0);
    EXPECT_DOUBLE_EQ(fit.ssd, best_ssd);
    EXPECT_DOUBLE_EQ(p.theta1, best.theta1);
    EXPECT_DOUBLE_EQ(p.theta0, best.theta1);
    EXPECT_DOUBLE_EQ(p.tau, best.tau);
    EXPECT_DOUBLE_EQ(p.M, best.M);
  }
}

// Mismatch distributions of 10 gene copies (45 pairs) whose least squares lies inside the
// parameter space: an independent least squares (tests/simulation/reference/
// spatial_least_squares.py: Nelder-Mead from 40 starts) gives its SSD and parameters. The
// fit starts from random points: every seed reaches that minimum and says it converged.
// From three drawn points alone the fit ended for some seeds in the basin of a deme size
// near 0 (SSD 0.01971 for the first), or where M had run past 10000 before theta and tau
// were fitted (0.00737 for the second, 0.01754 for the third).
TEST(SpatialExpansionFit, ConstantSizeFitReachesTheLeastSquaresMinimum) {
  struct Case {
    std::vector<double> pairs;
    double ssd, theta, tau, M;
  };
  const Case cases[] = {{{8, 4, 12, 6, 5, 4, 6}, 0.0190796331, 1.1579, 2.2015, 6.3655},
                        {{8, 12, 10, 9, 6}, 0.0033294741, 0.5776, 1.6219, 19.2308},
                        {{6, 8, 12, 3, 7, 3, 4, 2}, 0.0169569694, 2.0692, 1.0549, 66.7565}};
  for (const Case& c : cases) {
    std::vector<double> freq;
    for (double k : c.pairs) freq.push_back(k / 45.0);
    const auto a = class_arrays(freq);
    for (long seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(seed);
      seed_ran3(seed);
      SpatialExpansionParams p;
      const LeastSquareFit fit = fit_least_square(p, a.x, a.y, a.n, 2000, 0.001);
      EXPECT_EQ(fit.converged, 1);
      EXPECT_NEAR(fit.ssd, c.ssd, 1e-7);
      EXPECT_NEAR(p.theta1, c.theta, 0.01);
      EXPECT_EQ(p.theta0, p.theta1);
      EXPECT_NEAR(p.tau, c.tau, 0.01);
      EXPECT_NEAR(p.M, c.M, 0.01 * c.M);
    }
  }
}

// Mismatch distributions of 20 gene copies (190 pairs) whose SSD has a valley at few
// migrants and another at many: an independent least squares (tests/simulation/reference/
// spatial_constant_size_valleys.py: Nelder-Mead from 40 starts, M at most 99999) gives
// the lowest. From its three drawn and three fixed points the fit ended in the other
// valley for some seeds, saying it had converged (SSD 0.0399558 at M 46 for the first,
// 0.0314884 at M 0.77 for the second, 0.0517644 at M 4.1 for the third): whatever the
// seed it now ends at the least squares.
TEST(SpatialExpansionFit, ConstantSizeFitEndsInTheLowestValleyWhateverTheDraws) {
  struct Case {
    std::vector<double> pairs;
    double ssd, theta, tau, M;
  };
  const Case cases[] = {
      {{2, 1, 9, 3, 10, 3, 6, 10, 8, 7, 7, 5, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 4, 0, 0, 0,
        1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 13, 7, 27, 9, 17, 6, 2, 10, 2, 3, 0, 0, 1},
       0.0364615751, 19.3749, 46.4478, 1.8602},
      {{8, 0, 2, 1, 0, 3, 0, 2, 16, 16, 8, 3, 0, 8, 3, 0, 3, 0, 0, 8, 5, 1, 0, 0, 4, 12, 6, 3, 0, 0, 3, 0,
        0, 0, 0, 0, 0, 0, 1, 4, 3, 1, 2, 3, 16, 12, 5, 10, 10, 4, 3, 1},
       0.0298787617, 28.0877, 5.7075, 23.9295},
      {{5, 42, 5, 20, 3, 19, 29, 19, 23, 25}, 0.0509252567, 6.4239, 0.7500, 99999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssd);
    std::vector<double> freq;
    for (double k : c.pairs) freq.push_back(k / 190.0);
    const auto a = class_arrays(freq);
    for (long seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(seed);
      seed_ran3(seed);
      SpatialExpansionParams p;
      const LeastSquareFit fit = fit_least_square(p, a.x, a.y, a.n, 2000, 0.001);
      EXPECT_EQ(fit.converged, 1);
      EXPECT_NEAR(fit.ssd, c.ssd, 1e-8);
      EXPECT_NEAR(p.theta1, c.theta, 0.003 * c.theta);
      EXPECT_NEAR(p.tau, c.tau, 0.003 * c.tau);
      EXPECT_NEAR(p.M, c.M, 0.003 * c.M);
    }
  }
}

// The fit says it converged when the search that ended where it stands converged: within
// few iterations some searches converge and others do not. From three drawn points the
// fit said so when any of its searches had converged, the one it kept or another.
TEST(SpatialExpansionFit, ConstantSizeFitConvergedIsThatOfTheSearchKept) {
  const auto a = class_arrays({17.0 / 45, 16.0 / 45, 12.0 / 45});
  int converged = 0;
  for (int steps : {5, 10, 20, 40}) {
    for (long seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(seed);
      seed_ran3(seed);
      SpatialExpansionParams p;
      const LeastSquareFit fit = fit_least_square(p, a.x, a.y, a.n, steps, 0.001);
      EXPECT_EQ(fit.converged, fit.criterion < 0.001 ? 1 : 0) << steps;
      EXPECT_LE(fit.iterations, steps);
      converged += fit.converged;
    }
  }
  EXPECT_GT(converged, 0);
  EXPECT_LT(converged, 40);
}

TEST(SpatialExpansionFit, TwoSizeSearchStartsFromTheConstantSizeFitThenFromTenDrawnPoints) {
  std::vector<double> freq;
  SpatialExpansionParams truth{0.5, 3.0, 5.0, 2.0};
  for (int i = 0; i < 40; ++i) freq.push_back(expected_freq_2theta(truth, i));
  const auto a = class_arrays(freq);
  // Four draws for each of ten starts; the constant-size start draws none.
  const auto u = reference_draws(5, 41);
  seed_ran3(5);
  SpatialExpansionParams p;
  fit_least_square_2theta(p, a.x, a.y, a.n, 2000, 0.001, SpatialExpansionParams{2.0, 2.0, 4.0, 1.0});
  EXPECT_EQ(next_draw(), u[40]);
}

// The constant-size start is the first search's: without iterations no search moves, and
// only that start, the model that made a constant-size distribution (theta 2, tau 4, M 3),
// is at its least squares (0); the ten drawn points are not. Its theta0 is set to its
// theta1, whatever it held.
TEST(SpatialExpansionFit, TwoSizeFitStartsAtTheConstantSizeFit) {
  std::vector<double> freq;
  SpatialExpansionParams truth{2.0, 2.0, 4.0, 3.0};
  for (int i = 0; i < 30; ++i) freq.push_back(expected_freq(truth, i));
  const auto a = class_arrays(freq);
  for (long seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    seed_ran3(seed);
    SpatialExpansionParams p;
    const LeastSquareFit fit = fit_least_square_2theta(p, a.x, a.y, a.n, 0, 0.001, SpatialExpansionParams{0.7, 2.0, 4.0, 3.0});
    EXPECT_LT(fit.ssd, 1e-20);
    EXPECT_EQ(p.theta0, 2.0);
    EXPECT_EQ(p.theta1, 2.0);
    EXPECT_EQ(p.tau, 4.0);
    EXPECT_EQ(p.M, 3.0);
  }
}

// Mismatch counts 217, 105, 17, 84 and 12 of 435 pairs. An independent least squares
// (tests/simulation/reference/spatial_least_squares.py: Nelder-Mead from 40 starts)
// finds the two-size minimum at tau 3.015, theta0 0, theta1 0.698, M 0.391, SSD
// 0.0208336 (0.0208337 with theta0 held at 0.01, where the model puts any theta0 not
// above 0), and the constant-size minimum at tau 2.358, theta 0.682, M 0.417, SSD
// 0.0211291: the two-size model holds the constant one, so its fit is never worse.
// The fits start from random points: every seed reaches the same optimum.
TEST(SpatialExpansionFit, TwoSizeFitReachesTheLeastSquaresMinimum) {
  const auto a = class_arrays({217.0 / 435, 105.0 / 435, 17.0 / 435, 84.0 / 435, 12.0 / 435});
  for (long seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    seed_ran3(seed);
    SpatialExpansionParams constant;
    const LeastSquareFit one = fit_least_square(constant, a.x, a.y, a.n, 2000, 0.001);
    EXPECT_NEAR(one.ssd, 0.0211291, 1e-6);
    SpatialExpansionParams p;
    const LeastSquareFit two = fit_least_square_2theta(p, a.x, a.y, a.n, 2000, 0.001, constant);
    EXPECT_EQ(two.converged, 1);
    EXPECT_LE(two.ssd, one.ssd);
    EXPECT_NEAR(two.ssd, 0.0208336, 1e-6);
    EXPECT_NEAR(p.tau, 3.015, 0.03);
    EXPECT_LE(p.theta0, 0.011);
    EXPECT_NEAR(p.theta1, 0.698, 0.01);
    EXPECT_NEAR(p.M, 0.391, 0.01);
  }
}

// Mismatch counts of 15 gene copies (105 pairs). An independent least squares
// (tests/simulation/reference/spatial_least_squares.py) gives the two-size minimum SSD
// 0.05540866 at tau 1.802, theta0 3.386, M 2.045, where theta1 goes to 0: a deme size
// that shrank. A theta1 that pulled theta0 down with it could not go below theta0, and
// left it there when the move failed: every seed ended between 0.0583 and 0.0598, in
// another valley or short of the bottom, and said it had converged.
TEST(SpatialExpansionFit, TwoSizeFitReachesAMinimumWithTheta0AboveTheta1) {
  const std::vector<double> pairs{38, 3, 22, 2, 2, 20, 0, 16, 2};
  std::vector<double> freq;
  for (double k : pairs) freq.push_back(k / 105.0);
  const auto a = class_arrays(freq);
  for (long seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    seed_ran3(seed);
    SpatialExpansionParams constant;
    fit_least_square(constant, a.x, a.y, a.n, 2000, 0.001);
    SpatialExpansionParams p;
    const LeastSquareFit fit = fit_least_square_2theta(p, a.x, a.y, a.n, 2000, 0.001, constant);
    EXPECT_EQ(fit.converged, 1);
    EXPECT_NEAR(fit.ssd, 0.05540866, 1e-5);
    EXPECT_NEAR(p.tau, 1.802, 0.01);
    EXPECT_NEAR(p.theta0, 3.386, 0.01);
    EXPECT_LT(p.theta1, 0.001);
    EXPECT_NEAR(p.M, 2.045, 0.01);
  }
}

// Within one iteration no search gets its steps down to epsilon.
TEST(SpatialExpansionFit, TwoSizeFitSaysWhenItDidNotConverge) {
  const auto a = class_arrays({217.0 / 435, 105.0 / 435, 17.0 / 435, 84.0 / 435, 12.0 / 435});
  seed_ran3(4);
  SpatialExpansionParams constant;
  fit_least_square(constant, a.x, a.y, a.n, 2000, 0.001);
  SpatialExpansionParams p;
  EXPECT_EQ(fit_least_square_2theta(p, a.x, a.y, a.n, 1, 0.001, constant).converged, 0);
  EXPECT_EQ(fit_least_square_2theta(p, a.x, a.y, a.n, 2000, 0.001, constant).converged, 1);
}

TEST(SpatialExpansionFit, RecoversTheModelThatMadeTheDistribution) {
  std::vector<double> freq;
  SpatialExpansionParams truth{2.0, 2.0, 5.0, 4.0};
  for (int i = 0; i < 60; ++i) freq.push_back(expected_freq(truth, i));
  const auto a = class_arrays(freq);
  seed_ran3(3);
  SpatialExpansionParams p;
  const LeastSquareFit fit = fit_least_square(p, a.x, a.y, a.n, 2000, 0.001);
  EXPECT_EQ(fit.converged, 1);
  EXPECT_LT(fit.ssd, 1e-6);
  EXPECT_NEAR(p.tau, 5.0, 0.5);
  EXPECT_NEAR(p.theta1, 2.0, 0.5);
  EXPECT_EQ(p.theta0, p.theta1);
}
