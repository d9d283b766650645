#pragma once

#include <optional>
#include <span>

// Gene diversity and homozygosity of one sample (Nei 1987). A sample is given by
// its size n (gene copies, a double) and a list of values: a value below 1 is a
// frequency, any other value a count of gene copies out of n.

// Stands for an infinite estimate (the largest single-precision float).
inline constexpr double infinite_theta = 3.4028234663852886e38;

// Frequency of one list value.
inline double value_frequency(double value, double n) { return value < 1 ? value : value / n; }

// Sum of squared frequencies, in list order.
double sum_square_freqs(std::span<const double> values, double n);

// Sum of squared frequencies for comparing configurations: summed in increasing
// order, so that two lists holding the same values give the same number whatever
// their order. An empty list gives `if_empty`.
double list_sum_square_freqs(std::span<const double> values, double n, double if_empty);

struct GeneDiversity {
  double gene_diversity = 0.0;
  double homozygosity = 0.0;
  std::optional<double> sum_sq_freq;  // set only when the frequencies were summed
};

// H = n / (n - 1) (1 - sum p^2), capped at 1; k = n gives H = 1, n <= 1 gives H = 0.
GeneDiversity calc_gene_diversity(double n, int k, std::span<const double> values);

// The same without the k = n shortcut.
GeneDiversity gene_diversity_of_counts(double n, std::span<const double> values);

// Standard deviation of H; none when the variance comes out negative.
std::optional<double> calc_gene_diversity_sd(double n, std::span<const double> values);

struct ListHomozygosity {
  double homozygosity = 0.0;
  std::optional<double> list_sum_sq_freq;
};

// Homozygosity 1 - H of a value list (0 when it holds n entries, 1 when n <= 1).
ListHomozygosity calc_homozygosity_list(double n, std::span<const double> values);
