#pragma once

#include "stats/pop_genetics.h"

// A sample of RFLP haplotypes.
class PopulRFLP : public PopGenetics {
 public:
  PopulRFLP() = default;
  // A sample read into a plain population.
  explicit PopulRFLP(const Population& read) { Population::operator=(read); }
};
