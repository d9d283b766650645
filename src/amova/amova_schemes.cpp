// The permutation schemes applied to this analysis's permutation vector and
// populations-by-index array.

#include <span>

#include "amova/amova.h"
#include "popdata/population.h"

// Collects the sizes from the current order of pops_by_index and group_lists, so each scheme sees
// the arrangement of the moment. The spans look into members of this object: the next call
// rewrites the scratch arrays behind an earlier layout.
AmovaLayout Amova::layout() {
  scratch_population_sizes.resize(pops_by_index.size());
  for (std::size_t i = 0; i < pops_by_index.size(); ++i) scratch_population_sizes[i] = pops_by_index[i]->sample_size;
  scratch_first_sizes.resize(group_lists.size());
  for (std::size_t g = 0; g < group_lists.size(); ++g)
    scratch_first_sizes[g] = group_lists[g].empty() ? 0.0 : group_lists[g].front()->sample_size;
  AmovaLayout l;
  l.gene_copy_total = gene_copy_total;
  l.population_sizes = scratch_population_sizes;
  l.group_sizes = group_sizes;
  l.first_population_sizes = scratch_first_sizes;
  return l;
}

// Moves only the pointers in pops_by_index; group_lists shows the new arrangement once
// rebuild_group_lists has run. The bound passed is a number of populations, not of gene copies.
void Amova::permute_populations_among_groups() {
  const int first_group = group_lists.empty() ? 0 : static_cast<int>(group_lists.front().size());
  ::permute_populations_among_groups(std::span<Population*>(pops_by_index), first_group);
}

// The leading :: selects the free function; without it the name would find this member, which
// takes no arguments.
void Amova::permute_gene_copies() { ::permute_gene_copies(permutation_vector, layout()); }

void Amova::permute_gene_copies_within_groups() { ::permute_gene_copies_within_groups(permutation_vector, layout()); }

void Amova::permute_gene_copies_within_populations() {
  ::permute_gene_copies_within_populations(permutation_vector, layout());
}

void Amova::permute_individuals_within_groups() { ::permute_individuals_within_groups(permutation_vector, layout()); }

void Amova::permute_individuals() { ::permute_individuals(permutation_vector, layout()); }
