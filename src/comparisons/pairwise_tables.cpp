/*
 * Sizes and allocates the tables of a pairwise run, and computes delta mu square from two samples'
 * mean allele sizes. bytes and allocate read the same flags, so a table added to one must be added
 * to the other, or the memory estimate no longer fits what is taken.
 */
#include "comparisons/pairwise_tables.h"

#include <algorithm>
#include <utility>

#include "core/memory_plan.h"

double delta_mu_square(std::span<const double> sizes_i, std::span<const double> sizes_j) {
  const std::size_t loci = std::min(sizes_i.size(), sizes_j.size());
  double sum = 0.0;
  int used = 0;
  for (std::size_t l = 0; l < loci; ++l) {
    // Sizes {10, 0, 12} against {8, 5, 9} skip the second locus and give (4 + 9) / 2 = 6.5.
    if (sizes_i[l] == 0.0 || sizes_j[l] == 0.0) continue;
    const double d = sizes_i[l] - sizes_j[l];
    sum += d * d;
    ++used;
  }
  return used > 0 ? sum / used : 0.0;
}

std::uint64_t PairwiseMatrices::bytes(int n, const PairTablesKept& kept) {
  const auto order = static_cast<std::uint64_t>(std::max(n, 0));
  // The two P-value flags count double, as each stands for two triangles; every_table thus gives
  // 7.
  const int triangles = kept.fst + kept.va + 2 * kept.p_fst + 2 * kept.p_differences + kept.delta_mu_square +
                        (kept.divergence ? divergence_triangles : 0);
  std::uint64_t need = bytes_of(TriMat::bytes(order), static_cast<std::uint64_t>(triangles));
  if (kept.differences) need = bytes_sum(need, bytes_of(order * order, sizeof(double)));
  return need;
}

bool PairwiseMatrices::allocate(int n, const PairTablesKept& kept) {
  const auto order = [n](bool wanted) { return wanted ? n : 0; };
  const std::pair<TriMat*, bool> triangles[] = {{&fst, kept.fst},
                                                 {&va, kept.va},
                                                 {&p_fst, kept.p_fst},
                                                 {&sd_fst, kept.p_fst},
                                                 {&p_pi_xy, kept.p_differences},
                                                 {&p_corrected, kept.p_differences},
                                                 {&delta_mu_square, kept.delta_mu_square}};
  bool complete = true;
  for (const auto& [table, wanted] : triangles) {
    table->resize(order(wanted));
    // A failed table shows by its order falling short. The loop still goes on, so the later tables
    // are resized too.
    complete = complete && table->dim == order(wanted);
  }
  differences = RectMat(order(kept.differences), order(kept.differences));
  complete = complete && differences.nrows() == order(kept.differences);
  divergence.reset();
  if (complete && kept.divergence) {
    divergence.emplace(n);
    // An incomplete model is dropped, so the optional holds complete matrices or nothing.
    complete = divergence->complete(n);
    if (!complete) divergence.reset();
  }
  return complete;
}
