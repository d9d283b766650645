/*
 * Cross-tabulates the alleles of two loci and finds the second largest allele count of a single
 * locus. Both functions skip missing alleles and match the others by pointer with a linear search,
 * so an allele's index is its order of first appearance. The table takes two passes over the
 * entries: the first collects the row and column alleles, the second adds the counts into cells
 * sized from them.
 */
#include "stats/ld_table.h"

#include <algorithm>

#include "alleles/allele.h"
#include "popdata/known_allele.h"

namespace {

int index_of(const std::vector<const TAllele*>& list, const TAllele* allele) {
  const auto it = std::find(list.begin(), list.end(), allele);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void add_once(std::vector<const TAllele*>& list, const TAllele* allele) {
  if (index_of(list, allele) < 0) list.push_back(allele);
}

}  // namespace

bool build_two_locus_table(std::span<const PairEntry> entries, char missing, TwoLocusTable& table) {
  table = TwoLocusTable{};
  auto known = [missing](const PairEntry& e) { return !is_missing_allele(e.a, missing) && !is_missing_allele(e.b, missing); };
  std::vector<const TAllele*> rows, cols;
  for (const PairEntry& e : entries) {
    if (!known(e)) continue;
    add_once(rows, e.a);
    add_once(cols, e.b);
  }
  // The table was reset on entry, so a refusal here leaves it empty even if the caller passed in a
  // filled one.
  if (rows.size() < 2 || cols.size() < 2) return false;
  table.row_alleles = std::move(rows);
  table.col_alleles = std::move(cols);
  table.cells.assign(table.row_alleles.size() * table.col_alleles.size(), 0);
  // The same filter as in the first pass guarantees that both alleles are found; an index of -1
  // would address a cell outside the row.
  for (const PairEntry& e : entries)
    if (known(e)) table.at(index_of(table.row_alleles, e.a), index_of(table.col_alleles, e.b)) += e.count;
  return true;
}

std::int64_t second_allele_count(std::span<const TAllele* const> alleles, std::span<const std::int64_t> counts,
                                 char missing) {
  std::vector<const TAllele*> distinct;
  std::vector<std::int64_t> sums;
  for (std::size_t h = 0; h < alleles.size() && h < counts.size(); ++h) {
    if (is_missing_allele(alleles[h], missing)) continue;
    const int k = index_of(distinct, alleles[h]);
    if (k < 0) {
      distinct.push_back(alleles[h]);
      sums.push_back(counts[h]);
    } else {
      sums[static_cast<std::size_t>(k)] += counts[h];
    }
  }
  std::int64_t first = 0, second = 0;
  for (std::int64_t s : sums) {
    // A tie fails this strict test and falls to second place: sums 5, 5, 3 end with first 5 and
    // second 5.
    if (s > first) {
      second = first;
      first = s;
    } else if (s > second) {
      second = s;
    }
  }
  return second;
}
