/*
 * Computes homozygosity, gene diversity and its standard deviation from lists that may hold counts
 * or frequencies. No state is kept between calls. The cases k = n and n <= 1 are settled before
 * the general formulas, which divide by n - 1.
 */
#include "stats/gene_diversity.h"

#include <algorithm>
#include <cmath>
#include <vector>

double sum_square_freqs(std::span<const double> values, double n) {
  double s = 0.0;
  for (double v : values) {
    const double p = value_frequency(v, n);
    s += p * p;
  }
  return s;
}

double list_sum_square_freqs(std::span<const double> values, double n, double if_empty) {
  if (values.empty()) return if_empty;
  std::vector<double> squares;
  squares.reserve(values.size());
  for (double v : values) {
    const double p = value_frequency(v, n);
    squares.push_back(p * p);
  }
  std::sort(squares.begin(), squares.end());
  double s = 0.0;
  for (double q : squares) s += q;
  return s;
}

GeneDiversity calc_gene_diversity(double n, int k, std::span<const double> values) {
  if (static_cast<double>(k) == n) {
    GeneDiversity r;
    r.gene_diversity = 1.0;
    r.homozygosity = 0.0;
    return r;
  }
  return gene_diversity_of_counts(n, values);
}

GeneDiversity gene_diversity_of_counts(double n, std::span<const double> values) {
  GeneDiversity r;
  if (n <= 1) {
    r.gene_diversity = 0.0;
    r.homozygosity = 1.0;
  } else {
    const double s2 = sum_square_freqs(values, n);
    r.sum_sq_freq = s2;
    // Counts 6 and 4 with n = 10 give s2 = 0.52 and h = 10 / 9 * 0.48, about 0.533. h passes 1
    // only when s2 is below 1 / n.
    const double h = n / (n - 1) * (1 - s2);
    if (h > 1) {
      r.gene_diversity = 1.0;
      r.homozygosity = 0.0;
    } else {
      r.gene_diversity = h;
      r.homozygosity = 1 - h;
    }
  }
  return r;
}

std::optional<double> calc_gene_diversity_sd(double n, std::span<const double> values) {
  if (n <= 1) return 0.0;
  double s2 = 0.0;
  double s3 = 0.0;
  for (double v : values) {
    const double p = value_frequency(v, n);
    s2 += p * p;
    s3 += p * p * p;
  }
  const double var = 2 / (n * (n - 1)) * (2 * (n - 2) * (s3 - s2 * s2) + s2 - s2 * s2);
  // Stops a square root of a negative number. Two alleles of 5 copies with n = 10 give a variance
  // of 0.00556 and a deviation of about 0.075.
  if (var < 0) return std::nullopt;
  return std::sqrt(var);
}

ListHomozygosity calc_homozygosity_list(double n, std::span<const double> values) {
  ListHomozygosity r;
  // Tested before n <= 1, so one value with n = 1 gives 0, not 1.
  if (static_cast<double>(values.size()) == n) {
    r.homozygosity = 0.0;
  } else if (n <= 1) {
    r.homozygosity = 1.0;
  } else {
    const double s2 = sum_square_freqs(values, n);
    r.list_sum_sq_freq = s2;
    const double h = n / (n - 1) * (1 - s2);
    r.homozygosity = h > 1 ? 0.0 : 1 - h;
  }
  return r;
}
