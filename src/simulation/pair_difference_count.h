#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The pairs of a set of sequences of allele codes, counted by the number of sites where
// the two differ. Simulated sequences hold few distinct ones over few varying sites with
// few alleles each: the sequences are grouped into distinct ones, and a pair of distinct
// sequences is compared 64 sites at a time over bit planes of each site's allele
// (its rank among the site's alleles, one plane per bit of the rank).
struct PairDifferenceCount {
  std::vector<std::int64_t> pairs;       // pairs[d]: pairs that differ at d sites, d = 0 .. sites
  int polymorphic_sites = 0;             // sites where two sequences differ
  int distinct_sequences = 0;
  std::int64_t distinct_pairs_compared = 0;  // pairs of distinct sequences compared over the planes
};

// `codes` holds `count` sequences of `sites` codes each, one after another.
PairDifferenceCount count_pair_differences(std::span<const int> codes, int count, int sites);
