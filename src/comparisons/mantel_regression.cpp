/*
 * Computes the Mantel statistics for Y against one or two other matrices, then tests them by
 * permutation. The regression methods fill `results` with moments, sums of products and the
 * statistics derived from them. The matching permutation test reads its moments from there, so it
 * has to run after them and on the same matrices. It shuffles the rows of Y only, counts how the
 * permuted values compare with the observed ones, and turns the counts into P values.
 */
#include <cmath>
#include <ctime>
#include <vector>

#include "comparisons/mantel.h"
#include "comparisons/mantel_triangles.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"

namespace {

// The pairs below the diagonal of a matrix.
long pairs(const TriMat& m) {
  // Widened to long before multiplying, so the product is not formed in int. An order of 4 gives 4
  // * 3 / 2 = 6 pairs.
  const long n = m.dim;
  return n * (n - 1) / 2;
}

// The centred sum of products of a's pairs, arranged by `rows`, with b's.
double sum_of_products(const TriMat& a, std::span<const int> rows, const TriMat& b, const MantelMoments& ma,
                       const MantelMoments& mb, double& z) {
  z = permuted_z(a, rows, b);
  // For pairs 1, 2, 3 and 2, 4, 6, z is 28 and the result is 28 - 3 * 2 * 4 = 4. Reordering rows
  // leaves the means unchanged, so the moments serve every permutation.
  return z - static_cast<double>(pairs(b)) * ma.mean * mb.mean;
}

}  // namespace

void Mantel::compute_regression(const TriMat& Y, const TriMat& x1) {
  results.Y = pair_moments(Y);
  results.X1 = pair_moments(x1);
  // The identity order leaves Y as it is, which makes this the observed value.
  const std::vector<int> rows = identity_rows(Y.dim);
  results.SP_Y_X1 = sum_of_products(Y, rows, x1, results.Y, results.X1, results.ZY1);
  two_matrix_statistics(results);
}

void Mantel::compute_partial_regression(const TriMat& Y, const TriMat& x1, const TriMat& x2) {
  MantelResults& r = results;
  r.Y = pair_moments(Y);
  r.X1 = pair_moments(x1);
  r.X2 = pair_moments(x2);
  const std::vector<int> rows = identity_rows(Y.dim);
  r.SP_Y_X1 = sum_of_products(Y, rows, x1, r.Y, r.X1, r.ZY1);
  r.SP_Y_X2 = sum_of_products(Y, rows, x2, r.Y, r.X2, r.ZY2);
  r.SP_X1_X2 = sum_of_products(x1, rows, x2, r.X1, r.X2, r.Z12);
  three_matrix_statistics(r);
}

void Mantel::permutation_test(const TriMat& Y, const TriMat& x1, long permutations) {
  // Without permutations the count is set to 0 and earlier P values stay as they are.
  if (permutations <= 0) {
    permutation_count = 0;
    return;
  }
  permutation_count = permutations;
  const std::clock_t start = std::clock();
  *log_stream << "\nStarting " << permutations << " permutations ...\n";
  std::vector<int> rows = identity_rows(Y.dim);
  const double observed = permuted_z(Y, rows, x1);
  const double bound = z_bound(results.Y, results.X1, pairs(Y));
  results.ZY1_counts = {};
  for (long k = 0; k < permutations; ++k) {
    // Each shuffle starts from the order the last one left.
    permute_rows(rows);
    results.ZY1_counts.add(observed, permuted_z(Y, rows, x1), bound);
  }
  results.P_rY1 = results.ZY1_counts.p_value(permutations);
  *log_stream << "\ndone in " << elapsed_ms(start) << "ms";
}

void Mantel::partial_permutation_test(const TriMat& Y, const TriMat& x1, const TriMat& x2, long permutations) {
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
  std::vector<int> rows = identity_rows(Y.dim);
  for (long k = 0; k < permutations; ++k) {
    permute_rows(rows);
    double z1 = 0.0;
    double z2 = 0.0;
    const double sp1 = sum_of_products(Y, rows, x1, r.Y, r.X1, z1);
    const double sp2 = sum_of_products(Y, rows, x2, r.Y, r.X2, z2);
    const double r1 = mantel_correlation(sp1, r.Y.ss, r.X1.ss);
    const double r2 = mantel_correlation(sp2, r.Y.ss, r.X2.ss);
    r.ZY1_counts.add(r.ZY1, z1, bound1);
    r.ZY2_counts.add(r.ZY2, z2, bound2);
    // Only Y is shuffled, so r12 stays at its observed value. The swapped arguments below give the
    // other partial correlation.
    r.rY1_2_counts.add(r.rY1_2, partial_correlation(r1, r2, r.r12), r_bound);
    r.rY2_1_counts.add(r.rY2_1, partial_correlation(r2, r1, r.r12), r_bound);
  }
  r.P_rY1 = r.ZY1_counts.p_value(permutations);
  r.P_rY2 = r.ZY2_counts.p_value(permutations);
  r.P_rY1_2 = r.rY1_2_counts.p_value(permutations);
  r.P_rY2_1 = r.rY2_1_counts.p_value(permutations);
  *log_stream << "\ndone in " << elapsed_ms(start) << "ms";
}
