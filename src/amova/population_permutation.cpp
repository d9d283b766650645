// The AMOVA members of a sample: count vectors over the haplotypes of the distance
// matrix, rebuilt from the sample's slice of the permutation vector, and the sums of
// squared deviations formed from them.

#include <algorithm>
#include <new>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>

#include "amova/amova_ssd.h"
#include "core/message_log.h"
#include "core/tri_mat.h"
#include "popdata/population.h"

// Drops earlier vectors, then sizes new ones for *n haplotypes; a null or negative count gives
// empty ones. When memory runs out, both are released again and the failure is reported rather
// than rethrown here.
void Population::CreatePermutationVectors(const int* n) {
  DeletePermutationVectors();
  const int slots = n ? std::max(*n, 0) : 0;
  try {
    hapl_counts.assign(static_cast<std::size_t>(slots), 0.0);
    present_hapl.assign(static_cast<std::size_t>(slots), 0);
    // Set after both allocations, so the slot count does not run ahead of the vectors.
    num_hapl_slots = slots;
  } catch (const std::bad_alloc&) {
    DeletePermutationVectors();
    message_log.report(MEMORY, "Population::CreatePermutationVectors()", MessageCode::not_enough_memory);
  }
}

// Recounts the sample's haplotypes from its slice of sample_size indices; a null slice counts as
// no copies. CreatePermutationVectors must have sized the vectors for the indices that occur. A
// result of 0 or more is the position of an index that does not fit.
void Population::SetUpVectorsAfterPermutation(const int* slice) {
  const auto size = static_cast<std::size_t>(std::max(sample_size, 0.0));
  const std::span<const int> copies(slice, slice ? size : 0);
  const int bad = count_slice(copies, hapl_counts, present_hapl, num_present);
  if (bad >= 0) report_copy_outside(slice, bad);
}

// Ends in a throw, so control does not return to the recount. The log gives the 0-based position
// and the exception counts from 1: position 4 is "gene copy 5".
void Population::report_copy_outside(const int* slice, int bad) const {
  *log_stream << "\nAbnormal behaviour for pop:" << name << "\nnb_gene_copies=" << sample_size
              << "\nHDB.Nb_haplo=" << num_hapl_slots << "\ni=" << bad << " H_vect:" << slice[bad] << '\n';
  message_log.report(ERROR, "Population::SetUpVectorsAfterPermutation", MessageCode::array_out_of_bounds);
  // A fault of the program, not a want of memory: the run stops and says what it is.
  throw std::logic_error("array out of bounds: gene copy " + std::to_string(bad + 1) + " of sample \"" + name.str() +
                         "\" has the haplotype index " + std::to_string(slice[bad]) + ", outside the " +
                         std::to_string(num_hapl_slots) + " haplotypes of the distances");
}

// Uses the counts of the latest SetUpVectorsAfterPermutation. The returned reference is to the
// member, so a later call changes what the caller sees.
double& Population::ComputeWithinPopSSD(TriMat& distances) {
  const std::span<const int> present(present_hapl.data(), static_cast<std::size_t>(num_present));
  set_within_ssd(within_pop_ssd(hapl_counts, present, distances));
  return ssd_within;
}

// Keeps sum and mean in step: a sum of 6 over 4 copies stores 1.5, and an empty sample stores 0
// instead of dividing by it.
void Population::set_within_ssd(double sum) {
  ssd_within = sum;
  mean_ssd_within = sample_size > 0.0 ? ssd_within / sample_size : 0.0;
}

// Recomputes the sum on each call, so the mean follows the current permutation.
double& Population::GetMeanWithinPopSSD(TriMat& distances) {
  ComputeWithinPopSSD(distances);
  return mean_ssd_within;
}

// Stores nothing; both samples must have been recounted for the same permutation.
double Population::ComputeBetweenPopSSD(const Population& other, TriMat& distances) const {
  return between_pop_ssd(hapl_counts, {present_hapl.data(), static_cast<std::size_t>(num_present)},
                         other.hapl_counts,
                         {other.present_hapl.data(), static_cast<std::size_t>(other.num_present)},
                         distances);
}
