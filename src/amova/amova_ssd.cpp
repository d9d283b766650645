/*
 * Computes the sums of squared deviations from haplotype counts instead of from single pairs of
 * gene copies. A slice of the permutation vector is first counted, giving the counts and the
 * ascending list of haplotypes present, and the sums then run over that list only. For several
 * populations together, counts are pooled and summed once, provided the arithmetic is exact.
 */
#include "amova/amova_ssd.h"

#include <algorithm>
#include <cmath>

#include "core/tri_mat.h"

// Example: the slice 4, 2, 4, 9 with 6 counts gives counts of 1 for haplotype 2 and 2 for
// haplotype 4, the list 2, 4, and the return value 3, the position of the 9. The list needs room
// for every distinct haplotype of the slice.
int count_slice(std::span<const int> slice, std::span<double> counts, std::span<int> present,
                int& num_present) {
  const int length = static_cast<int>(counts.size());
  // Only the listed haplotypes can have a count: clearing them is enough, and a
  // permutation costs the gene copies and the haplotypes present, not the whole vector.
  if (num_present >= 0 && num_present <= length && static_cast<std::size_t>(num_present) <= present.size()) {
    for (int i = 0; i < num_present; ++i) {
      const int k = present[static_cast<std::size_t>(i)];
      if (k >= 0 && k < length) counts[static_cast<std::size_t>(k)] = 0.0;
    }
  } else {
    std::fill(counts.begin(), counts.end(), 0.0);
  }
  int bad = -1;
  // Reset only now, because the clearing above still needs the old number.
  num_present = 0;
  for (std::size_t t = 0; t < slice.size(); ++t) {
    const int h = slice[t];
    if (h >= 0 && h < length) {
      double& c = counts[static_cast<std::size_t>(h)];
      // A count of zero means first sight of this haplotype, so it is listed once however often it
      // occurs.
      if (c == 0.0) present[static_cast<std::size_t>(num_present++)] = h;
      c += 1.0;
    } else if (bad < 0) {
      bad = static_cast<int>(t);
    }
  }
  std::sort(present.begin(), present.begin() + num_present);
  return bad;
}

// A raw sum over pairs, not divided by the population size. Counts of 3 and 2 at distance 4, with
// zero diagonals, give 3 * 2 * 4 = 24.
double within_pop_ssd(std::span<const double> counts, std::span<const int> present, TriMat& d) {
  double s = 0.0;
  for (std::size_t i = 0; i < present.size(); ++i) {
    const int k = present[i];
    const double c = counts[static_cast<std::size_t>(k)];
    s += 0.5 * c * (c - 1.0) * d(k, k);
    for (std::size_t j = i + 1; j < present.size(); ++j) {
      const int l = present[j];
      s += c * counts[static_cast<std::size_t>(l)] * d(k, l);
    }
  }
  return s;
}

double between_pop_ssd(std::span<const double> counts_a, std::span<const int> present_a,
                       std::span<const double> counts_b, std::span<const int> present_b,
                       TriMat& d) {
  double s = 0.0;
  for (const int k : present_a) {
    const double c = counts_a[static_cast<std::size_t>(k)];
    for (const int l : present_b) s += c * counts_b[static_cast<std::size_t>(l)] * d(k, l);
  }
  return s;
}

// On false, the haplotypes before the bad one have already been added, so the pooled counts are
// incomplete. The pooled list is in order of first appearance, not ascending.
bool add_present_counts(std::span<const double> counts, std::span<const int> present, std::vector<double>& pooled,
                        std::vector<int>& pooled_present) {
  for (const int k : present) {
    if (k < 0 || static_cast<std::size_t>(k) >= pooled.size() || static_cast<std::size_t>(k) >= counts.size())
      return false;
    double& c = pooled[static_cast<std::size_t>(k)];
    if (c == 0.0) pooled_present.push_back(k);
    c += counts[static_cast<std::size_t>(k)];
  }
  return true;
}

std::optional<double> exact_pooled_ssd(std::span<const double> counts, std::span<const int> present, TriMat& d) {
  constexpr double exact_bound = 9007199254740992.0;  // 2^53
  double s = 0.0;
  double magnitude = 0.0;
  const auto add = [&](double weight, double distance) {
    // Infinity equals its own truncation, so the finiteness test is needed beside the whole-number
    // test.
    if (!std::isfinite(distance) || std::trunc(distance) != distance) return false;
    const double term = weight * distance;
    // The bound is checked on absolute values because terms of opposite sign could cancel in the
    // sum and hide a large partial sum.
    magnitude += std::fabs(term);
    s += term;
    return magnitude < exact_bound;
  };
  for (std::size_t i = 0; i < present.size(); ++i) {
    const int k = present[i];
    const double c = counts[static_cast<std::size_t>(k)];
    if (!add(0.5 * c * (c - 1.0), d(k, k))) return std::nullopt;
    for (std::size_t j = i + 1; j < present.size(); ++j) {
      const int l = present[j];
      if (!add(c * counts[static_cast<std::size_t>(l)], d(k, l))) return std::nullopt;
    }
  }
  return s;
}
