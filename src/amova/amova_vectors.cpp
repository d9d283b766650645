// The permutation vector of an AMOVA, the population counts rebuilt from it and the
// sums formed from those counts: over the distance matrix, or over the alleles of the
// gene copies when the analysis has an allele table.

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "amova/allele_count_ssd.h"
#include "amova/amova.h"
#include "amova/amova_ssd.h"
#include "input/dist_mat.h"
#include "input/haplo_def.h"
#include "popdata/population.h"
#include "stats/locus_allele_table.h"

namespace {

// Calls `f` with the distance of two haplotype indices: the table's, or the matrix's.
template <class F>
double with_distance(Amova& a, F&& f) {
  if (a.allele_table)
    return f([&table = *a.allele_table](int x, int y) { return static_cast<double>(table.distance(x, y)); });
  return f(a.dist_mat);
}

}  // namespace

void Amova::fill_permutation_vector() {
  std::size_t position = 0;
  for (Population* p : pops_by_index) {
    // Counts that do not sum to the sample sizes must not write past the vector.
    position += write_gene_copies(*p->current_hapl_list, std::span<int>(permutation_vector).subspan(position));
  }
  set_up_vectors_after_permutation();
}

void Amova::set_up_vectors_after_permutation() {
  std::size_t offset = 0;
  for (Population* p : pops_by_index) {
    const int* slice = permutation_vector.data() + offset;
    if (allele_table) {
      const auto size = static_cast<std::size_t>(std::max(p->sample_size, 0.0));
      const int bad = count_alleles(*allele_table, std::span<const int>(slice, size),
                                    allele_counts[static_cast<std::size_t>(p->number)]);
      if (bad >= 0) p->report_copy_outside(slice, bad);
    } else {
      p->SetUpVectorsAfterPermutation(slice);
    }
    offset += static_cast<std::size_t>(p->sample_size);
  }
}

double Amova::ssd_within_individuals() {
  // Scratch arrays keep their capacity, so repeated calls allocate nothing.
  scratch_sizes.resize(pops_by_index.size());
  scratch_sums.resize(pops_by_index.size());
  for (std::size_t i = 0; i < pops_by_index.size(); ++i)
    scratch_sizes[i] = static_cast<int>(pops_by_index[i]->sample_size);
  ssd_indiv = with_distance(*this, [&](auto&& d) {
    return ::ssd_within_individuals(permutation_vector, scratch_sizes, d, scratch_sums, individual_distances);
  });
  for (std::size_t i = 0; i < pops_by_index.size(); ++i) pops_by_index[i]->ssd_within_indiv = scratch_sums[i];
  return ssd_indiv;
}

double Amova::within_pairs_ssd(int copies) {
  return with_distance(*this, [&](auto&& d) { return ::within_pairs_ssd(permutation_vector, copies, d); });
}

double Amova::within_pop_ssd(Population& p) {
  if (!allele_table) return p.ComputeWithinPopSSD(dist_mat);
  p.set_within_ssd(
      static_cast<double>(within_allele_ssd(*allele_table, allele_counts[static_cast<std::size_t>(p.number)])));
  return p.ssd_within;
}

double Amova::mean_within_pop_ssd(Population& p) {
  within_pop_ssd(p);
  return p.mean_ssd_within;
}

double Amova::between_pop_ssd(const Population& p, const Population& q) {
  if (!allele_table) return p.ComputeBetweenPopSSD(q, dist_mat);
  return static_cast<double>(between_allele_ssd(*allele_table, allele_counts[static_cast<std::size_t>(p.number)],
                                                allele_counts[static_cast<std::size_t>(q.number)]));
}

double Amova::all_pairs_ssd(std::span<const double> within) {
  ++pair_sum_passes;
  if (allele_table) {
    clear_allele_counts(scratch_pooled);
    for (const AlleleCounts& c : allele_counts) add_allele_counts(scratch_pooled, c);
    return static_cast<double>(within_allele_ssd(*allele_table, scratch_pooled));
  }
  if (const std::optional<double> pooled = pooled_pairs_ssd()) return *pooled;
  double pairs = 0.0;
  for (std::size_t p = 0; p < pops_by_index.size(); ++p) {
    pairs += within[p];
    for (std::size_t q = p + 1; q < pops_by_index.size(); ++q) {
      pairs += between_pop_ssd(*pops_by_index[p], *pops_by_index[q]);
      ++sample_pairs_summed;
    }
  }
  return pairs;
}

std::optional<double> Amova::pooled_pairs_ssd() {
  // Haplotypes outside the matrix are left to the sums by pairs, which report them.
  std::size_t rows = dist_mat.uniform ? 0 : static_cast<std::size_t>(std::max(dist_mat.dim, 0));
  if (dist_mat.uniform)
    for (const Population* p : pops_by_index) rows = std::max(rows, p->hapl_counts.size());
  scratch_pooled_counts.assign(rows, 0.0);
  scratch_pooled_present.clear();
  for (const Population* p : pops_by_index) {
    const auto present = std::min<std::size_t>(static_cast<std::size_t>(std::max(p->num_present, 0)),
                                               p->present_hapl.size());
    if (!add_present_counts(p->hapl_counts, std::span<const int>(p->present_hapl.data(), present),
                            scratch_pooled_counts, scratch_pooled_present))
      return std::nullopt;
  }
  std::sort(scratch_pooled_present.begin(), scratch_pooled_present.end());
  return exact_pooled_ssd(scratch_pooled_counts, scratch_pooled_present, dist_mat);
}

void Amova::fill_population_matrix() {
  if (allele_table) return;
  // Made at its first use: the sums from pooled counts need no matrix of the samples.
  const auto P = static_cast<int>(pops_by_index.size());
  if (population_matrix.dim != P) population_matrix.resize(P);
  for (std::size_t a = 0; a < pops_by_index.size(); ++a) {
    Population& p = *pops_by_index[a];
    population_matrix(p.number, p.number) = within_pop_ssd(p);
    for (std::size_t b = a + 1; b < pops_by_index.size(); ++b) {
      const Population& q = *pops_by_index[b];
      population_matrix(p.number, q.number) = between_pop_ssd(p, q);
      ++sample_pairs_summed;
    }
  }
}

void Amova::sum_population_matrix() {
  const int P = population_matrix.dim;
  double total = 0.0;
  for (int c = 0; c < P; ++c) {
    total += population_matrix(c, c);
    for (int i = c + 1; i < P; ++i) total += population_matrix(i, c);
  }
  population_matrix_total = total;
}
