#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mismatch_test_support.h"
#include "sim_test_support.h"
#include "simulation/mismatch_observed.h"
#include "simulation/sudden_expansion_fit.h"

using mmtest::class_arrays;
using mmtest::sudden_expansion_by_integration;

TEST(SuddenExpansionModel, ExpectedFrequenciesMatchTheCoalescentIntegral) {
  struct Case { double theta0, theta1, tau; };
  const Case cases[] = {{0.5, 8.0, 4.0}, {1.0, 30.0, 2.5}, {2.0, 2.0, 6.0}, {0.1, 15.0, 0.7}};
  for (const Case& c : cases) {
    double total = 0.0;
    for (int i = 0; i <= 25; ++i) {
      SuddenExpansionParams p{c.theta0, c.theta1, c.tau};
      const double f = expected_freq_rh(p, i);
      EXPECT_NEAR(f, sudden_expansion_by_integration(c.theta0, c.theta1, c.tau, i), 1e-9)
          << c.theta0 << " " << c.theta1 << " " << c.tau << " i=" << i;
      total += f;
    }
    EXPECT_LT(total, 1.0 + 1e-12);
  }
}

TEST(SuddenExpansionModel, BoundsMoveTheParameters) {
  // theta0 above theta1: theta1 is raised to it and the distribution is the
  // equilibrium one, theta^i / (1 + theta)^(i + 1).
  SuddenExpansionParams p{3.0, 1.0, 2.0};
  EXPECT_NEAR(expected_freq_rh(p, 0), 0.25, 1e-15);
  EXPECT_NEAR(expected_freq_rh(p, 2), 9.0 / 64.0, 1e-15);
  EXPECT_EQ(p.theta1, 3.0);
  // Non-positive theta0 and tau become 1e-7: an expansion that has just
  // happened leaves the distribution of theta0, all pairs identical.
  SuddenExpansionParams q{-1.0, 4.0, 0.0};
  EXPECT_NEAR(expected_freq_rh(q, 0), 1.0, 1e-6);
  EXPECT_EQ(q.theta0, 1e-7);
  EXPECT_EQ(q.tau, 1e-7);
}

TEST(SuddenExpansionModel, WholeDistributionEqualsTheClassByClassFormulaToTheLastBit) {
  // Each class's sum of tau^j / j! times the difference of the geometric parts, as the
  // formula gives it for that class alone, against the distribution in one pass: the
  // bounds, the equilibrium when theta0 passes theta1, an old expansion (tau 600: weights
  // up to 1e255 against a decay of 1e-261), and the class limit.
  struct Case { double theta0, theta1, tau; int classes; };
  const Case cases[] = {{0.5, 8.0, 4.0, 40},  {1e-3, 5000.0, 0.01, 120}, {14.4, 6843.17, 1e-7, 34},
                        {3.0, 1.0, 2.0, 10},  {-1.0, 4.0, 0.0, 5},       {77.4, 257.0, 105.6, 501},
                        {50.0, 300.0, 600.0, 501}, {0.2, 40.0, 25.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta0 << " " << c.theta1 << " " << c.tau << " " << c.classes);
    SuddenExpansionParams whole{c.theta0, c.theta1, c.tau};
    std::vector<double> freq(static_cast<size_t>(c.classes));
    const std::int64_t before = expected_weights_computed();
    const std::int64_t parts_before = expected_geometric_parts_computed();
    expected_distribution_rh(whole, freq);
    // One weight per class, not one per term of every class, and each geometric part once.
    const bool equilibrium = std::max(c.theta0, 1e-7) > c.theta1;
    EXPECT_EQ(expected_weights_computed() - before, equilibrium ? 0 : c.classes);
    EXPECT_EQ(expected_geometric_parts_computed() - parts_before, equilibrium ? c.classes : 2 * c.classes);
    for (int i = 0; i < c.classes; ++i) {
      SuddenExpansionParams alone{c.theta0, c.theta1, c.tau};
      EXPECT_EQ(freq[static_cast<size_t>(i)], expected_freq_rh(alone, i)) << "class " << i;
      EXPECT_EQ(whole.theta0, alone.theta0);
      EXPECT_EQ(whole.theta1, alone.theta1);
      EXPECT_EQ(whole.tau, alone.tau);
    }
  }
}

