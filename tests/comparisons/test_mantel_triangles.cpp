#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "comparisons/mantel_triangles.h"
#include "core/ran3.h"
#include "core/tri_mat.h"

namespace {

// A triangle from its rows, row i holding columns 0 to i.
TriMat triangle(const std::vector<std::vector<double>>& rows) {
  const int n = static_cast<int>(rows.size());
  TriMat m(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) m(i, j) = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  return m;
}

TEST(MantelTriangles, MomentsOfThePairsBelowTheDiagonal) {
  // Pairs 1, 2, 3: mean 2, squared deviations 1 + 0 + 1. The diagonal is left out.
  TriMat m = triangle({{9}, {1, 9}, {2, 3, 9}});
  MantelMoments moments = pair_moments(m);
  EXPECT_EQ(moments.mean, 2.0);
  EXPECT_EQ(moments.ss, 2.0);
  // Uniform mode does not change what is summed.
  m.uniform = 1;
  moments = pair_moments(m);
  EXPECT_EQ(moments.mean, 2.0);
  EXPECT_EQ(moments.ss, 2.0);
}

TEST(MantelTriangles, ZOfAMatrixWithItselfCentredIsItsSumOfSquares) {
  // Pairs 4, 1, 2, 3, 7, 5: mean 11/3, sum of squares 104.
  const TriMat m = triangle({{0}, {4, 0}, {1, 2, 0}, {3, 7, 5, 0}});
  const MantelMoments moments = pair_moments(m);
  EXPECT_NEAR(moments.mean, 11.0 / 3.0, 1e-12);
  EXPECT_NEAR(moments.ss, 104.0 - 6.0 * (11.0 / 3.0) * (11.0 / 3.0), 1e-12);
  const std::vector<int> rows = identity_rows(4);
  const double z = permuted_z(m, rows, m);
  EXPECT_EQ(z, 104.0);
  EXPECT_NEAR(z - 6.0 * moments.mean * moments.mean, moments.ss, 1e-12);
}

TEST(MantelTriangles, ZUsesThePermutedRowsAndColumns) {
  // A permutation can bring a pair (a, b) with a < b into the sum: read as (b, a).
  const double full[3][3] = {{0, 3, 5}, {3, 0, 6}, {5, 6, 0}};
  const TriMat y = triangle({{0}, {3, 0}, {5, 6, 0}});
  const TriMat x = triangle({{0}, {10, 0}, {100, 1000, 0}});
  std::vector<int> p = identity_rows(3);
  long seed = -97;
  ran3(&seed);
  permute_rows(p);
  EXPECT_NE(p, identity_rows(3));
  const double expected = full[p[1]][p[0]] * 10 + full[p[2]][p[0]] * 100 + full[p[2]][p[1]] * 1000;
  EXPECT_EQ(permuted_z(y, p, x), expected);
}

// The draws after seeding, as random indices below the given bounds.
std::vector<long> indices_after_seeding(long seed, const std::vector<long>& bounds) {
  ran3(&seed);
  std::vector<long> r;
  for (long b : bounds) {
    long bound = b;
    r.push_back(random_index(&bound));
  }
  return r;
}

TEST(MantelTriangles, PermuteRowsMakesOneDrawPerRowFromTheLastDown) {
  struct Case {
    int n;
    long seed;
  };
  for (const Case& c : {Case{4, -31}, Case{1, -5}}) {
    std::vector<long> bounds;
    for (long m = c.n; m >= 1; --m) bounds.push_back(m);
    const std::vector<long> r = indices_after_seeding(c.seed, bounds);
    long one = 1;
    const double following = ran3(&one);
    std::vector<int> expected(static_cast<std::size_t>(c.n));
    for (int k = 0; k < c.n; ++k) expected[k] = k;
    for (int m = c.n; m >= 1; --m) std::swap(expected[r[c.n - m]], expected[m - 1]);

    std::vector<int> rows = identity_rows(c.n);
    long seed = c.seed;
    ran3(&seed);
    permute_rows(rows);
    EXPECT_EQ(rows, expected) << "n=" << c.n;
    EXPECT_EQ(ran3(&one), following) << "n=" << c.n;
  }
}

TEST(MantelTriangles, PrintWritesEveryRowOfTheSquare) {
  const TriMat m = triangle({{1}, {2, 4.5}});
  std::ostringstream out;
  print_square(out, m);
  EXPECT_EQ(out.str(), "   1 2 \n   2 4.5 \n");
}

}  // namespace
