#include "stats/theta_estimators.h"

#include <cmath>
#include <numbers>

namespace {
// Terms summed one by one below this; the sums of larger samples take the expansions.
constexpr std::int64_t summed_below = std::int64_t{1} << 20;
}  // namespace

HarmonicSums harmonic_sums(std::int64_t n) {
  HarmonicSums h;
  if (n - 1 >= summed_below) {
    // H(m) = ln m + gamma + 1/(2m) - 1/(12m^2) and H2(m) = pi^2/6 - 1/m + 1/(2m^2) -
    // 1/(6m^3): the next terms are below 1e-25 for m >= 2^20.
    const double m = static_cast<double>(n - 1);
    h.a1 = std::log(m) + std::numbers::egamma + 1.0 / (2.0 * m) - 1.0 / (12.0 * m * m);
    h.a2 = std::numbers::pi * std::numbers::pi / 6.0 - 1.0 / m + 1.0 / (2.0 * m * m) - 1.0 / (6.0 * m * m * m);
    return h;
  }
  for (std::int64_t i = 1; i < n; ++i) {
    h.a1 += 1.0 / static_cast<double>(i);
    h.a2 += 1.0 / (static_cast<double>(i) * static_cast<double>(i));
  }
  return h;
}

ThetaEstimate calc_theta_S(std::int64_t n, int S) {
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