TEST(SuddenExpansionModel, SsdTakesTheDistributionInOnePass) {
  std::vector<double> freq;
  for (int i = 0; i < 300; ++i) freq.push_back(sudden_expansion_by_integration(1.0, 30.0, 120.0, i));
  const auto a = class_arrays(freq);
  SuddenExpansionParams p{1.0, 30.0, 120.0};
  const std::int64_t before = expected_weights_computed();
  const double ssd = ssd_rh(p, a.x, a.y, a.n);
  EXPECT_EQ(expected_weights_computed() - before, 300);  // classes 0 .. 299 once
  double by_class = 0.0;
  for (int i = 1; i < a.n; ++i) {
    SuddenExpansionParams q{1.0, 30.0, 120.0};
    const double d = expected_freq_rh(q, i - 1) - a.y[static_cast<size_t>(i)];
    by_class += d * d;
  }
  EXPECT_EQ(ssd, by_class);
  EXPECT_LT(ssd, 1e-12);
  // Without a class nothing is computed and the parameters stay.
  SuddenExpansionParams none{-1.0, 2.0, 0.0};
  EXPECT_EQ(ssd_rh(none, a.x, a.y, 1), 0.0);
  EXPECT_EQ(none.theta0, -1.0);
}

TEST(SuddenExpansionModel, SsdKeepsItsBuffersAcrossCalls) {
  // A search evaluates the SSD at many points: with the caller's buffers the second
  // call of no more classes allocates nothing and gives what a call of its own gives.
  std::vector<double> freq;
  for (int i = 0; i < 120; ++i) freq.push_back(sudden_expansion_by_integration(0.5, 8.0, 4.0, i));
  const auto a = class_arrays(freq);
  ExpectedScratch scratch;
  SuddenExpansionParams p{0.5, 8.0, 4.0};
  const double first = ssd_rh(p, a.x, a.y, a.n, scratch);
  SuddenExpansionParams alone{0.5, 8.0, 4.0};
  EXPECT_EQ(first, ssd_rh(alone, a.x, a.y, a.n));
  const long double* weights = scratch.weights.data();
  const double* parts1 = scratch.parts1.data();
  const double* differences = scratch.differences.data();
  const double* expected = scratch.expected.data();
  ASSERT_EQ(scratch.expected.size(), static_cast<size_t>(a.n - 1));
  SuddenExpansionParams q{1.0, 20.0, 5.0};
  const double second = ssd_rh(q, a.x, a.y, a.n - 10, scratch);
  SuddenExpansionParams q_alone{1.0, 20.0, 5.0};
  EXPECT_EQ(second, ssd_rh(q_alone, a.x, a.y, a.n - 10));
  EXPECT_EQ(scratch.weights.data(), weights);
  EXPECT_EQ(scratch.parts1.data(), parts1);
  EXPECT_EQ(scratch.differences.data(), differences);
  EXPECT_EQ(scratch.expected.data(), expected);
}

TEST(SuddenExpansionFit, RecoversTheParametersOfAnExactDistribution) {
  struct Case { double theta0, theta1, tau; int classes; };
  const Case cases[] = {{0.5, 8.0, 4.0, 121}, {1.0, 20.0, 5.0, 200}, {1.0, 10.0, 8.0, 150}};
  for (const Case& c : cases) {
    std::vector<double> freq;
    for (int i = 0; i < c.classes; ++i)
      freq.push_back(sudden_expansion_by_integration(c.theta0, c.theta1, c.tau, i));
    const auto a = class_arrays(freq);
    SuddenExpansionParams p{1.0, 5.0, 3.0};
    const LeastSquareFit fit = fit_least_square_rh(p, a.x, a.y, a.n, 2000, 0.001);
    EXPECT_EQ(fit.converged, 1);
    EXPECT_NEAR(p.tau, c.tau, 0.02 * c.tau);
    EXPECT_NEAR(p.theta0, c.theta0, 0.05);
    EXPECT_NEAR(p.theta1, c.theta1, 0.02 * c.theta1);
    EXPECT_LT(fit.ssd, 1e-7);
    EXPECT_EQ(fit.criterion <= 0.001, true);
  }
}

