#include <cmath>
#include <ctime>

#include "comparisons/mantel.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/rect_mat.h"

namespace {

MantelMoments moments(RectMat& m) {
  m.create_index();
  m.compute_SSX();
  return {m.mean, m.SSX};
}

// The pairs below the diagonal of a square matrix.
long pairs(const RectMat& m) {
  const long n = m.nrows();
  return n * (n - 1) / 2;
}

}  // namespace

void Mantel::compute_regression(RectMat& Y, RectMat& x1) {
  results.Y = moments(Y);
  results.X1 = moments(x1);
  results.SP_Y_X1 = Y.sum_of_products(x1);
  results.ZY1 = Y.Z_value;
  two_matrix_statistics(results);
}

void Mantel::compute_partial_regression(RectMat& Y, RectMat& x1, RectMat& x2) {
  results.Y = moments(Y);
  results.X1 = moments(x1);
  results.X2 = moments(x2);
  results.SP_Y_X1 = Y.sum_of_products(x1);
  results.ZY1 = Y.Z_value;
  results.SP_Y_X2 = Y.sum_of_products(x2);
  results.ZY2 = Y.Z_value;
  results.SP_X1_X2 = x1.sum_of_products(x2);
  results.Z12 = x1.Z_value;
  three_matrix_statistics(results);
}

void Mantel::permutation_test(RectMat& Y, RectMat& x1, long permutations) {
  if (permutations <= 0) {
    permutation_count = 0;
    return;
  }
  permutation_count = permutations;
  const std::clock_t start = std::clock();
  *log_stream << "\nStarting " << permutations << " permutations ...\n";
  const double observed = Y.Z(x1);
  const double bound = z_bound(results.Y, results.X1, pairs(Y));
  results.ZY1_counts = {};
  for (long k = 0; k < permutations; ++k) {
    Y.permute_index();
    results.ZY1_counts.add(observed, Y.Z(x1), bound);
  }
  results.P_rY1 = results.ZY1_counts.p_value(permutations);
  *log_stream << "\ndone in " << elapsed_ms(start) << "ms";
}

void Mantel::partial_permutation_test(RectMat& Y, RectMat& x1, RectMat& x2, long permutations) {
  if (permutations <= 0) {
    permutation_count = 0;
    return;
  }
  permutation_count = permutations;
  const std::clock_t start = std::clock();
  *log_stream << "\nStarting " << permutations << " permutations ...\n";
  MantelResults& r = results;
  r.ZY1_counts = {};
  r.ZY2_counts = {};
  r.rY1_2_counts = {};
  r.rY2_1_counts = {};
  const double bound1 = z_bound(r.Y, r.X1, pairs(Y));
  const double bound2 = z_bound(r.Y, r.X2, pairs(Y));
  // Correlations lie within [-1, 1].
  constexpr double r_bound = 1.0;
  for (long k = 0; k < permutations; ++k) {
    Y.permute_index();
    const double sp1 = Y.sum_of_products(x1);
    const double z1 = Y.Z_value;
    const double sp2 = Y.sum_of_products(x2);
    const double z2 = Y.Z_value;
    const double r1 = mantel_correlation(sp1, r.Y.ss, r.X1.ss);
    const double r2 = mantel_correlation(sp2, r.Y.ss, r.X2.ss);
    r.ZY1_counts.add(r.ZY1, z1, bound1);
    r.ZY2_counts.add(r.ZY2, z2, bound2);
    r.rY1_2_counts.add(r.rY1_2, partial_correlation(r1, r2, r.r12), r_bound);
    r.rY2_1_counts.add(r.rY2_1, partial_correlation(r2, r1, r.r12), r_bound);
  }
  r.P_rY1 = r.ZY1_counts.p_value(permutations);
  r.P_rY2 = r.ZY2_counts.p_value(permutations);
  r.P_rY1_2 = r.rY1_2_counts.p_value(permutations);
  r.P_rY2_1 = r.rY2_1_counts.p_value(permutations);
  *log_stream << "\ndone in " << elapsed_ms(start) << "ms";
}
