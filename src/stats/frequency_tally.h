#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Distinct keys with their summed counts, in order of first appearance; `same` decides
// whether two keys are one.
template <class Key>
struct FrequencyTally {
  std::vector<Key> keys;
  std::vector<double> counts;
  double total = 0.0;

  template <class Same>
  void add(const Key& key, double count, Same same) {
    total += count;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (same(keys[i], key)) {
        counts[i] += count;
        return;
      }
    keys.push_back(key);
    counts.push_back(count);
  }
  // Nothing to turn into frequencies.
  bool empty_or_zero() const { return keys.empty() || !(total > 0.0); }
  double frequency(std::size_t i) const { return counts[i] / total; }
};

// Standard deviation of a relative frequency f in a sample of n gene copies; the
// divisor is never below 1, so samples of one copy (or none) keep the plain binomial term.
inline double frequency_sd(double f, double n) {
  const double divisor = n - 1.0 > 1.0 ? std::sqrt(n - 1.0) : 1.0;
  const double v = f * (1.0 - f);
  return v > 0.0 ? std::sqrt(v) / divisor : 0.0;
}
