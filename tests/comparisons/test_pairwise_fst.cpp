#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "amova/amova_ssd.h"
#include "comparisons/pairwise_fst.h"
#include "core/tri_mat.h"

namespace {

// Haplotypes AAAA, AAAT, AATT, ATTT, TTTT (indices 0 to 4): consecutive ones differ at
// one site, so the number of differences of k and l is |k - l|.
TriMat chain_distances() {
  TriMat d(5);
  for (int k = 0; k < 5; ++k)
    for (int l = 0; l < k; ++l) d(k, l) = k - l;
  return d;
}

std::vector<int> present_of(const std::vector<double>& counts) {
  std::vector<int> present;
  for (int k = 0; k < static_cast<int>(counts.size()); ++k)
    if (counts[static_cast<std::size_t>(k)] != 0.0) present.push_back(k);
  return present;
}

PairSums sums_of(const std::vector<int>& copies_i, const std::vector<int>& copies_j) {
  TriMat d = chain_distances();
  std::vector<double> ci(5), cj(5);
  for (int h : copies_i) ci[static_cast<std::size_t>(h)] += 1;
  for (int h : copies_j) cj[static_cast<std::size_t>(h)] += 1;
  const std::vector<int> pi = present_of(ci), pj = present_of(cj);
  PairSums s;
  s.size_i = static_cast<double>(copies_i.size());
  s.size_j = static_cast<double>(copies_j.size());
  s.within_i = within_pop_ssd(ci, pi, d);
  s.within_j = within_pop_ssd(cj, pj, d);
  s.between = between_pop_ssd(ci, pi, cj, pj, d);
  return s;
}

// Expected values: one-group AMOVA of the two samples from the sums of squared
// deviations over the explicit gene copies (sigma2_a, sigma2_b, Phi_ST), and the mean
// numbers of differences counted over all pairs of copies.
struct FstCase {
  const char* name;
  std::vector<int> sample_i;
  std::vector<int> sample_j;
  double va, vb, fst, pi_x, pi_y, pi_xy;
};

TEST(PairwiseFst, EqualsOneGroupAmovaOfThePair) {
  const std::vector<FstCase> cases = {
      // AAAA AAAA AAAT AATT | ATTT ATTT TTTT
      {"differentiated", {0, 0, 1, 2}, {3, 3, 4}, 0.820833333333333, 0.483333333333333, 0.629392971246006,
       7.0 / 6.0, 2.0 / 3.0, 2.5833333333333335},
      // AAAA AAAA AAAT AATT | AAAA AAAT AAAA: negative among-sample component
      {"negative", {0, 0, 1, 2}, {0, 1, 0}, -0.0958333333333332, 0.483333333333333, -0.247311827956989,
       7.0 / 6.0, 2.0 / 3.0, 0.75},
      // ATTT ATTT TTTT | AAAA AAAT AAAA
      {"three and three", {3, 3, 4}, {0, 1, 0}, 1.16666666666667, 0.333333333333333, 0.777777777777778, 2.0 / 3.0,
       2.0 / 3.0, 3.0},
      // One copy against three: the lone copy has no within-sample pair.
      {"one copy", {2}, {3, 1, 2}, -0.333333333333333, 0.666666666666667, -1.0, 0.0, 4.0 / 3.0, 2.0 / 3.0},
  };
  for (const FstCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PairSums s = sums_of(c.sample_i, c.sample_j);
    const PairwiseFst r = pairwise_fst(s);
    EXPECT_NEAR(r.va, c.va, 1e-12);
    EXPECT_NEAR(r.vb, c.vb, 1e-12);
    EXPECT_NEAR(r.fst, c.fst, 1e-12);
    EXPECT_NEAR(pi_within(s.within_i, s.size_i), c.pi_x, 1e-12);
    EXPECT_NEAR(pi_within(s.within_j, s.size_j), c.pi_y, 1e-12);
    EXPECT_NEAR(pi_between(s.between, s.size_i, s.size_j), c.pi_xy, 1e-12);
  }
}

TEST(PairwiseFst, TwoCopiesInAllTakeTheLargeWeight) {
  // One copy each (AATT | ATTT): N = 2, w = 100000, n_c = 2 - 2 / 2 = 1; no within
  // component, Va = (d / N) / n_c = 1 / 2, so FST = 1.
  PairwiseFst r = pairwise_fst(sums_of({2}, {3}));
  EXPECT_EQ(r.weight, 100000.0);
  EXPECT_EQ(r.n_c, 1.0);
  EXPECT_DOUBLE_EQ(r.va, 0.5);
  EXPECT_EQ(r.vb, 0.0);
  EXPECT_DOUBLE_EQ(r.fst, 1.0);
  // Identical single copies: both components 0, no FST.
  r = pairwise_fst(sums_of({2}, {2}));
  EXPECT_TRUE(std::isnan(r.fst));
  // A negative total (a negative user distance) makes a negative sum of squares among
  // the two: neither Va nor FST.
  r = pairwise_fst(PairSums{1.0, 1.0, 0.0, 0.0, -1.0});
  EXPECT_TRUE(std::isnan(r.va));
  EXPECT_TRUE(std::isnan(r.fst));
  EXPECT_DOUBLE_EQ(pairwise_weight(2.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(pairwise_weight(3.0, 4.0), 0.2);
}

TEST(PairwiseFst, EmptySampleLeavesNoDegreesOfFreedom) {
  EXPECT_EQ(pairwise_nc(0.0, 5.0), 0.0);
  EXPECT_EQ(pairwise_nc(0.0, 0.0), 0.0);
  EXPECT_EQ(pairwise_fst(PairSums{0.0, 3.0, 0.0, 2.0, 0.0}).n_c, 0.0);
  EXPECT_EQ(pi_between(5.0, 0.0, 3.0), 0.0);
  EXPECT_DOUBLE_EQ(pairwise_nc(4.0, 3.0), 7.0 - 25.0 / 7.0);
}

}  // namespace
