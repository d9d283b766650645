// The permutation vector of an AMOVA, the population counts rebuilt from it and the
// sums formed from those counts.

#include <span>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_ssd.h"
#include "input/dist_mat.h"
#include "input/haplo_def.h"
#include "popdata/population.h"

void Amova::fill_permutation_vector() {
  std::size_t position = 0;
  for (Population* p : pops_by_index) {
    HaploFreqList& list = *p->current_hapl_list;
    for (long e = 0; e < list.count(); ++e) {
      const HaploFreq* entry = list[e];
      if (!entry || !entry->def) continue;
      // Counts that do not sum to the sample sizes must not write past the vector.
      for (int c = 0; c < entry->count && position < permutation_vector.size(); ++c)
        permutation_vector[position++] = entry->def->index;
    }
  }
  set_up_vectors_after_permutation();
}

void Amova::set_up_vectors_after_permutation() {
  std::size_t offset = 0;
  for (Population* p : pops_by_index) {
    p->SetUpVectorsAfterPermutation(permutation_vector.data() + offset);
    offset += static_cast<std::size_t>(p->sample_size);
  }
}

double Amova::ssd_within_individuals() {
  // Scratch arrays keep their capacity, so repeated calls allocate nothing.
  scratch_sizes.resize(pops_by_index.size());
  scratch_sums.resize(pops_by_index.size());
  for (std::size_t i = 0; i < pops_by_index.size(); ++i)
    scratch_sizes[i] = static_cast<int>(pops_by_index[i]->sample_size);
  ssd_indiv = ::ssd_within_individuals(permutation_vector, scratch_sizes, dist_mat, scratch_sums,
                                       individual_distances);
  for (std::size_t i = 0; i < pops_by_index.size(); ++i) pops_by_index[i]->ssd_within_indiv = scratch_sums[i];
  return ssd_indiv;
}

void Amova::fill_population_matrix() {
  for (std::size_t a = 0; a < pops_by_index.size(); ++a) {
    Population& p = *pops_by_index[a];
    population_matrix(p.number, p.number) = p.ComputeWithinPopSSD(dist_mat);
    for (std::size_t b = a + 1; b < pops_by_index.size(); ++b) {
      const Population& q = *pops_by_index[b];
      population_matrix(p.number, q.number) = p.ComputeBetweenPopSSD(q, dist_mat);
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
