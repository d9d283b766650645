// The pair vector of the pairwise comparisons, filled from the samples' lists.

#include <algorithm>

#include "input/haplo_def.h"
#include "popdata/population.h"

namespace {

// The copies of one list into `slice`; entries the list does not reach hold -1, which
// the count vectors reject as no haplotype.
void fill_slice(const HaploFreqList& list, std::span<int> slice) {
  const std::size_t at = write_gene_copies(list, slice);
  std::fill(slice.begin() + static_cast<std::ptrdiff_t>(at), slice.end(), -1);
}

std::size_t copies_of(const Population& p) { return static_cast<std::size_t>(std::max(p.sample_size, 0.0)); }

}  // namespace

int Population::fill_pair_permutation_vector(const Population& other, std::span<int> vector) const {
  const bool genotypic = profile.GenotypicData != 0;
  const std::size_t first = std::min(copies_of(*this), vector.size());
  const std::size_t second = std::min(copies_of(other), vector.size() - first);
  fill_slice(genotypic ? gene_copy_list : hapl_list, vector.first(first));
  fill_slice(genotypic ? other.gene_copy_list : other.hapl_list, vector.subspan(first, second));
  return static_cast<int>(first + second);
}
