#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "simulation/least_squares_search.h"

// Least-squares fit of the sudden-expansion model (Rogers and Harpending 1992)
// to a mismatch distribution of relative frequencies held in 1-based arrays
// (index k + 1 for class k, see mismatch_observed.h).

struct SuddenExpansionParams {
  double theta0 = 0.0;  // 2 N0 u, before the expansion
  double theta1 = 0.0;  // 2 N1 u, after it
  double tau = 0.0;     // 2 t u, its age
};

// Expected relative frequency of i differences:
//   F_i(theta1) + exp(-tau (theta1 + 1) / theta1) sum_{j=0..i} tau^j / j! (F_{i-j}(theta0) - F_{i-j}(theta1))
// with F_i(t) = t^i / (1 + t)^(i + 1). The model's bounds are applied in `p`:
// theta0 and tau not positive become 1e-7, and theta0 above theta1 raises
// theta1 to it (the distribution is then the equilibrium one, F_i(theta0)).
double expected_freq_rh(SuddenExpansionParams& p, int i);

// Buffers of expected_distribution_rh and ssd_rh, kept by a caller that evaluates them
// at many points so that no call allocates once they have grown.
struct ExpectedScratch {
  std::vector<long double> weights;  // tau^j / j!
  std::vector<double> parts1;        // F_j(theta1)
  std::vector<double> differences;   // F_j(theta0) - F_j(theta1)
  std::vector<double> expected;      // the classes ssd_rh compares
};

// The same for every class 0 .. freq.size() - 1, to the last bit, with one exp for each
// weight tau^j / j! and one pow for each geometric part F_j(theta0) and F_j(theta1), where
// the class-by-class formula takes them again for every term of every class. Applies the
// bounds when there is a class.
void expected_distribution_rh(SuddenExpansionParams& p, std::span<double> freq, ExpectedScratch& scratch);
void expected_distribution_rh(SuddenExpansionParams& p, std::span<double> freq);

// Weights tau^j / j! that expected_distribution_rh has computed in this process (its cost).
std::int64_t expected_weights_computed();

// Geometric parts F_j(t) that expected_distribution_rh has computed in this process.
std::int64_t expected_geometric_parts_computed();

// Sum over i = 1 .. n - 1 of (expected frequency of class int(x[i]) - y[i])^2, the
// classes x[i] being 0 or more; applies the bounds of expected_freq_rh when n > 1.
double ssd_rh(SuddenExpansionParams& p, std::span<const double> x, std::span<const double> y, int n,
              ExpectedScratch& scratch);
double ssd_rh(SuddenExpansionParams& p, std::span<const double> x, std::span<const double> y, int n);

// Start steps and step changes of a coordinate pattern search: a parameter
// that moved has its step divided by grow_divisor, one that stayed has it
// multiplied by shrink_factor.
struct PatternSearchRule {
  double step_theta1;
  double step_theta0;
  double step_tau;
  double start_criterion;  // no iteration runs unless epsilon is below it
  double grow_divisor;
  double shrink_factor;
  // theta1 is kept at most this: a theta1 that would grow without bound stops there
  // while theta0 and tau are fitted, where its step would otherwise end the search.
  double largest_theta1 = std::numeric_limits<double>::infinity();
};

// Coordinate pattern search minimising `ssd` (evaluated at the current `p`) on
// theta1, theta0 and tau, in this order: each is moved up by its step, else
// down from where it stood, and kept where the SSD fell; raising theta0 above
// theta1 drags theta1 along, lowering theta1 below theta0 drags theta0. The
// search ends when the criterion (the largest of the tau and theta0 steps and
// the theta1 step over 1 + theta1) is at most epsilon, after max_steps
// iterations, or when a step passes 10000 (a bounded theta1's step excepted). `ssd` is
// left unset.
LeastSquareFit pattern_search(SuddenExpansionParams& p, const std::function<double()>& ssd,
                              const PatternSearchRule& rule, int max_steps, double epsilon);

// Pattern searches (the rule above, theta1 kept at most 99999) on theta1, theta0 and tau
// from their values in `p` and from five fixed points (expansions to 5 + mean or
// 10 (1 + mean) from a share of the mean number of differences, the rest of the mean
// ago); the lowest end is searched again with fresh steps while that lowers the SSD, and
// the fitted values are left in `p`. `converged` is that of the end the fit stands on
// (search_from_starts); without it a line goes to the log stream.
LeastSquareFit fit_least_square_rh(SuddenExpansionParams& p, std::span<const double> x,
                                   std::span<const double> y, int n, int max_steps,
                                   double epsilon);
