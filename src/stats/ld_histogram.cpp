/*
 * Counts, for each locus, the significant partners it has among loci whose second-allele count
 * reaches y, one row per y, and turns such a count into a percentage.
 */
#include "stats/ld_histogram.h"

#include <algorithm>

namespace {
constexpr std::int64_t kLargestClass = 5;
}

std::vector<LinkedLociRow> linked_loci_rows(const std::function<double(int, int)>& p_value,
                                            std::span<const std::int64_t> second_counts, double level) {
  const int n = static_cast<int>(second_counts.size());
  std::int64_t largest = 0;
  for (std::int64_t m : second_counts) largest = std::max(largest, m);
  // Without loci, or with all counts 0, no row is made.
  const int ymax = static_cast<int>(std::min(kLargestClass, largest));
  std::vector<LinkedLociRow> rows;
  for (int y = 1; y <= ymax; ++y) {
    LinkedLociRow row;
    row.y = y;
    for (int i = 0; i < n; ++i) {
      const std::int64_t mi = second_counts[static_cast<std::size_t>(i)];
      if (mi >= y) ++row.usable;
      // For counts 3, 1, 2 and y = 2, the middle locus gets -1 and usable ends at 2.
      if (mi < y) {
        row.counts.push_back(-1);
        continue;
      }
      int count = 0;
      for (int j = 0; j < n; ++j)
        if (j != i && second_counts[static_cast<std::size_t>(j)] >= y && p_value(i, j) < level) ++count;
      row.counts.push_back(count);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

double linked_loci_percentage(int count, int usable) {
  // Avoids dividing by zero: 3 links among 7 usable loci give 50 percent, and 1 usable locus
  // divides by 1.
  const int u = std::max(usable, 2);
  return static_cast<double>(count) / static_cast<double>(u - 1) * 100.0;
}
