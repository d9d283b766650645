#include "comparisons/pairwise_fst.h"

#include "amova/variance_ratio.h"

double pairwise_weight(double size_i, double size_j) {
  const double total = size_i + size_j;
  // Two copies or fewer leave no within-sample degree of freedom.
  return total > 2.0 ? 1.0 / (total - 2.0) : 100000.0;
}

double pairwise_nc(double size_i, double size_j) {
  const double total = size_i + size_j;
  if (total == 0.0) return 0.0;
  return total - (size_i * size_i + size_j * size_j) / total;
}

namespace {

// Sum of the two mean within sums, S_i / n_i + S_j / n_j.
double mean_within_sum(const PairSums& s) {
  const double a_i = s.size_i > 0.0 ? s.within_i / s.size_i : 0.0;
  const double a_j = s.size_j > 0.0 ? s.within_j / s.size_j : 0.0;
  return a_i + a_j;
}

}  // namespace

double pairwise_va(const PairSums& s, double weight, double n_c) {
  const double total = s.size_i + s.size_j;
  const double a = mean_within_sum(s);
  return ((s.within_i + s.within_j + s.between) / total - a - a * weight) / n_c;
}

PairwiseFst pairwise_fst(const PairSums& s) {
  PairwiseFst r;
  r.weight = pairwise_weight(s.size_i, s.size_j);
  r.n_c = pairwise_nc(s.size_i, s.size_j);
  if (r.n_c == 0.0) return r;
  r.vb = mean_within_sum(s) * r.weight;
  // Distances that are not Euclidean can make the sum of squares among the two samples
  // negative: Va and FST are then not numbers.
  const double among = difference_ssd((s.within_i + s.within_j + s.between) / (s.size_i + s.size_j), mean_within_sum(s));
  r.va = ratio_computed(among) ? pairwise_va(s, r.weight, r.n_c) : among;
  r.fst = variance_ratio(r.va, {r.va, r.vb});
  return r;
}

double pi_within(double within, double size) { return size > 1.0 ? 2.0 * within / ((size - 1.0) * size) : 0.0; }

double pi_between(double between, double size_i, double size_j) {
  return size_i == 0.0 || size_j == 0.0 ? 0.0 : between / (size_i * size_j);
}
