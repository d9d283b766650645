#pragma once

#include <span>

#include "simulation/sudden_expansion_fit.h"

// Least-squares fits of the spatial (range) expansion model to a mismatch
// distribution of relative frequencies in 1-based arrays (mismatch_observed.h):
// demes of size theta = 2Nu exchanging M = 2Nm migrants, expanding tau = 2tu ago.

struct SpatialExpansionParams {
  double theta0 = 0.0;  // deme size before the expansion (equals theta1 at constant size)
  double theta1 = 0.0;  // deme size after it
  double tau = 0.0;
  double M = 0.0;
};

// Expected relative frequency of i differences at constant deme size theta =
// theta1, with b = theta + M + 1:
//   theta^i / b^(i+1)
//   + e^-tau (e^-((1+M) tau/theta) + M) / ((1+M)(1+theta)) sum_j (theta/(1+theta))^j tau^(i-j)/(i-j)!
//   - (e^-(b tau/theta) / b) sum_j tau^j/j! (theta/b)^(i-j),   j = 0 .. i.
// Bounds applied in `p`: theta not positive sets theta0 = theta1 = 0.01, M and
// tau not positive become 1e-5. An exponent of 300 or more counts as e^-inf.
double expected_freq(SpatialExpansionParams& p, int i);

// The same with deme size theta0 before and theta1 after the expansion: theta1
// in the first and last terms, theta0 in the ratio and denominator of the
// middle one. Each of theta0, theta1 not positive becomes 0.01.
double expected_freq_2theta(SpatialExpansionParams& p, int i);

// Sums over i = 1 .. n - 1 of (expected frequency of class int(x[i]) - y[i])^2.
double ssd(SpatialExpansionParams& p, std::span<const double> x, std::span<const double> y, int n);
double ssd_2theta(SpatialExpansionParams& p, std::span<const double> x, std::span<const double> y,
                  int n);

// Constant deme size: pattern searches from three random start points (three ran3
// draws each: theta, tau, M) and from six fixed ones (three at a deme size near 0, one
// at few migrants, two at M 99999), M kept at most 99999; the lowest end is taken up
// again with fresh steps while that lowers the SSD. `converged` is that of the end the
// fit stands on (search_from_starts).
LeastSquareFit fit_least_square(SpatialExpansionParams& p, std::span<const double> x,
                                std::span<const double> y, int n, int max_steps, double epsilon);

// Two deme sizes: eleven searches, the first from `constant` (the best constant-size
// fit, the model with theta0 = theta1, so that the two sizes never fit worse), ten from
// random start points (four ran3 draws each: theta1, theta0, tau, M), each with fresh
// steps and taken up again from where it stopped while that lowers the SSD; the lowest
// SSD is kept. Each parameter moves alone (theta0 may stand above theta1). `converged` is 1 when the search that found it converged within
// `max_steps` iterations; each search that did not writes a line to the log stream.
LeastSquareFit fit_least_square_2theta(SpatialExpansionParams& p, std::span<const double> x,
                                       std::span<const double> y, int n, int max_steps,
                                       double epsilon, const SpatialExpansionParams& constant);
