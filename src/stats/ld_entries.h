#pragma once

#include <cstdint>
#include <vector>

#include "popdata/population.h"

// A haplotype of the two-locus tables of linkage disequilibrium: a definition and its
// gene copies.
struct LdEntry {
  const HaploDef* def = nullptr;
  std::int64_t count = 0;
};

// The entries of a haplotype list as the two-locus tables count them: the entries of
// one definition text (the same alleles) as one, their copies added up, in the order of
// their first entry, so that a sample written one line per sequence costs what the same
// sample with counts costs. Every entry stays on its own where one has no definition
// text or fewer loci than the first.
std::vector<LdEntry> ld_entries(const HaploFreqList& list);
