#include "stats/theta_estimators.h"

#include <cmath>

HarmonicSums harmonic_sums(int n) {
  HarmonicSums h;
  for (int i = 1; i < n; ++i) {
    h.a1 += 1.0 / i;
    h.a2 += 1.0 / (static_cast<double>(i) * i);
  }
  return h;
}

ThetaEstimate calc_theta_S(int n, int S) {
  ThetaEstimate r;
  const HarmonicSums h = harmonic_sums(n);
  if (n <= 1 || h.a1 <= 0) return r;
  const double a1sq = h.a1 * h.a1;
  r.theta = S / h.a1;
  r.sd = std::sqrt((a1sq * S + h.a2 * S * static_cast<double>(S)) / (a1sq * (a1sq + h.a2)));
  return r;
}

ThetaEstimate calc_theta_pi(double n, double pi) {
  ThetaEstimate r;
  if (n < 2) return r;
  r.theta = pi;
  r.sd = std::sqrt((n + 1) / (3 * (n - 1)) * pi + 2 * (n * n + n + 3) / (9 * n * (n - 1)) * pi * pi);
  return r;
}
