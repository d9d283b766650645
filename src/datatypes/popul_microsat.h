#pragma once

#include "stats/pop_genetics.h"

// A sample of microsatellite allele sizes.
class PopulMicrosat : public PopGenetics {
 public:
  PopulMicrosat() = default;
  // A sample read into a plain population.
  explicit PopulMicrosat(const Population& read) { Population::operator=(read); }
};
