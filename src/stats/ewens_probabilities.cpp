#include "stats/ewens_probabilities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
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

namespace {

// The terms of E(k) summed one by one; past them the sum's tail is theta (psi(theta + n) -
// psi(theta + m)), whose digamma series is exact to a double's precision there, so that a
// sample of billions of copies takes no longer than one of a million.
constexpr std::int64_t exp_alleles_summed = std::int64_t{1} << 20;

// psi(x) - ln x, from the asymptotic series (the next term is below 1e-50 for x >= 2^20).
double digamma_minus_log(double x) {
  const double r = 1.0 / (x * x);
  return -0.5 / x - r * (1.0 / 12 - r * (1.0 / 120 - r / 252));
}

}  // namespace

double calc_exp_no_alleles(double theta, std::int64_t n) {
  if (theta <= 0) return 1.0;
  if (n <= 0) return 0.0;
  const std::int64_t summed = std::min(n, exp_alleles_summed);
  double e = 0.0;
  for (std::int64_t i = 0; i < summed; ++i) e += theta / (theta + static_cast<double>(i));
  if (n > summed) {
    const double from = theta + static_cast<double>(summed);
    const double to = theta + static_cast<double>(n);
    e += theta * (std::log1p(static_cast<double>(n - summed) / from) + digamma_minus_log(to) - digamma_minus_log(from));
  }
  return e;
}

namespace {

long double log_add(long double a, long double b) {
  if (a == -INFINITY) return b;
  if (b == -INFINITY) return a;
  const long double hi = std::max(a, b);
  return hi + std::log1p(std::exp(std::min(a, b) - hi));
}

// ln B(n, j) for the columns of the upper tail: from the table while its columns reach,
// then from columns computed one at a time past the table's column limit by the
// table's own recurrence in logarithms.
class TailColumns {
 public:
  TailColumns(BnumMat& table, int n) : table_(table), n_(n) {}

  double log_b(int j) {
    if (j <= BnumMat::max_columns) {
      if (j > table_.kmax()) table_.build(table_.n(), std::min({BnumMat::max_columns, n_, j + kColumnStep}));
      const double b = table_(n_, j);
      return (std::isfinite(b) && b >= DBL_MIN) ? std::log(b) : table_.log_value(n_, j);
    }
    while (column_ < j) next_column();
    return column_values_[static_cast<std::size_t>(n_)];
  }

 private:
  static constexpr int kColumnStep = 64;

  // Column j + 1 from column j: ln B(r, j + 1) for r = 1..n.
  void next_column() {
    if (column_values_.empty()) {
      column_ = BnumMat::max_columns;
      column_values_.assign(static_cast<std::size_t>(n_) + 1, -INFINITY);
      for (int r = 1; r <= n_; ++r) column_values_[static_cast<std::size_t>(r)] = table_.log_value(r, column_);
    }
    const int j = column_ + 1;
    std::vector<double> next(static_cast<std::size_t>(n_) + 1, -INFINITY);
    if (j <= n_) next[static_cast<std::size_t>(j)] = 0.0;
    for (int r = j + 1; r <= n_; ++r) {
      const long double a = std::log(r - 1.0L) + next[static_cast<std::size_t>(r) - 1];
      const long double b = std::log(static_cast<long double>(j)) + column_values_[static_cast<std::size_t>(r) - 1];
      next[static_cast<std::size_t>(r)] = static_cast<double>(log_add(a, b) - std::log(static_cast<long double>(r)));
    }
    column_values_.swap(next);
    column_ = j;
  }

  BnumMat& table_;
  int n_;
  int column_ = 0;
  std::vector<double> column_values_;  // ln B(r, column_) at index r
};

}  // namespace

long double ewens_log_prob_fewer_alleles(const BnumMat& table, int k, int n, double theta) {
  if (k <= 1 || !(theta > 0)) return -INFINITY;
  const long double log_theta = std::log(static_cast<long double>(theta));
  const long double log_factor = std::lgamma(static_cast<long double>(theta)) +
                                 std::lgamma(n + 1.0L) - std::lgamma(n + static_cast<long double>(theta));
  long double sum = -INFINITY;
  for (int i = 1; i < k && i <= n; ++i)
    sum = log_add(sum, table.log_value(n, i) + i * log_theta - std::lgamma(i + 1.0L) + log_factor);
  return sum;
}

// The terms of K's distribution fall steadily past its mode (the distribution is
// log-concave), so once a term and the geometric series of its ratio are below
// e^-46 (about 1e-20) of the sum, the rest cannot change the sum.
long double ewens_log_prob_at_least(BnumMat& table, int k, int n, double theta) {
  if (k <= 1) return 0.0L;
  if (k > n || !(theta > 0)) return -INFINITY;
  const long double log_theta = std::log(static_cast<long double>(theta));
  const long double log_factor = std::lgamma(static_cast<long double>(theta)) +
                                 std::lgamma(n + 1.0L) - std::lgamma(n + static_cast<long double>(theta));
  TailColumns columns(table, n);
  long double sum = -INFINITY;
  long double previous = -INFINITY;
  for (int i = k; i <= n; ++i) {
    const long double term = columns.log_b(i) + i * log_theta - std::lgamma(i + 1.0L) + log_factor;
    sum = log_add(sum, term);
    if (i > k && term < previous) {
      const long double ratio = std::exp(term - previous);
      if (term + std::log(ratio / (1.0L - ratio)) < sum - 46.0L) break;
    }
    previous = term;
  }
  return sum;
}
