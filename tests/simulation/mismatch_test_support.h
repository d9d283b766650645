#pragma once

#include <cmath>
#include <vector>

namespace mmtest {

// Composite Simpson integral of f over [a, b] with an even number of steps.
template <class F>
double simpson(F f, double a, double b, int steps) {
  const double h = (b - a) / steps;
  double s = f(a) + f(b);
  for (int k = 1; k < steps; ++k) s += f(a + k * h) * (k % 2 ? 4.0 : 2.0);
  return s * h / 3.0;
}

// Probability of i differences between two genes after a sudden expansion,
// worked from the coalescent: in time units where the pair accumulates
// mutations at rate 1, the pair coalesces at rate 1 / theta1 for the last tau
// units and at rate 1 / theta0 before; given its coalescence time s, the
// number of differences is Poisson(s).
inline double sudden_expansion_by_integration(double theta0, double theta1, double tau, int i) {
  const double log_fact = std::lgamma(i + 1.0);
  auto poisson = [&](double s) { return s <= 0.0 ? (i == 0 ? 1.0 : 0.0) : std::exp(i * std::log(s) - s - log_fact); };
  auto recent = [&](double s) { return std::exp(-s / theta1) / theta1 * poisson(s); };
  const double survive = std::exp(-tau / theta1);
  auto ancient = [&](double s) { return survive * std::exp(-(s - tau) / theta0) / theta0 * poisson(s); };
  const double upper = tau + 60.0 * theta0 + 10.0 * i + 60.0;
  return simpson(recent, 0.0, tau, 4000) + simpson(ancient, tau, upper, 40000);
}

// 1-based class arrays: x[k + 1] = k and y[k + 1] = freq[k], zeros after.
struct ClassArrays {
  std::vector<double> x, y;
  int n = 0;
};

inline ClassArrays class_arrays(const std::vector<double>& freq, int size = 510) {
  ClassArrays a;
  a.x.assign(static_cast<size_t>(size), 0.0);
  a.y.assign(static_cast<size_t>(size), 0.0);
  for (int i = 1; i < size; ++i) a.x[static_cast<size_t>(i)] = i - 1;
  for (size_t k = 0; k < freq.size(); ++k) a.y[k + 1] = freq[k];
  a.n = static_cast<int>(freq.size()) + 1;
  return a;
}

}  // namespace mmtest
