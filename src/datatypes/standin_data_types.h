#pragma once
// Stand-ins for the four data-type population classes until their own files replace
// this one: each is built from a sample read into a plain population.

#include "stats/standin_pop_genetics.h"

class PopulDNA : public PopGenetics {
 public:
  explicit PopulDNA(const Population& read) { Population::operator=(read); }
};

class PopulRFLP : public PopGenetics {
 public:
  explicit PopulRFLP(const Population& read) { Population::operator=(read); }
};

class PopulMicrosat : public PopGenetics {
 public:
  explicit PopulMicrosat(const Population& read) { Population::operator=(read); }
};

class PopulStandard : public PopGenetics {
 public:
  explicit PopulStandard(const Population& read) { Population::operator=(read); }
};
