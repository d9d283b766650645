/*
 * Turns pair counts into the 1-based arrays used by the fits and computes summary statistics on
 * such arrays. Observed and simulated data follow the same convention, n = K + 2 for last
 * non-empty class K, so their raggedness values can be compared.
 */
#include "simulation/mismatch_observed.h"

#include <algorithm>
#include <cmath>

ObservedMismatch compute_observed_mismatch(std::span<const long long> counts, int class_bound,
                                           int largest_difference, int limit) {
  ObservedMismatch m;
  const std::size_t size = static_cast<std::size_t>(limit) + 10;
  m.x.assign(size, 0.0);
  m.y.assign(size, 0.0);
  int K = class_bound > 0 ? class_bound : largest_difference;
  if (K >= limit) K = limit - 1;
  const int available = static_cast<int>(counts.size());
  // Classes outside counts read as 0, so a K beyond its end is trimmed down by the loop below.
  auto count_of = [&](int k) { return k >= 0 && k < available ? counts[static_cast<std::size_t>(k)] : 0LL; };
  while (K > 0 && count_of(K) == 0) --K;
  if (K < 0) K = 0;
  for (int k = 0; k <= K; ++k) {
    const std::size_t i = static_cast<std::size_t>(k) + 1;
    m.x[i] = k;
    m.y[i] = static_cast<double>(count_of(k));
    m.T += count_of(k);
  }
  m.n = K + 2;
  // Solves T = N(N - 1)/2 for N: 45 pairs give sqrt(361) = 19 and so 10.
  m.sample_size_from_pairs =
      static_cast<int>((1.0 + std::sqrt(8.0 * static_cast<double>(m.T) + 1.0)) / 2.0);
  for (std::size_t i = static_cast<std::size_t>(K) + 2; i < size; ++i) {
    m.x[i] = static_cast<double>(i) - 1.0;
    m.y[i] = 0.0;
  }
  return m;
}

int simulated_class_count(std::span<const double> y, int limit) {
  // Class K sits at index K + 1. With limit 10 the scan starts at index 9; if index 4 is the last
  // one filled, K ends at 3 and the result is 5.
  int K = std::min(limit, static_cast<int>(y.size())) - 2;
  while (K > 0 && y[static_cast<std::size_t>(K) + 1] == 0.0) --K;
  return std::max(K, 0) + 2;
}

double raggedness(std::span<const double> v, int n) {
  if (n < 1) return n == 0 && !v.empty() ? v[0] * v[0] : 0.0;
  double changes = 0.0;
  double total = 0.0;
  for (int k = 1; k <= n; ++k) {
    const double vk = v[static_cast<std::size_t>(k)];
    total += vk;
    if (k >= 2) {
      const double step = vk - v[static_cast<std::size_t>(k) - 1];
      changes += step * step;
    }
  }
  const double last = v[static_cast<std::size_t>(n)];
  changes += last * last;
  // Dividing by the squared total makes counts and frequencies agree: 0.5, 0.3, 0.2, 0 with n = 4
  // gives 0.04 + 0.01 + 0.04 = 0.09.
  return total > 0.0 ? changes / (total * total) : changes;
}

double mean_pairwise_diff(std::span<const double> x, std::span<const double> y, int n) {
  double mean = 0.0;
  for (int i = 1; i < n; ++i) mean += x[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
  return mean;
}
