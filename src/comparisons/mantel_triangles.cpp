/*
 * Computes moments and cross products over the pairs below the diagonal, and shuffles row orders.
 * A permutation moves only the index list, so the matrices are never copied.
 */
#include "comparisons/mantel_triangles.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/ran3.h"

MantelMoments pair_moments(const TriMat& m) {
  const int n = m.dim;
  double sum = 0.0;
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) sum += m.at(i, j);
  MantelMoments moments;
  // There are n(n - 1) / 2 pairs, 6 for n = 4.
  moments.mean = sum / (static_cast<double>(n) * (n - 1) / 2.0);
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      const double dev = m.at(i, j) - moments.mean;
      moments.ss += dev * dev;
    }
  }
  return moments;
}

double permuted_z(const TriMat& y, std::span<const int> rows, const TriMat& x) {
  const int n = std::min(x.dim, static_cast<int>(rows.size()));
  double z = 0.0;
  for (int i = 1; i < n; ++i) {
    const double* x_row = x.cells.data() + x.row_offsets[static_cast<std::size_t>(i)];
    // The permuted row may be smaller than its partner, so y is read through at, while x is walked
    // in stored order.
    const int a = rows[static_cast<std::size_t>(i)];
    for (int j = 0; j < i; ++j) z += y.at(a, rows[static_cast<std::size_t>(j)]) * x_row[j];
  }
  return z;
}

std::vector<int> identity_rows(int n) {
  std::vector<int> rows(static_cast<std::size_t>(std::max(n, 0)));
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

void permute_rows(std::vector<int>& rows) {
  for (long m = static_cast<long>(rows.size()); m >= 1; --m) {
    // A copy is passed, so the call cannot alter the loop counter. The draw must lie in 0 to m - 1
    // to leave the places already settled untouched.
    long bound = m;
    const long r = random_index(&bound);
    std::swap(rows[static_cast<std::size_t>(r)], rows[static_cast<std::size_t>(m - 1)]);
  }
}

void print_square(std::ostream& os, const TriMat& m) {
  for (int i = 0; i < m.dim; ++i) {
    os << "   ";
    for (int j = 0; j < m.dim; ++j) os << m.at(i, j) << " ";
    os << std::endl;
  }
}
