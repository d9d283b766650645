#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

class TriMat;

// Sums of squared deviations of the AMOVA over a distance matrix between haplotypes.
// A population is described by its count vector over all haplotypes and the ascending
// list of the haplotypes present in it; every sum visits the present haplotypes only.

// Counts the haplotype indices of a population's slice of the permutation vector into
// `counts` and lists the present haplotypes in ascending order into `present`, returning
// their number in `num_present`. On entry `present` lists the `num_present` entries of
// `counts` that may be non-zero (a number outside 0 .. counts.size() stands for "any":
// the whole vector is cleared). Returns -1, or the position of the first index outside
// the count vector (such indices are never counted).
int count_slice(std::span<const int> slice, std::span<double> counts, std::span<int> present,
                int& num_present);

// Within-population raw sum: per present haplotype its diagonal term
// c(c - 1)/2 d(k, k), then its cross terms with the later present haplotypes.
double within_pop_ssd(std::span<const double> counts, std::span<const int> present, TriMat& d);

// Cross sum of two populations: sum over their present haplotypes of c e d(k, l).
double between_pop_ssd(std::span<const double> counts_a, std::span<const int> present_a,
                       std::span<const double> counts_b, std::span<const int> present_b,
                       TriMat& d);

// The sum over all pairs of the gene copies counted in `counts` (the pooled counts of
// several populations), as within_pop_ssd sums them, when every distance between the
// present haplotypes is a whole number and the sum of their absolute values stays below
// 2^53: then every partial sum is exact, and any order of summing the same pairs gives
// this value to the last bit. Nothing otherwise.
std::optional<double> exact_pooled_ssd(std::span<const double> counts, std::span<const int> present, TriMat& d);

// Adds the counts of one population's `present` haplotypes to `pooled`, noting in
// `pooled_present` each haplotype that had none there yet. False, at the first, where a
// haplotype is outside `counts` or `pooled`.
bool add_present_counts(std::span<const double> counts, std::span<const int> present, std::vector<double>& pooled,
                        std::vector<int>& pooled_present);

// Within-individuals sum: individuals are the consecutive pairs of gene copies of each
// population's slice (populations of even size, slices in order), `d` the distance of
// two haplotype indices. Each population's halved sum goes to `per_population`; each
// individual's distance is added to `per_individual` (which accumulates; individuals
// past its end are not kept). Returns the sum of the halved population sums.
template <class Distance>
double ssd_within_individuals(std::span<const int> vector, std::span<const int> population_sizes, Distance&& d,
                              std::span<double> per_population, std::span<double> per_individual) {
  double total = 0.0;
  std::size_t s = 0;
  std::size_t t = 0;
  for (std::size_t p = 0; p < population_sizes.size(); ++p) {
    double sum = 0.0;
    const std::size_t pairs = static_cast<std::size_t>(population_sizes[p]) / 2;
    for (std::size_t k = 0; k < pairs; ++k) {
      const double x = d(vector[s + 2 * k], vector[s + 2 * k + 1]);
      sum += x;
      if (t < per_individual.size()) per_individual[t] += x;
      ++t;
    }
    s += 2 * pairs;
    per_population[p] = sum * 0.5;
    total += per_population[p];
  }
  return total;
}

// Within-individuals sum over a whole vector: half the summed distances of the pairs of
// positions (0,1), (2,3), ... below `copies`.
template <class Distance>
double within_pairs_ssd(std::span<const int> vector, int copies, Distance&& d) {
  double sum = 0.0;
  const auto end = std::min(static_cast<std::size_t>(std::max(copies, 0)), vector.size());
  for (std::size_t k = 0; k + 1 < end; k += 2) sum += d(vector[k], vector[k + 1]);
  return sum * 0.5;
}
