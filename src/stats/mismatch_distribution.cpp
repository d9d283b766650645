/*
 * Turns pairwise distances into a histogram of pair differences and fits a sudden-expansion curve
 * to it. Pair counts, from count_mismatches or another source, go to mismatch_from_observed, which
 * derives moments, expected counts and a chi-square in that order, each step reading the results
 * before it. The moments use classes 0..L, the expected counts the whole histogram.
 */
#include "stats/mismatch_distribution.h"

#include <cmath>
#include <iomanip>

#include "core/numerical.h"

namespace {

// Adds `pairs` to the class of distance d when it has one.
void add_pairs(std::vector<long long>& observed, double d, long long pairs) {
  // The test runs before the cast because converting an out-of-range double to int is undefined;
  // NaN fails it too. Truncation is towards zero: -0.4 lands in class 0, 3.9 in class 3.
  if (!(d > -1.0 && d < static_cast<double>(observed.size()))) return;
  observed[static_cast<int>(d)] += pairs;
}

void write_listing(std::span<const int> counts, const std::function<double(int, int)>& distance,
                   std::ostream& os) {
  os << std::fixed << std::right << std::showpoint << std::setprecision(1);
  const int h = static_cast<int>(counts.size());
  for (int i = 0; i < h && os; ++i) {
    for (int c = 0; c < counts[i] && os; ++c) {
      for (int j = 0; j < i; ++j) {
        const double d = distance(i, j);
        // Counts {2, 1} give lines of 1, 2 and 3 values, the last being the distance to haplotype
        // 0 twice and then its own.
        for (int e = 0; e < counts[j]; ++e) os << std::setw(6) << d;
      }
      const double own = distance(i, i);
      for (int e = 0; e < c; ++e) os << std::setw(6) << own;
      os << std::setw(6) << own << std::endl;
    }
  }
}

}  // namespace

std::vector<long long> count_mismatches(std::span<const int> counts,
                                  const std::function<double(int, int)>& distance, int L,
                                  std::ostream& listing) {
  std::vector<long long> observed(2 * static_cast<size_t>(L) + 1, 0);
  const int h = static_cast<int>(counts.size());
  for (int i = 0; i < h; ++i) {
    const long long n = counts[i];
    for (int j = 0; j < i; ++j) add_pairs(observed, distance(i, j), n * counts[j]);
    // Counts {3, 2} give 6 pairs between and 3 + 1 within, the 10 pairs of 5 copies. No copies add
    // 0 pairs.
    add_pairs(observed, distance(i, i), n * (n - 1) / 2);
  }
  if (listing.good()) write_listing(counts, distance, listing);
  return observed;
}

MismatchMoments mismatch_moments(std::span<const long long> observed, int L) {
  MismatchMoments m;
  double s1 = 0.0;
  double s2 = 0.0;
  double ragged = 0.0;
  for (int x = 0; x <= L; ++x) {
    const auto c = static_cast<double>(observed[x]);
    m.pairs += c;
    s1 += x * c;
    s2 += static_cast<double>(x) * x * c;
    if (x > 0) {
      const double step = c - static_cast<double>(observed[x - 1]);
      ragged += step * step;
    }
  }
  // The drop from class L to an empty class after it closes the sum: {2, 4} with L = 1 gives 4 +
  // 16, and an index of 20 / 36.
  ragged += static_cast<double>(observed[L]) * static_cast<double>(observed[L]);
  const double n = m.pairs;
  m.raggedness = n != 0 ? ragged / (n * n) : ragged;
  if (n <= 0) return m;
  m.mean = s1 / n;
  m.variance = n > 1 ? (s2 - s1 * s1 / n) / (n - 1) : 0.0;
  // Mean 4 and variance 13 give theta0 = 3 and tau = 1. The guards keep the root real and tau from
  // going negative.
  m.theta0 = m.mean <= m.variance ? std::sqrt(m.variance - m.mean) : 0.0;
  m.tau = m.theta0 <= m.mean ? m.mean - m.theta0 : 0.0;
  return m;
}

std::vector<double> expected_mismatch(const MismatchMoments& m, int classes, int& last_class) {
  std::vector<double> expected(classes, 0.0);
  last_class = 0;
  const double theta0 = m.theta0;
  const double tau = m.tau;
  const double q = theta0 / (theta0 + 1);
  for (int x = 0; x < classes; ++x) {
    double e = 0.0;
    if (tau > 0 && theta0 > 0) {
      const double ln_ratio = std::log(tau * (theta0 + 1) / theta0);
      double series = 1.0;
      // Going through logarithms keeps the power and the factorial from overflowing separately;
      // the starting 1.0 is the term for j = 0.
      for (int j = 1; j <= x; ++j) series += std::exp(j * ln_ratio - factln(j));
      e = m.pairs * std::exp(-tau) * std::pow(q, x) / (theta0 + 1) * series;
    } else if (tau <= 0) {
      e = m.pairs * (x == 0 ? 1.0 : std::pow(q, x)) / (theta0 + 1);
    }
    expected[x] = e;
    if (e > 1e-5) last_class = x;
  }
  return expected;
}

MismatchFit mismatch_chi_square(std::span<const long long> observed, std::span<const double> expected,
                                int last_class) {
  MismatchFit fit;
  if (last_class == 0) return fit;
  std::vector<double> obs(observed.begin(), observed.begin() + last_class + 1);
  std::vector<double> exp(expected.begin(), expected.begin() + last_class + 1);
  // The class that collects small expectations, or -1 when none is open. Larger classes in between
  // do not close it: 3, 8, 1, 2 becomes 6, 8, 0, 0.
  int pool = -1;
  for (int x = 0; x <= last_class; ++x) {
    if (exp[x] >= 5) continue;
    if (pool < 0) {
      pool = x;
      continue;
    }
    exp[pool] += exp[x];
    obs[pool] += obs[x];
    exp[x] = 0.0;
    obs[x] = 0.0;
    if (exp[pool] >= 5) pool = -1;
  }
  int used = 0;
  for (int x = 0; x <= last_class; ++x) {
    // A last pool still under 5 is dropped together with its observed pairs.
    if (exp[x] < 5) exp[x] = obs[x] = 0.0;
    if (exp[x] > 1) {
      fit.chi2 += (exp[x] - obs[x]) * (exp[x] - obs[x]) / exp[x];
      ++used;
    }
  }
  fit.df = used - 2;
  fit.p = fit.df > 0 ? Prob_of_chi_sq(static_cast<float>(fit.df), static_cast<float>(fit.chi2))
                     : -1.0;
  return fit;
}

MismatchResult mismatch_from_observed(std::vector<long long> observed, int L) {
  MismatchResult r;
  r.observed = std::move(observed);
  r.moments = mismatch_moments(r.observed, L);
  r.expected = expected_mismatch(r.moments, static_cast<int>(r.observed.size()), r.last_class);
  r.fit = mismatch_chi_square(r.observed, r.expected, r.last_class);
  return r;
}
