/*
 * Shuffles the gene-copy vector in place for the AMOVA tests. Two basic loops, one moving single
 * copies and one moving pairs, run from the top of a range down to a lower bound; the schemes
 * differ only in the ranges they pass. Where the bound is the size of the first population, that
 * population needs no draws of its own: it keeps what the exchanges leave there.
 */
#include "amova/amova_permutation.h"

void shuffle_gene_copy_range(std::span<int> vector, int top, int base, int lower) {
  for (int i = top; i >= lower; --i) {
    long seed = 1;
    const float u = static_cast<float>(ran3(&seed));
    // With i = 14, base = 10 and u = 0.6, the product 2.4 is cut to 2 and the partner is 12.
    // Changing the precision can change the truncated value, and with it the permutation.
    const int partner = base + static_cast<int>(u * static_cast<float>(i - base));
    std::swap(vector[static_cast<std::size_t>(i)], vector[static_cast<std::size_t>(partner)]);
  }
}

void shuffle_individual_range(std::span<int> vector, int top, int base, int lower) {
  for (int t = top; t >= lower; --t) {
    long seed = 1;
    const int s = base + static_cast<int>(ran3(&seed) * (t - base));
    // Both copies move together, so an individual keeps its pair of haplotypes. Individuals 5 and
    // 3 exchange entries 10, 11 with 6, 7.
    const auto a = static_cast<std::size_t>(2 * t);
    const auto b = static_cast<std::size_t>(2 * s);
    std::swap(vector[a], vector[b]);
    std::swap(vector[a + 1], vector[b + 1]);
  }
}

void permute_gene_copies(std::span<int> vector, const AmovaLayout& layout) {
  const int first = layout.population_sizes.empty() ? 0 : static_cast<int>(layout.population_sizes[0]);
  shuffle_gene_copy_range(vector, static_cast<int>(layout.gene_copy_total) - 1, 0, first);
}

void permute_gene_copies_within_groups(std::span<int> vector, const AmovaLayout& layout) {
  int start = 0;
  for (std::size_t g = 0; g < layout.group_sizes.size(); ++g) {
    const int end = start + static_cast<int>(layout.group_sizes[g]);
    // Partners are drawn from the group's own start, so no copy leaves its group. Groups of 10 and
    // 8 copies whose first populations hold 4 and 5 visit positions 9 to 4, then 17 to 15.
    const int lower = static_cast<int>(start + layout.first_population_sizes[g]);
    shuffle_gene_copy_range(vector, end - 1, start, lower);
    start = end;
  }
}

void permute_gene_copies_within_populations(std::span<int> vector, const AmovaLayout& layout) {
  int start = 0;
  for (const double size : layout.population_sizes) {
    const int m = static_cast<int>(size);
    // Smaller populations have no position at or above start + 2. The start still advances past
    // them, which keeps the later ranges on their own slices.
    if (m >= 3) shuffle_gene_copy_range(vector, start + m - 1, start, start + 2);
    start += m;
  }
}

void permute_individuals_within_groups(std::span<int> vector, const AmovaLayout& layout) {
  int start = 0;
  for (std::size_t g = 0; g < layout.group_sizes.size(); ++g) {
    // Bounds are counted in individuals, hence the halves, which assume even population sizes. A
    // first group of 24 copies with 10 in its first population visits individuals 11 to 5.
    const int end = start + static_cast<int>(layout.group_sizes[g] * 0.5);
    const int lower = static_cast<int>(start + layout.first_population_sizes[g] * 0.5);
    shuffle_individual_range(vector, end - 1, start, lower);
    start = end;
  }
}

void permute_individuals(std::span<int> vector, const AmovaLayout& layout) {
  const double first = layout.population_sizes.empty() ? 0.0 : layout.population_sizes[0];
  shuffle_individual_range(vector, static_cast<int>(layout.gene_copy_total * 0.5 - 1.0), 0,
                           static_cast<int>(first * 0.5));
}
