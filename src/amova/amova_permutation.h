#pragma once

#include <cmath>
#include <span>
#include <utility>

#include "core/ran3.h"

// Permutation schemes of the AMOVA tests: descending partial shuffles of the gene-copy
// vector (one haplotype index per gene copy, population slices in sample-index order)
// or of the populations-by-index array. One ran3 draw per position shuffled; ranges
// never move, only what sits in them.

// Sizes of the analysis as the schemes need them; every array in sample-index or group
// order. Sizes are numbers of gene copies.
struct AmovaLayout {
  double gene_copy_total = 0.0;
  std::span<const double> population_sizes;  // by sample index
  std::span<const double> group_sizes;
  std::span<const double> first_population_sizes;  // size of each group's first population
};

// Gene copies top, top - 1, ..., lower, each exchanged with base + (int)(u (i - base))
// computed in single precision.
void shuffle_gene_copy_range(std::span<int> vector, int top, int base, int lower);
// Individuals (pairs 2t, 2t + 1) top down to lower, each exchanged with the individual
// base + (int)(u (t - base)) computed in double precision.
void shuffle_individual_range(std::span<int> vector, int top, int base, int lower);

void permute_gene_copies(std::span<int> vector, const AmovaLayout& layout);
void permute_gene_copies_within_groups(std::span<int> vector, const AmovaLayout& layout);
void permute_gene_copies_within_populations(std::span<int> vector, const AmovaLayout& layout);
void permute_individuals_within_groups(std::span<int> vector, const AmovaLayout& layout);
void permute_individuals(std::span<int> vector, const AmovaLayout& layout);

// Slots P - 1 down to the number of populations of the first group, each exchanged with
// slot floor(u i).
template <class T>
void permute_populations_among_groups(std::span<T> by_index, int pops_in_first_group) {
  for (int i = static_cast<int>(by_index.size()) - 1; i >= pops_in_first_group; --i) {
    long seed = 1;
    const int partner = static_cast<int>(std::floor(ran3(&seed) * i));
    std::swap(by_index[static_cast<std::size_t>(i)], by_index[static_cast<std::size_t>(partner)]);
  }
}
