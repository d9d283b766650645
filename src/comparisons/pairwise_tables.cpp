#include "comparisons/pairwise_tables.h"

#include <algorithm>

double delta_mu_square(std::span<const double> sizes_i, std::span<const double> sizes_j) {
  const std::size_t loci = std::min(sizes_i.size(), sizes_j.size());
  double sum = 0.0;
  int used = 0;
  for (std::size_t l = 0; l < loci; ++l) {
    if (sizes_i[l] == 0.0 || sizes_j[l] == 0.0) continue;
    const double d = sizes_i[l] - sizes_j[l];
    sum += d * d;
    ++used;
  }
  return used > 0 ? sum / used : 0.0;
}
