#include <gtest/gtest.h>

#include <cmath>

#include <cmath>

#include "comparisons/broyden.h"
#include "comparisons/divergence.h"
#include "core/ran3.h"

namespace {

// x1^2 + x2^2 = 4 and x1 = x2: root (sqrt 2, sqrt 2).
void circle_residuals(int, MyFloatVector& x, MyFloatVector& f) {
  f[1] = x[1] * x[1] + x[2] * x[2] - 4.0L;
  f[2] = x[1] - x[2];
}
void circle_jacobian(int, MyFloatVector& x, MyFloatMatrix& j) {
  j[1][1] = 2.0L * x[1];
  j[1][2] = 2.0L * x[2];
  j[2][1] = 1.0L;
  j[2][2] = -1.0L;
}
// x1^2 + x2^2 = 2 and exp(x1 - 1) + x2^3 = 2: root (1, 1).
void curve_residuals(int, MyFloatVector& x, MyFloatVector& f) {
  f[1] = x[1] * x[1] + x[2] * x[2] - 2.0L;
  f[2] = std::exp(static_cast<double>(x[1] - 1.0L)) + x[2] * x[2] * x[2] - 2.0L;
}
// Three linear equations, x = (1, -2, 3).
void linear_residuals(int, MyFloatVector& x, MyFloatVector& f) {
  f[1] = 2.0L * x[1] + x[2] - x[3] + 3.0L;
  f[2] = x[1] - x[2] + 2.0L * x[3] - 9.0L;
  f[3] = x[1] + x[2] + x[3] - 2.0L;
}
// The second unknown plays no part: the Jacobian is singular.
void flat_residuals(int, MyFloatVector& x, MyFloatVector& f) {
  f[1] = x[1] - 1.0L;
  f[2] = 2.0L * x[1] + 5.0L;
}

struct Root {
  int check;
  double x1;
  double x2;
  double x3;
};

Root solve(TBroyden& solver, int n, double a, double b, double c = 0.0) {
  MyFloatVector x(n);
  x[1] = a;
  x[2] = b;
  if (n > 2) x[3] = c;
  int check = -1;
  solver.iterate(x, n, check);
  return {check, static_cast<double>(x[1]), static_cast<double>(x[2]), n > 2 ? static_cast<double>(x[3]) : 0.0};
}

TEST(Broyden, SolvesSystemsWithKnownRoots) {
  TBroyden solver;
  MyFloatVector unused(3);
  solver.set_function_and_jacobian(2, &unused, circle_residuals, circle_jacobian);
  Root r = solve(solver, 2, 1.0, 0.5);
  EXPECT_EQ(r.check, 0);
  EXPECT_NEAR(r.x1, std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(r.x2, std::sqrt(2.0), 1e-5);

  // Forward differences with Broyden updates between recomputations.
  solver.set_function(2, &unused, curve_residuals);
  r = solve(solver, 2, 2.0, 0.5);
  EXPECT_EQ(r.check, 0);
  EXPECT_NEAR(r.x1, 1.0, 1e-4);
  EXPECT_NEAR(r.x2, 1.0, 1e-4);

  solver.set_function(3, &unused, linear_residuals);
  r = solve(solver, 3, 10.0, 10.0, -10.0);
  EXPECT_EQ(r.check, 0);
  EXPECT_NEAR(r.x1, 1.0, 1e-5);
  EXPECT_NEAR(r.x2, -2.0, 1e-5);
  EXPECT_NEAR(r.x3, 3.0, 1e-5);
}

TEST(Broyden, StartOnTheRootAndSingularJacobian) {
  TBroyden solver;
  MyFloatVector unused(2);
  solver.set_function(3, &unused, linear_residuals);
  // Already a root: no iteration moves it.
  Root r = solve(solver, 3, 1.0, -2.0, 3.0);
  EXPECT_EQ(r.check, 0);
  EXPECT_EQ(r.x1, 1.0);
  EXPECT_EQ(r.x3, 3.0);
  solver.set_function(2, &unused, flat_residuals);
  r = solve(solver, 2, 0.0, 7.0);
  EXPECT_EQ(r.check, 1);
}

TEST(Broyden, QrDecompositionReproducesTheMatrix) {
  // Q R = A, with Q from the Householder vectors and R from the upper part and d.
  const double a[3][3] = {{4.0, 1.0, -2.0}, {2.0, 3.0, 1.0}, {-1.0, 5.0, 2.0}};
  MyFloatMatrix m(1, 3, 1, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m[i][j] = a[i - 1][j - 1];
  MyFloatVector c(3), d(3);
  bool singular = true;
  TBroyden::qr_decompose(m, 3, c, d, singular);
  EXPECT_FALSE(singular);
  // Apply Q = H1 H2 to R column by column.
  for (int j = 1; j <= 3; ++j) {
    my_float col[4] = {0, 0, 0, 0};
    for (int i = 1; i <= j; ++i) col[i] = i == j ? d[i] : m[i][j];
    for (int k = 2; k >= 1; --k) {
      my_float s = 0;
      for (int i = k; i <= 3; ++i) s += m[i][k] * col[i];
      for (int i = k; i <= 3; ++i) col[i] -= s / c[k] * m[i][k];
    }
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(static_cast<double>(col[i]), a[i - 1][j - 1], 1e-12) << i << j;
  }
}

// Mean pairwise differences of the model for theta0, k and tau.
struct Observed {
  double d1;
  double d2;
  double d3;
};
Observed model_values(double theta0, double k, double tau) {
  return {theta0 * (k + (1.0 - k) * std::exp(-tau / (k * theta0))),
          theta0 * ((1.0 - k) + k * std::exp(-tau / ((1.0 - k) * theta0))), tau + theta0};
}

TEST(DivergenceModel, ResidualsAndTheirSubstitutes) {
  MyFloatVector x(6);
  MyFloatVector f(3);
  // theta0 2, k 1/2, tau 1: both exponents -1.
  x[1] = 2.0L;
  x[2] = 0.5L;
  x[3] = 1.0L;
  x[4] = 1.0L;
  x[5] = 0.5L;
  x[6] = 4.0L;
  divergence_residuals(3, x, f);
  EXPECT_NEAR(static_cast<double>(f[1]), 1.0 + std::exp(-1.0) - 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(f[2]), 1.0 + std::exp(-1.0) - 0.5, 1e-15);
  EXPECT_NEAR(static_cast<double>(f[3]), -1.0, 1e-15);
  // k = 1: the second exponent counts as -400, so e2 is 1e-50.
  x[2] = 1.0L;
  divergence_residuals(3, x, f);
  EXPECT_DOUBLE_EQ(static_cast<double>(f[2]), 2.0 * 1e-50 - 0.5);
  // tau -1000 with k theta0 = 1: the first exponent 1000 gives 1e50.
  x[1] = 1.0L;
  x[2] = 0.5L;
  x[3] = -500.0L;
  divergence_residuals(3, x, f);
  EXPECT_DOUBLE_EQ(static_cast<double>(f[1]), 0.5 + 0.5 * 1e50 - 1.0);
}

TEST(DivergenceModel, JacobianMatchesCentralDifferences) {
  MyFloatVector x(6);
  const double point[] = {0.0, 1.7, 0.35, 0.8, 1.1, 0.9, 2.6};
  for (int i = 1; i <= 6; ++i) x[i] = point[i];
  MyFloatMatrix j(1, 3, 1, 3);
  divergence_jacobian(3, x, j);
  for (int col = 1; col <= 3; ++col) {
    const my_float h = 1e-6L;
    MyFloatVector up(3), down(3);
    x[col] = point[col] + h;
    divergence_residuals(3, x, up);
    x[col] = point[col] - h;
    divergence_residuals(3, x, down);
    x[col] = point[col];
    for (int row = 1; row <= 3; ++row)
      EXPECT_NEAR(static_cast<double>(j[row][col]), static_cast<double>((up[row] - down[row]) / (2 * h)), 1e-8)
          << row << col;
  }
}

TEST(DivergenceModel, ZeroAncestralSizeEndsTheSolveAsFailed) {
  // The Jacobian divides by theta0: the solve must still end, and not as converged.
  TBroyden solver;
  solver.set_problem(1.0L, 1.0L, 3.0L);
  MyFloatVector& x = solver.unknowns();
  const double start[] = {0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 3.0};
  for (int i = 1; i <= 6; ++i) x[i] = start[i];
  int check = 0;
  solver.iterate(x, 3, check);
  EXPECT_EQ(check, 1);
}

TEST(DivergenceModel, RecoversTheParametersOfItsOwnValues) {
  struct Case {
    double theta0;
    double k;
    double tau;
  };
  const Case cases[] = {{2.0, 0.3, 1.5}, {5.0, 0.5, 3.0}, {1.0, 0.8, 0.4}, {20.0, 0.2, 10.0}, {0.05, 0.6, 0.02}};
  TBroyden solver;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta0 << " " << c.k << " " << c.tau);
    const Observed d = model_values(c.theta0, c.k, c.tau);
    const DivergenceFit fit = fit_divergence(solver, d.d1, d.d2, d.d3, observed_divergence_tries);
    EXPECT_TRUE(fit.fitted);
    EXPECT_TRUE(fit.converged);
    // Converged means residuals below 1e-4 on the inputs scaled by the largest, D3.
    EXPECT_NEAR(fit.theta0, c.theta0, 2e-4 * d.d3);
    EXPECT_NEAR(fit.k, c.k, 5e-4);
    EXPECT_NEAR(fit.tau, c.tau, 2e-4 * d.d3);
  }
}

TEST(DivergenceModel, NoNonNegativeSolutionUsesEveryTryAndItsDraws) {
  // Between-sample differences below those within the second sample: every try ends
  // failed or with a negative ancestral size. Each try after the first draws three
  // restart factors from the shared sequence.
  TBroyden solver;
  long s = -17;
  ran3(&s);
  const DivergenceFit fit = fit_divergence(solver, 0.001, 2.0, 0.1, observed_divergence_tries);
  EXPECT_TRUE(fit.fitted);
  EXPECT_FALSE(fit.converged);
  EXPECT_EQ(solver.converged(), 0);
  EXPECT_EQ(fit.theta0, static_cast<double>(solver.theta0()));  // the last try's values
  long draw = 1;
  const double next = ran3(&draw);
  s = -17;
  ran3(&s);
  for (int d = 0; d < 3 * (observed_divergence_tries - 1); ++d) ran3(&draw);
  EXPECT_EQ(next, ran3(&draw));
  DivergenceMatrices m(2);
  m.store(0, 1, fit);
  EXPECT_EQ(m.not_converged(0, 1), 1.0);
}

// The model has a solution (tau >= 0, 0 < k < 1) only where the between-sample mean is
// above both within-sample ones: below or at either, the observed fit of the pair has no
// values, is not solved (no draw is made), is not marked as failing to converge, and its
// P values are no result.
TEST(DivergenceModel, BetweenNotAboveBothWithinHasNoSolution) {
  TBroyden solver;
  for (const Observed d : {Observed{0.001, 2.0, 0.1}, Observed{6.0, 6.0, 5.0}, Observed{2.0, 1.0, 2.0}}) {
    SCOPED_TRACE(testing::Message() << d.d1 << " " << d.d2 << " " << d.d3);
    long s = -17;
    ran3(&s);
    const DivergenceFit fit = fit_observed_divergence(solver, d.d1, d.d2, d.d3, observed_divergence_tries);
    long draw = 1;
    const double next = ran3(&draw);
    s = -17;
    ran3(&s);
    EXPECT_EQ(next, ran3(&draw));
    EXPECT_TRUE(fit.fitted);
    EXPECT_TRUE(fit.no_solution);
    for (double v : {fit.tau, fit.k, fit.theta0}) EXPECT_TRUE(std::isnan(v));
    DivergenceMatrices m(2);
    m.store(0, 1, fit);
    m.store_p_values(0, 1, DivergencePValues{0.5, 0.5, 0.5, true});
    EXPECT_EQ(m.no_solution(1, 0), 1.0);
    EXPECT_EQ(m.not_converged(1, 0), 0.0);
    EXPECT_EQ(m.p_not_computed(1, 0), 1.0);
    EXPECT_TRUE(std::isnan(m.p_tau(1, 0)));
  }
  // Where the model has its solution, the observed fit is the one of the solver.
  const Observed d = model_values(2.0, 0.3, 1.5);
  const DivergenceFit fit = fit_observed_divergence(solver, d.d1, d.d2, d.d3, observed_divergence_tries);
  EXPECT_TRUE(fit.converged);
  EXPECT_FALSE(fit.no_solution);
  EXPECT_NEAR(fit.k, 0.3, 5e-4);
}

TEST(DivergenceModel, ZeroInputsAreNotFittedAndNoTriesTouchNothing) {
  TBroyden solver;
  for (const Observed d : {Observed{0.0, 1.0, 2.0}, Observed{1.0, 0.0, 2.0}, Observed{1.0, 1.0, 0.0}}) {
    const DivergenceFit fit = fit_divergence(solver, d.d1, d.d2, d.d3, observed_divergence_tries);
    EXPECT_FALSE(fit.fitted);
    EXPECT_EQ(fit.tau, 0.0);
    EXPECT_EQ(fit.k, 0.0);
    EXPECT_EQ(fit.theta0, 0.0);
  }
  solver.set_problem(1.0L, 1.0L, 3.0L);
  int tries = 0;
  EXPECT_EQ(solver.solve_with_restarts(tries), 1);
  EXPECT_EQ(solver.theta0(), 0.0L);
  EXPECT_EQ(solver.converged(), 0);
}

TEST(DivergenceTest, PValuesCountConvergedPermutationsOnly) {
  DivergenceFit observed;
  observed.fitted = observed.converged = true;
  observed.tau = 1.0;
  observed.k = 0.5;
  observed.theta0 = 2.0;
  DivergenceTestCounts counts;
  EXPECT_EQ(counts.p_values().tau, 0.0);  // none converged: no P value
  EXPECT_FALSE(counts.p_values().computed);
  auto fit = [](bool fitted, bool converged, double tau, double k, double theta0) {
    DivergenceFit f;
    f.fitted = fitted;
    f.converged = converged;
    f.tau = tau;
    f.k = k;
    f.theta0 = theta0;
    return f;
  };
  counts.add(fit(true, true, 1.0, 0.4, 3.0), observed);    // tau equal: counts
  counts.add(fit(true, true, 0.5, 0.6, 2.0), observed);    // k above, theta0 equal
  counts.add(fit(true, true, 2.0, 0.1, 1.0), observed);    // tau above
  counts.add(fit(true, false, 9.0, 9.0, 9.0), observed);   // not converged
  counts.add(fit(false, false, 9.0, 9.0, 9.0), observed);  // not fitted
  EXPECT_EQ(counts.converged, 3);
  const DivergencePValues p = counts.p_values();
  EXPECT_DOUBLE_EQ(p.tau, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(p.k, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(p.theta0, 2.0 / 3.0);
  EXPECT_TRUE(p.computed);
}

TEST(DivergenceTest, MatricesFlagFitsThatDidNotConvergeAndPairsNotFitted) {
  DivergenceMatrices m(3);
  EXPECT_TRUE(m.complete(3));
  DivergenceFit fit;
  fit.fitted = true;
  fit.tau = 1.5;
  m.store(0, 1, fit);
  fit.converged = true;
  m.store(0, 2, fit);
  m.store(1, 2, DivergenceFit{});
  EXPECT_EQ(m.not_converged(1, 0), 1.0);
  EXPECT_EQ(m.not_converged(2, 0), 0.0);
  EXPECT_EQ(m.not_converged(2, 1), 0.0);
  EXPECT_EQ(m.not_estimated(1, 0), 0.0);
  EXPECT_EQ(m.not_estimated(2, 0), 0.0);
  EXPECT_EQ(m.not_estimated(2, 1), 1.0);
  EXPECT_EQ(m.observed(1, 0).tau, 1.5);

  // P values are a result only for a fitted pair with some converged permutation; the
  // matrices keep the shares either way.
  DivergencePValues p{0.25, 0.5, 0.75, true};
  m.store_p_values(0, 1, p);
  m.store_p_values(1, 2, p);  // not fitted
  p.computed = false;
  m.store_p_values(0, 2, p);
  EXPECT_EQ(m.p_not_computed(1, 0), 0.0);
  EXPECT_EQ(m.p_not_computed(2, 1), 1.0);
  EXPECT_EQ(m.p_not_computed(2, 0), 1.0);
  EXPECT_EQ(m.p_tau(2, 1), 0.25);
  EXPECT_EQ(m.p_theta0(2, 0), 0.75);
}

}  // namespace