// Mismatch counts of 20 gene copies (190 pairs) whose search from the start point alone
// ended at the constant size (tau 0, theta0 = theta1 = 11.88, SSD 0.04618234) and said it
// had converged. An independent least squares (tests/simulation/reference/
// sudden_least_squares.py: Nelder-Mead from 30 starts) gives SSD 0.04354544 at tau
// 26.020, theta0 0, theta1 14.345.
TEST(SuddenExpansionFit, ReachesTheLeastSquaresMinimum) {
  const std::vector<double> pairs{22, 10, 6, 5, 25, 6, 18, 2, 24, 8, 0, 0, 0, 0,
                                  0,  0,  0, 0, 0,  0, 0, 3, 9, 7, 23, 10, 12};
  std::vector<double> freq;
  for (double k : pairs) freq.push_back(k / 190.0);
  const auto a = class_arrays(freq);
  SuddenExpansionParams p{1.0, 5.0, 3.0};
  const LeastSquareFit fit = fit_least_square_rh(p, a.x, a.y, a.n, 2000, 0.001);
  EXPECT_EQ(fit.converged, 1);
  EXPECT_NEAR(fit.ssd, 0.04354544, 1e-7);
  EXPECT_NEAR(p.tau, 26.020, 0.02);
  EXPECT_LT(p.theta0, 0.01);
  EXPECT_NEAR(p.theta1, 14.345, 0.02);
}

// Pairs of 20 gene copies at Poisson(6) shares: the SSD keeps falling as theta1 grows.
// Each search ran theta1 off (a step past 10000) before tau and theta0 were fitted and
// the fit said it had not converged (SSD 1.0318e-4 at theta1 6890). With theta1 kept at
// most 99999 it converges there; an independent least squares over the same range
// (tests/simulation/reference/sudden_least_squares.py) gives SSD 9.28960e-5 at tau
// 6.0113, theta0 0, theta1 99999.
TEST(SuddenExpansionFit, ATheta1WithoutBoundIsFittedAtItsLargestValue) {
  const std::vector<double> pairs{0, 3, 8, 17, 25, 31, 32, 26, 20, 13, 8, 4, 2, 1};
  std::vector<double> freq;
  for (double k : pairs) freq.push_back(k / 190.0);
  const auto a = class_arrays(freq);
  SuddenExpansionParams p{1.0, 5.0, 3.0};
  const LeastSquareFit fit = fit_least_square_rh(p, a.x, a.y, a.n, 2000, 0.001);
  EXPECT_EQ(fit.converged, 1);
  EXPECT_NEAR(fit.ssd, 9.28960e-5, 1e-8);
  EXPECT_EQ(p.theta1, 99999.0);
  EXPECT_NEAR(p.tau, 6.0113, 0.01);
  EXPECT_LT(p.theta0, 0.01);
}

// The fit says it converged when the search that ended where it stands converged: within
// few iterations some fits do and others do not.
TEST(SuddenExpansionFit, ConvergedIsThatOfTheLastSearch) {
  std::vector<double> freq;
  for (int i = 0; i < 40; ++i) freq.push_back(sudden_expansion_by_integration(0.5, 6.0, 3.0, i));
  const auto a = class_arrays(freq);
  int converged = 0;
  for (int steps : {5, 10, 20, 40, 80}) {
    SuddenExpansionParams p{1.0, 5.0, 3.0};
    const LeastSquareFit fit = fit_least_square_rh(p, a.x, a.y, a.n, steps, 0.001);
    EXPECT_EQ(fit.converged, fit.criterion <= 0.001 ? 1 : 0) << steps;
    EXPECT_LE(fit.iterations, steps);
    SuddenExpansionParams at_end = p;
    EXPECT_DOUBLE_EQ(fit.ssd, ssd_rh(at_end, a.x, a.y, a.n));
    converged += fit.converged;
  }
  EXPECT_GT(converged, 0);
  EXPECT_LT(converged, 5);
}

