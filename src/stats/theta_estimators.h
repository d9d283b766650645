#pragma once

// theta(S) from the number of segregating sites and theta(pi) from the mean number
// of pairwise differences, with their standard deviations.

struct ThetaEstimate {
  double theta = 0.0;
  double sd = 0.0;
};

// theta(S) = S / a1 with a1 = sum 1/i and a2 = sum 1/i^2 over i = 1..n-1.
ThetaEstimate calc_theta_S(int n, int S);

// theta(pi) = pi for a sample of n gene copies.
ThetaEstimate calc_theta_pi(double n, double pi);

// a1 and a2 of a sample of n gene copies (both 0 when n <= 1).
struct HarmonicSums {
  double a1 = 0.0;
  double a2 = 0.0;
};
HarmonicSums harmonic_sums(int n);
