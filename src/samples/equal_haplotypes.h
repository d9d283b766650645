#pragma once

#include <cstdint>
#include <span>
#include <vector>

class HaploDef;

// The classes of the haplotypes of a list at distance 0 from one another under the
// allele-by-allele distance (the used loci where both definitions hold an allele and
// the two differ), as the class list of a matrix of those distances makes them: each
// class is opened by the first position not yet placed and takes every later position
// not yet placed at distance 0 from that one. Per position of `defs`, the first position
// of its class. Loci at or beyond `usable` (a flag per locus, 0 for an unused one) are
// used; an allele named by the `missing` character alone is none. `rows` gives per
// position the number of its definition text (Haplo_DB::definition_rows), or is empty.
// Definitions that hold the same alleles are found by hashing; only those that lack an
// allele at a used locus are compared with others one by one.
std::vector<int> zero_distance_classes(std::span<const HaploDef* const> defs, std::span<const int> rows,
                                       int num_loci, std::span<const std::uint8_t> usable, char missing);
