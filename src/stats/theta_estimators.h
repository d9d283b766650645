#pragma once

#include <cstdint>

// theta(S) from the number of segregating sites and theta(pi) from the mean number
// of pairwise differences, with their standard deviations. Sample sizes are of any
// count of gene copies, past the range of an int too.

struct ThetaEstimate {
  double theta = 0.0;
  double sd = 0.0;
};

// theta(S) = S / a1 with a1 = sum 1/i and a2 = sum 1/i^2 over i = 1..n-1.
ThetaEstimate calc_theta_S(std::int64_t n, int S);

// theta(pi) = pi for a sample of n gene copies.
ThetaEstimate calc_theta_pi(double n, double pi);

// a1 and a2 of a sample of n gene copies (both 0 when n <= 1): summed term by term up
// to n - 1 = 2^20 - 1; beyond, by their asymptotic expansions, exact to a double's
// precision there (a loop over 2^31 terms takes seconds).
struct HarmonicSums {
  double a1 = 0.0;
  double a2 = 0.0;
};
HarmonicSums harmonic_sums(std::int64_t n);
