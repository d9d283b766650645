/*
 * Scores and fits the sudden-expansion parameters against an observed mismatch distribution when
 * sites mutate at unequal rates. The search in fit_least_square_rates scores candidates through
 * ssd_rates, which builds one distribution of mutation counts and passes it with the H table to
 * expected_freq_rates for each class. The parameters travel by reference all the way down, so
 * bounds applied while the distribution is built show up in the caller's p.
 */
#include "simulation/rate_mismatch_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxTerms = 1000;
constexpr int kFirstPrefix = 16;

// Shrinks by the factor t / (1 + t) per step, so a larger t needs more terms; t = 1 and k = 2 give
// 0.125.
double geometric_term(double t, int k) { return std::pow(t / (1.0 + t), k) / (1.0 + t); }

}  // namespace

std::vector<double> fill_mutation_distribution(SuddenExpansionParams& p, double precision, std::ostream* summary) {
  // The bounds first, so that the geometric parts are those of the model used.
  expected_freq_rh(p, 0);
  // With precision 5e-6 both parts must fall to 5e-9. When both thetas are 1 the part is 0.5^(k +
  // 1), which gets there at k = 27, so length becomes 28.
  int length = 0;
  while (length < kMaxTerms) {
    const bool small = geometric_term(p.theta0, length) <= 0.001 * precision &&
                       geometric_term(p.theta1, length) <= 0.001 * precision;
    ++length;
    if (small) break;
  }
  std::vector<double> distribution;
  distribution.reserve(static_cast<std::size_t>(length));
  // The terms come from prefixes of doubling size, each in one pass, the very values of
  // the class-by-class formula without its exp and pow for every term of every class.
  // An expansion long ago leaves the first terms below the precision: the
  // distribution ends only once its bulk lies behind.
  ExpectedScratch scratch;
  std::vector<double> prefix;
  double reached = 0.0;
  int k = 0;
  // k is not reset between passes, so each longer prefix only adds its new terms; a length of 28
  // takes prefixes of 16 and then 28.
  for (int size = std::min(kFirstPrefix, length); k < length; size = std::min(2 * size, length)) {
    prefix.resize(static_cast<std::size_t>(size));
    expected_distribution_rh(p, prefix, scratch);
    for (; k < size; ++k) {
      const double pk = prefix[static_cast<std::size_t>(k)];
      distribution.push_back(pk);
      reached += pk;
      if (pk <= precision && reached >= 0.5) return distribution;
    }
  }
  if (summary != nullptr && !distribution.empty() && distribution.back() > precision) {
    *summary << "Watterson vector too small" << std::endl;
  }
  return distribution;
}

double expected_freq_rates(std::span<const double> distribution, const h_table& table, int i) {
  if (i < 0 || i >= table.rows()) return 0.0;
  const int end = std::min(static_cast<int>(distribution.size()), table.cols());
  double sum = 0.0;
  // Starts at i because fewer than i mutations cannot leave i differences.
  for (int k = i; k < end; ++k) {
    const double pk = distribution[static_cast<std::size_t>(k)];
    const double term = pk * table(i, k);
    if (sum + term < 0.0) break;
    sum += term;
    if (pk <= 1e-5) break;
  }
  return sum;
}

double ssd_rates(SuddenExpansionParams& p, const h_table& table, std::span<const double> x,
                 std::span<const double> y, int n, std::ostream* summary) {
  const std::vector<double> distribution = fill_mutation_distribution(p, 5e-6, summary);
  // The 10 is returned like any other score, so a search simply sees a poor value for those
  // parameters.
  if (table.cols() < static_cast<int>(distribution.size()) || table.rows() < n) {
    if (summary != nullptr) *summary << "The H matrices are not big enough  " << std::endl;
    return 10.0;
  }
  double ssd = 0.0;
  // Classes count from 1; element 0 of x and y is not read.
  for (int i = 1; i < n; ++i) {
    const double d = expected_freq_rates(distribution, table, static_cast<int>(x[static_cast<std::size_t>(i)])) -
                     y[static_cast<std::size_t>(i)];
    ssd += d * d;
  }
  return ssd;
}

LeastSquareFit fit_least_square_rates(SuddenExpansionParams& p, const h_table& table, std::span<const double> x,
                                      std::span<const double> y, int n, int max_steps, double epsilon,
                                      std::ostream* summary) {
  const PatternSearchRule rule{5.0, 1.0, 1.0, 1.0, 0.25, 0.5};
  auto ssd = [&] { return ssd_rates(p, table, x, y, n, summary); };
  LeastSquareFit fit = pattern_search(p, ssd, rule, max_steps, epsilon);
  if (summary != nullptr) {
    if (fit.converged)
      *summary << "ok! " << fit.iterations << " steps done.\n";
    else
      *summary << " no convergence after " << fit.iterations << " steps\n";
  }
  // Scored again at the final p, which also reapplies the bounds, so the returned ssd belongs to
  // the parameters the caller gets back.
  fit.ssd = ssd();
  return fit;
}
