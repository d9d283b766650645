/*
 * Turns the state of an Amova into the plain vectors and pointers that the estimators read. The
 * pair sums take one of three routes: per-allele counts, pooled haplotype counts, or a full
 * population matrix. The first two keep pointers into the analysis, so their result follows its
 * current arrays and must not outlive them.
 */
#include "amova/amova_matrices.h"

#include "amova/amova.h"
#include "input/dist_mat.h"
#include "popdata/population.h"

PopulationPairSums pair_sums(Amova& a) {
  PopulationPairSums m;
  m.populations = static_cast<int>(a.pops_by_index.size());
  if (a.allele_table) {
    m.table = a.allele_table;
    m.counts = &a.allele_counts;
    m.own.reserve(a.pops_by_index.size());
    for (Population* p : a.pops_by_index) m.own.push_back(a.within_pop_ssd(*p));
    return m;
  }
  if (a.pooled_pairs_ssd()) {
    // Whole distances: a set of populations sums from its pooled counts, and no pair of
    // samples is summed.
    m.matrix = &a.dist_mat;
    m.own.resize(a.pops_by_index.size());
    m.haplotype_counts.resize(a.pops_by_index.size());
    for (Population* p : a.pops_by_index) {
      // The row is the population's own number, not its position in the array, so it agrees with
      // the numbers current_grouping writes even after the array has been shuffled.
      const auto row = static_cast<std::size_t>(p->number);
      m.own[row] = a.within_pop_ssd(*p);
      m.haplotype_counts[row] = {&p->hapl_counts, &p->present_hapl, &p->num_present};
    }
    return m;
  }
  // The matrix must be filled before it is summed, and both must precede the copy below.
  a.fill_population_matrix();
  a.sum_population_matrix();
  // Square and stored row by row: with 4 populations, the pair (2, 3) is at 2 * 4 + 3 = 11.
  m.values.assign(static_cast<std::size_t>(m.populations) * static_cast<std::size_t>(m.populations), 0.0);
  for (int p = 0; p < m.populations; ++p)
    for (int q = 0; q < m.populations; ++q)
      m.values[static_cast<std::size_t>(p * m.populations + q)] = a.population_matrix(p, q);
  return m;
}

std::vector<double> sizes_by_index(const Amova& a) {
  std::vector<double> sizes;
  sizes.reserve(a.pops_by_index.size());
  for (const Population* p : a.pops_by_index) sizes.push_back(p->sample_size);
  return sizes;
}

void current_grouping(const Amova& a, Grouping& out) {
  out.resize(a.group_lists.size());
  for (std::size_t g = 0; g < a.group_lists.size(); ++g) {
    // Clearing each inner list keeps its storage for the next call.
    out[g].clear();
    for (const Population* p : a.group_lists[g]) out[g].push_back(p->number);
  }
}
