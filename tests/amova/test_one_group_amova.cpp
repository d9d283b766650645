#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "amova/amova_ssd.h"
#include "amova/one_group_amova.h"
#include "core/tri_mat.h"

namespace {

// The sum over all pairs of gene copies: the populations' own sums and their cross sums.
double one_group_pairs(const std::vector<double>& within, const std::vector<double>& cross) {
  double s = 0.0;
  for (const double w : within) s += w;
  for (const double c : cross) s += c;
  return s;
}

// Populations of gene copies given as (sequence, copies); the distance between two
// haplotypes is their number of differing sites (the squared Euclidean distance of
// 0/1 vectors). The expected values come from tests/amova/reference/one_group_phi_st.py,
// which works from squared deviations to centroids with exact fractions.
using CopyList = std::vector<std::pair<std::string, int>>;

struct Sums {
  std::vector<double> within, sizes, cross;
};

Sums sums_of(const std::vector<CopyList>& pops) {
  std::map<std::string, int> index;
  for (const auto& pop : pops)
    for (const auto& [seq, k] : pop) index.emplace(seq, static_cast<int>(index.size()));
  std::vector<std::string> seqs(index.size());
  for (const auto& [seq, i] : index) seqs[static_cast<std::size_t>(i)] = seq;
  TriMat d(static_cast<int>(seqs.size()));
  for (int i = 0; i < d.dim; ++i)
    for (int j = 0; j < i; ++j) {
      int diff = 0;
      for (std::size_t s = 0; s < seqs[0].size(); ++s)
        diff += seqs[static_cast<std::size_t>(i)][s] != seqs[static_cast<std::size_t>(j)][s];
      d(i, j) = diff;
    }
  const std::size_t length = seqs.size();
  std::vector<std::vector<double>> counts;
  std::vector<std::vector<int>> present;
  Sums s;
  for (const auto& pop : pops) {
    std::vector<int> slice;
    for (const auto& [seq, k] : pop) slice.insert(slice.end(), static_cast<std::size_t>(k), index[seq]);
    counts.emplace_back(length);
    present.emplace_back(length);
    int n = 0;
    count_slice(slice, counts.back(), present.back(), n);
    present.back().resize(static_cast<std::size_t>(n));
    s.within.push_back(within_pop_ssd(counts.back(), present.back(), d));
    s.sizes.push_back(static_cast<double>(slice.size()));
  }
  for (std::size_t p = 0; p < pops.size(); ++p)
    for (std::size_t q = p + 1; q < pops.size(); ++q)
      s.cross.push_back(between_pop_ssd(counts[p], present[p], counts[q], present[q], d));
  return s;
}

OneGroupAmova estimate(const std::vector<CopyList>& pops, bool pop_specific = true) {
  const Sums s = sums_of(pops);
  const auto r = estimate_one_group_amova(s.within, s.sizes, one_group_pairs(s.within, s.cross), pop_specific);
  EXPECT_TRUE(r.has_value());
  return r.value_or(OneGroupAmova{});
}

struct Expected {
  const char* name;
  std::vector<CopyList> pops;
  int df_a, df_w;
  double ssd_ap, ssd_wp, n, va, vb, fst;
  std::vector<double> pop_fst;
};

TEST(OneGroupAmova, EqualsPhiStOfTheVarianceComponentFormulas) {
  const std::vector<Expected> cases{
      {"hand worked", {{{"0", 3}, {"1", 1}}, {{"0", 1}, {"1", 3}}}, 1, 6, 0.5, 1.5, 4.0, 0.0625, 0.25, 0.2,
       {0.2, 0.2}},
      {"three unbalanced",
       {{{"0000", 2}, {"1000", 1}},
        {{"1100", 2}, {"1000", 1}, {"0110", 1}, {"0000", 1}},
        {{"1111", 1}, {"0111", 1}}},
       2, 7, 13.0 / 3, 131.0 / 30, 3.1, 108.0 / 217, 131.0 / 210, 3240.0 / 7301,
       {11650.0 / 21903, 2630.0 / 7301, 3800.0 / 7301}},
      {"two unbalanced", {{{"000", 4}, {"110", 2}}, {{"110", 1}, {"111", 1}, {"011", 1}}}, 1, 7, 2.0, 4.0,
       4.0, 5.0 / 14, 4.0 / 7, 5.0 / 13, {5.0 / 13, 5.0 / 13}},
      {"four unbalanced",
       {{{"10101", 1}, {"00000", 1}},
        {{"00000", 3}, {"10000", 2}, {"11000", 1}, {"10101", 1}},
        {{"11000", 2}, {"11100", 1}},
        {{"00011", 2}, {"00001", 1}, {"10101", 1}}},
       3, 12, 2179.0 / 336, 188.0 / 21, 89.0 / 24, 1427.0 / 3738, 47.0 / 63, 4281.0 / 12647, {}},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.name);
    const OneGroupAmova r = estimate(e.pops);
    EXPECT_EQ(r.df_a, e.df_a);
    EXPECT_EQ(r.df_w, e.df_w);
    EXPECT_EQ(r.df_total, e.df_a + e.df_w);
    EXPECT_NEAR(r.ssd_ap, e.ssd_ap, 1e-12);
    EXPECT_NEAR(r.ssd_wp, e.ssd_wp, 1e-12);
    EXPECT_NEAR(r.ssd_t, e.ssd_ap + e.ssd_wp, 1e-12);
    EXPECT_NEAR(r.n, e.n, 1e-12);
    EXPECT_NEAR(r.va, e.va, 1e-12);
    EXPECT_NEAR(r.vb, e.vb, 1e-12);
    EXPECT_NEAR(r.vt, e.va + e.vb, 1e-12);
    EXPECT_NEAR(r.fst, e.fst, 1e-12);
    for (std::size_t p = 0; p < e.pop_fst.size(); ++p) EXPECT_NEAR(r.pop_fst[p], e.pop_fst[p], 1e-12) << p;
    // Permuting nothing gives the observed Va back.
    EXPECT_NEAR(permuted_va(r, r.ssd_wp), r.va, 1e-12);
  }
}

