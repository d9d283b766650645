#pragma once

#include "stats/pop_genetics.h"

// A sample of standard multi-allelic data and allele-frequency data.
class PopulStandard : public PopGenetics {
 public:
  PopulStandard() = default;
  // A sample read into a plain population.
  explicit PopulStandard(const Population& read) { Population::operator=(read); }
};
