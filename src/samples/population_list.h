#pragma once

#include "core/my_vector.h"
#include "popdata/population.h"

// A list of population objects. The samples' list owns them (deleted through the
// virtual destructor); a group's list only points at the samples' objects.
class PopulationList : public my_ptr_vector<Population> {
 public:
  // Room for `capacity` objects, growing by `step`.
  PopulationList(long capacity, long step, bool owning) : my_ptr_vector<Population>(capacity - 1, step) {
    owns = owning ? 1 : 0;
  }

  // Appends p; the new count, or 0 (p not stored) when the list cannot grow.
  long push_back(Population* p) { return add(p); }
};