TEST(OneGroupAmova, PopulationSpecificValuesOnlyWhenAskedFor) {
  const OneGroupAmova r = estimate({{{"0", 3}, {"1", 1}}, {{"0", 1}, {"1", 3}}}, false);
  EXPECT_EQ(r.pop_fst, (std::vector<double>{0.0, 0.0}));
  EXPECT_DOUBLE_EQ(r.fst, 0.2);
}

TEST(OneGroupAmova, NoVariationComputesNoFstAndKeepsTheGuardTotal) {
  const OneGroupAmova r = estimate({{{"01", 3}}, {{"01", 2}}, {{"01", 4}}});
  EXPECT_EQ(r.va, 0.0);
  EXPECT_EQ(r.vb, 0.0);
  EXPECT_TRUE(std::isnan(r.fst));
  EXPECT_EQ(r.vt, 1e-18);
  ASSERT_EQ(r.pop_fst.size(), 3u);
  for (const double f : r.pop_fst) EXPECT_TRUE(std::isnan(f));
  EXPECT_EQ(estimate({{{"01", 3}}, {{"01", 2}}}, false).pop_fst, (std::vector<double>{0.0, 0.0}));
}

TEST(OneGroupAmova, IdenticalPopulationsGiveNegativeFst) {
  // Each population 2 + 2 copies of two haplotypes at distance 1: SSD_AP = 0,
  // SSD_WP = 2 (1 per population), Vb = 1/3, n = 4, Va = -1/12, FST = -1/3.
  const OneGroupAmova r = estimate({{{"0", 2}, {"1", 2}}, {{"0", 2}, {"1", 2}}});
  EXPECT_NEAR(r.ssd_ap, 0.0, 1e-15);
  EXPECT_NEAR(r.va, -1.0 / 12, 1e-15);
  EXPECT_NEAR(r.fst, -1.0 / 3, 1e-15);
}

// x = {A x3, G x3} and y = {R x5} under distances where R differs from neither A nor G:
// the 9 pairs A-G of x differ, nothing else does. SSD within 9/6, total 9/11, so the
// SSD among would be 9/11 - 3/2 < 0, which no Euclidean distances give: it, Va, the
// total variance and FST are not numbers; Vb = 1.5 / 9 stands.
TEST(OneGroupAmova, ANegativeSumOfSquaresComputesNothingFromIt) {
  const std::vector<double> within{9.0, 0.0}, sizes{6.0, 5.0}, cross{0.0};
  const std::optional<OneGroupAmova> r = estimate_one_group_amova(within, sizes, one_group_pairs(within, cross), true);
  ASSERT_TRUE(r);
  for (const double v : {r->ssd_ap, r->msd_ap, r->va, r->vt, r->fst, r->pop_fst[0], r->pop_fst[1]})
    EXPECT_TRUE(std::isnan(v)) << v;
  EXPECT_DOUBLE_EQ(r->ssd_wp, 1.5);
  EXPECT_DOUBLE_EQ(r->ssd_t, 9.0 / 11);
  EXPECT_DOUBLE_EQ(r->vb, 1.5 / 9);
}

TEST(OneGroupAmova, StructuresThatCannotCarryTheAnalysis) {
  const struct {
    const char* name;
    std::vector<double> within, sizes, cross;
  } cases[] = {
      {"one population (no d.f. among)", {2.0}, {4.0}, {}},
      {"one copy per population (no d.f. within)", {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}},
      {"a population without gene copies", {1.0, 0.0, 1.0}, {2.0, 0.0, 3.0}, {1.0, 0.0, 2.0}},
      {"no population", {}, {}, {}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(estimate_one_group_amova(c.within, c.sizes, one_group_pairs(c.within, c.cross), true).has_value()) << c.name;
}

TEST(OneGroupAmova, PermutedVaFollowsTheWithinSum) {
  // Hand-worked data: SSD_T = 2, c1 = 1/4, c2 = -1/24. All copies of a haplotype in
  // one population (within sum 0) gives Va' = 0.5; the observed 1.5 gives 0.0625.
  const OneGroupAmova r = estimate({{{"0", 3}, {"1", 1}}, {{"0", 1}, {"1", 3}}});
  EXPECT_DOUBLE_EQ(permuted_va(r, 0.0), 0.5);
  EXPECT_DOUBLE_EQ(permuted_va(r, 2.0), 2.0 * -1.0 / 24);
}

}  // namespace
