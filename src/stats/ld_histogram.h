#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// How many loci each polymorphic locus is significantly linked to, by the size y of
// the rarer-allele class that both loci of a pair must reach (y = 1 .. 5 at most).

struct LinkedLociRow {
  int y = 0;
  std::vector<int> counts;  // per locus; -1 where the locus's second-allele count is below y
  int usable = 0;           // loci whose second-allele count reaches y
};

// `p_value`(i, j) is the exact-test P of the loci at positions i and j; `second_counts`
// the second-allele count of each locus. A pair counts when P is below `level`.
std::vector<LinkedLociRow> linked_loci_rows(const std::function<double(int, int)>& p_value,
                                            std::span<const std::int64_t> second_counts, double level);

// The share of the other usable loci that a locus is linked to, in percent; fewer than
// two usable loci count as two.
double linked_loci_percentage(int count, int usable);
