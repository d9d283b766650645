// Stand-in for the AMOVA engine's creation of a sample's permutation vectors until
// the engine's own file replaces this one.

#include <algorithm>
#include <new>

#include "core/message_log.h"
#include "popdata/population.h"

void Population::CreatePermutationVectors(const int* n) {
  DeletePermutationVectors();
  const int slots = n ? std::max(*n, 0) : 0;
  try {
    hapl_counts.assign(static_cast<std::size_t>(slots), 0.0);
    present_hapl.assign(static_cast<std::size_t>(slots), 0);
    num_hapl_slots = slots;
  } catch (const std::bad_alloc&) {
    DeletePermutationVectors();
    message_log.report(MEMORY, "Population::CreatePermutationVectors()", MessageCode::not_enough_memory);
  }
}
