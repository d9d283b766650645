#include "stats/ewens_probabilities.h"

#include <cmath>

#include "core/numerical.h"

long double ewens_prob_fewer_alleles(const BnumMat& table, int k, int n, double theta) {
  if (k <= 1) return 0.0L;
  long double sum = 0.0L;
  const double log_theta = std::log(theta);
  for (int i = 1; i < k; ++i) sum += table(n, i) * std::exp(i * log_theta - factln(i));
  const long double p =
      sum * std::exp(log_gamma(theta) + factln(n) - log_gamma(n + theta));
  if (p < 0.0L) return 0.0L;
  if (p > 1.0L) return 1.0L;
  return p;
}

double ewens_prob_k_alleles(const BnumMat& table, int k, int n, double theta) {
  if (theta <= 0) return k == 1 ? 1.0 : 0.0;
  if (theta > 10000 || k >= n) return 0.0;
  return table(n, k) *
         std::exp(factln(n) + k * std::log(theta) + log_gamma(theta) - log_gamma(n + theta) -
                  factln(k));
}

double calc_exp_no_alleles(double theta, int n) {
  if (theta <= 0) return 1.0;
  if (n <= 0) return 0.0;
  double e = 0.0;
  for (int i = 0; i < n; ++i) e += theta / (theta + i);
  return e;
}
