#include "stats/ewens_probabilities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/numerical.h"

namespace {

// ln of a sum of exponentials.
long double log_sum_exp(const std::vector<long double>& logs) {
  if (logs.empty()) return -INFINITY;
  const long double top = *std::max_element(logs.begin(), logs.end());
  if (!std::isfinite(top)) return top;
  long double s = 0.0L;
  for (long double x : logs) s += std::exp(x - top);
  return top + std::log(s);
}

long double clamp_probability(long double p) {
  if (p < 0.0L) return 0.0L;
  if (p > 1.0L) return 1.0L;
  return p;
}

}  // namespace

// The product form below is the usual one. With many alleles in a large sample
// its terms leave the double range (B(n, i) or theta^i / i! overflow, or the
// common factor underflows); the same sum is then taken in logarithms.
long double ewens_prob_fewer_alleles(const BnumMat& table, int k, int n, double theta) {
  if (k <= 1) return 0.0L;
  long double sum = 0.0L;
  const double log_theta = std::log(theta);
  for (int i = 1; i < k; ++i) sum += table(n, i) * std::exp(i * log_theta - factln(i));
  const double log_factor = log_gamma(theta) + factln(n) - log_gamma(n + theta);
  const double factor = std::exp(log_factor);
  const long double p = sum * factor;
  if (std::isfinite(static_cast<double>(sum)) && std::isfinite(p) && factor >= DBL_MIN)
    return clamp_probability(p);
  if (!(theta > 0)) return clamp_probability(p);
  std::vector<long double> logs;
  logs.reserve(k - 1);
  for (int i = 1; i < k; ++i)
    logs.push_back(static_cast<long double>(table.log_value(n, i)) + i * log_theta - factln(i) +
                   log_factor);
  return clamp_probability(std::exp(log_sum_exp(logs)));
}

double ewens_prob_k_alleles(const BnumMat& table, int k, int n, double theta) {
  if (theta <= 0) return k == 1 ? 1.0 : 0.0;
  if (theta > 10000 || k >= n) return 0.0;
  const double exponent =
      factln(n) + k * std::log(theta) + log_gamma(theta) - log_gamma(n + theta) - factln(k);
  const double b = table(n, k);
  const double p = b * std::exp(exponent);
  if (std::isfinite(b) && std::isfinite(p) && (std::exp(exponent) >= DBL_MIN || b <= 1)) return p;
  return std::exp(table.log_value(n, k) + exponent);
}

double calc_exp_no_alleles(double theta, int n) {
  if (theta <= 0) return 1.0;
  if (n <= 0) return 0.0;
  double e = 0.0;
  for (int i = 0; i < n; ++i) e += theta / (theta + i);
  return e;
}