TEST(SuddenExpansionFit, StepLimitEndsWithoutConvergenceAndSaysSo) {
  std::vector<double> freq;
  for (int i = 0; i < 40; ++i) freq.push_back(sudden_expansion_by_integration(0.5, 6.0, 3.0, i));
  const auto a = class_arrays(freq);
  simtest::LogCapture log;
  SuddenExpansionParams p{1.0, 5.0, 3.0};
  const LeastSquareFit fit = fit_least_square_rh(p, a.x, a.y, a.n, 1, 0.001);
  EXPECT_EQ(fit.converged, 0);
  EXPECT_EQ(fit.iterations, 1);
  SuddenExpansionParams at_end = p;
  EXPECT_DOUBLE_EQ(fit.ssd, ssd_rh(at_end, a.x, a.y, a.n));
  EXPECT_NE(log.text().find("\t\tno convergence after 1 steps (#="), std::string::npos);
  // No step at all: nothing moves.
  SuddenExpansionParams q{1.0, 5.0, 3.0};
  EXPECT_EQ(fit_least_square_rh(q, a.x, a.y, a.n, 0, 0.001).iterations, 0);
  EXPECT_EQ(q.theta1, 5.0);
  EXPECT_EQ(q.tau, 3.0);
}

TEST(Raggedness, HarpendingIndexOfSmallDistributions) {
  // r = sum over classes 0 .. K + 1 of the squared change from the class before
  // (the first class's rise not counted), over the squared total.
  struct Case { std::vector<double> v; int n; double r; };
  const Case cases[] = {
      {{0, 1, 3, 4, 2, 0}, 5, (4 + 1 + 4 + 4) / 100.0},  // classes 0..3 as counts
      {{0, 0.1, 0.3, 0.4, 0.2, 0}, 5, 0.13},              // the same as frequencies
      {{0, 0, 0, 1, 0}, 4, 2.0},                          // all pairs in class 2
      {{0, 1, 0}, 2, 1.0},                                // all pairs in class 0
      {{0, 0, 0}, 2, 0.0},                                // nothing: not divided
  };
  for (const Case& c : cases) EXPECT_NEAR(raggedness(c.v, c.n), c.r, 1e-15) << c.n;
  const std::vector<double> x{0, 0, 1, 2, 3}, y{0, 0.1, 0.3, 0.4, 0.2};
  EXPECT_NEAR(mean_pairwise_diff(x, y, 5), 0.3 + 0.8 + 0.6, 1e-15);
  EXPECT_EQ(mean_pairwise_diff(x, y, 1), 0.0);
}

TEST(ObservedMismatch, ClassesUpToTheBoundWithEmptyTopClassesDropped) {
  const std::vector<long long> counts{3, 5, 2, 0, 0, 0, 0};
  // Bound 5: classes 3..5 are empty and dropped, K = 2.
  ObservedMismatch m = compute_observed_mismatch(counts, 5, 3);
  EXPECT_EQ(m.n, 4);
  EXPECT_EQ(m.T, 10);
  EXPECT_EQ(m.sample_size_from_pairs, 5);  // 10 pairs: 5 genes
  EXPECT_EQ(m.y[1], 3);
  EXPECT_EQ(m.y[3], 2);
  EXPECT_EQ(m.y[4], 0);
  ASSERT_EQ(m.x.size(), 510u);
  for (size_t i = 1; i < m.x.size(); ++i) EXPECT_EQ(m.x[i], i - 1.0);
  // No bound: the largest difference; a bound past the class limit is cut to 499.
  EXPECT_EQ(compute_observed_mismatch(counts, 0, 1).n, 3);
  std::vector<long long> wide(700, 1);
  m = compute_observed_mismatch(wide, 650, 650);
  EXPECT_EQ(m.n, 501);
  EXPECT_EQ(m.T, 500);
  EXPECT_EQ(m.y[500], 1);
  EXPECT_EQ(m.y[501], 0);
}
