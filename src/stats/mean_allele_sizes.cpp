/*
 * Converts allele names to whole sizes and averages them by weight, leaving out missing copies.
 */
#include "stats/mean_allele_sizes.h"

#include <climits>
#include <cstdlib>

int allele_size(const std::string& name) {
  const double v = std::strtod(name.c_str(), nullptr) + 0.5;
  if (!(v > INT_MIN - 1.0)) return INT_MIN;  // also a NaN name such as "nan"
  // Both limits are tested before the cast, because converting a double outside the int range is
  // undefined.
  if (!(v < INT_MAX + 1.0)) return INT_MAX;
  return static_cast<int>(v);
}

double mean_allele_size(std::span<const WeightedAllele> copies, char missing) {
  double sum = 0.0;
  double weight = 0.0;
  for (const WeightedAllele& c : copies) {
    if (!c.name.empty() && c.name[0] == missing) continue;
    weight += c.weight;
    sum += c.weight * allele_size(c.name);
  }
  return weight == 0 ? 0.0 : sum / weight;
}
