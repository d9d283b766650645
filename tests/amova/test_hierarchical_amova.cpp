/*
 * Checks the AMOVA with groups, populations and gene copies against fractions worked out by hand.
 * Each population is a list of sequences with copy numbers; pair_sums and sizes turn these lists
 * into the two inputs that the estimator takes together with a grouping of population indices. The
 * tests cover a full estimate, the statistics of the permutation tests, structures that give no
 * estimate and data without variation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "amova/hierarchical_amova.h"

namespace {

using CopyList = std::vector<std::pair<std::string, int>>;  // (sequence, copies)

// Adds 1 for each position that differs. The loop runs over the length of a, so b must be at least
// as long.
int differences(const std::string& a, const std::string& b) {
  int d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
  return d;
}

// Pair sums counted copy by copy, with the number of differences as distance.
PopulationPairSums pair_sums(const std::vector<CopyList>& pops) {
  std::vector<std::vector<std::string>> copies;
  // A population without entries still gets its own empty list, which keeps copies[p] in step with
  // pops[p].
  for (const CopyList& p : pops) {
    copies.emplace_back();
    for (const auto& [seq, k] : p)
      for (int c = 0; c < k; ++c) copies.back().push_back(seq);
  }
  PopulationPairSums m;
  m.populations = static_cast<int>(pops.size());
  // The square matrix is filled in full, row by row, so (p, q) and (q, p) hold the same sum.
  m.values.assign(pops.size() * pops.size(), 0.0);
  for (std::size_t p = 0; p < pops.size(); ++p)
    for (std::size_t q = 0; q < pops.size(); ++q) {
      double s = 0.0;
      // Inside one population each pair is taken once (i < j); between two populations every copy
      // of one meets every copy of the other. Populations 0 and 1 of two_groups give 2 * 1 + 4 * 2
      // + 1 * 0 + 2 * 1 = 12.
      for (std::size_t i = 0; i < copies[p].size(); ++i)
        for (std::size_t j = p == q ? i + 1 : 0; j < copies[q].size(); ++j) s += differences(copies[p][i], copies[q][j]);
      m.values[p * pops.size() + q] = s;
    }
  return m;
}

std::vector<double> sizes(const std::vector<CopyList>& pops) {
  std::vector<double> s;
  for (const CopyList& p : pops) {
    double n = 0;
    for (const auto& entry : p) n += entry.second;
    s.push_back(n);
  }
  return s;
}

// Fixture "two_groups" of tests/amova/reference/two_group_phi.py.
const std::vector<CopyList> two_groups = {
    {{"0000", 2}, {"1000", 1}},
    {{"1000", 1}, {"1100", 2}},
    {{"1110", 2}, {"0111", 1}},
    {{"1111", 1}, {"0111", 1}},
};

TEST(HierarchicalAmova, ComponentsAndIndicesOfTwoGroupsAgreeWithTheHandComputation) {
  const auto r = estimate_hierarchical_amova(pair_sums(two_groups), sizes(two_groups), {{0, 1}, {2, 3}});
  ASSERT_TRUE(r);
  // With 2 groups, 4 populations and 11 gene copies: 2 - 1, 4 - 2, 11 - 4 and 11 - 1.
  EXPECT_EQ(r->df_ag, 1);
  EXPECT_EQ(r->df_apwg, 2);
  EXPECT_EQ(r->df_wp, 7);
  EXPECT_EQ(r->df_total, 10);
  EXPECT_DOUBLE_EQ(r->ssd_ag, 74.0 / 15);
  EXPECT_DOUBLE_EQ(r->ssd_apwg, 19.0 / 10);
  EXPECT_DOUBLE_EQ(r->ssd_wp, 19.0 / 6);
  EXPECT_DOUBLE_EQ(r->ssd_t, 10.0);
  // Population sizes are 3, 3 | 3, 2, so n = (11 - 18/6 - 13/5) / 2, n_prime = 18/6 + 13/5 - 31/11
  // and n_second = 11 - (36 + 25) / 11.
  EXPECT_DOUBLE_EQ(r->coef.n, 27.0 / 10);
  EXPECT_DOUBLE_EQ(r->coef.n_prime, 153.0 / 55);
  EXPECT_DOUBLE_EQ(r->coef.n_second, 60.0 / 11);
  // Solved from the lowest level up: vc = (19/6) / 7, vb = (19/20 - vc) / n, va = (74/15 - vc -
  // n_prime * vb) / n_second.
  EXPECT_DOUBLE_EQ(r->va, 275.0 / 378);
  EXPECT_DOUBLE_EQ(r->vb, 209.0 / 1134);
  EXPECT_DOUBLE_EQ(r->vc, 19.0 / 42);
  EXPECT_DOUBLE_EQ(r->vt, 221.0 / 162);
  EXPECT_DOUBLE_EQ(r->fct, 825.0 / 1547);
  EXPECT_DOUBLE_EQ(r->fsc, 11.0 / 38);
  EXPECT_DOUBLE_EQ(r->fst, 1034.0 / 1547);
  // Within-group sums per group size: the groups' own sums of squares.
  ASSERT_EQ(r->within_group.size(), 2u);
  EXPECT_DOUBLE_EQ(r->within_group[0] + r->within_group[1], r->ssd_wg);
  EXPECT_DOUBLE_EQ(r->ssd_wg, 19.0 / 6 + 19.0 / 10);
}

// The permutation statistics with the observed data give the observed components, and
// Va of a regrouping equals the full estimate of that grouping.
TEST(HierarchicalAmova, PermutationStatisticsAgreeWithFullEstimates) {
  const PopulationPairSums pairs = pair_sums(two_groups);
  const std::vector<double> n = sizes(two_groups);
  const auto r = estimate_hierarchical_amova(pairs, n, {{0, 1}, {2, 3}});
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(permuted_vc(*r, r->ssd_wp), r->vc);
  EXPECT_DOUBLE_EQ(permuted_vb(*r, r->ssd_wp), r->vb);
  // The last grouping is the second one with groups and members in another order, so the order of
  // listing must not matter.
  for (const Grouping& g : {Grouping{{0, 1}, {2, 3}}, Grouping{{0, 2}, {1, 3}}, Grouping{{3, 1}, {2, 0}}}) {
    GroupingSums sums;
    grouping_sums(pairs, n, g, sums);
    const auto full = estimate_hierarchical_amova(pairs, n, g);
    ASSERT_TRUE(full);
    EXPECT_NEAR(permuted_va(*r, sums, hierarchical_coefficients(sums, r->N, r->df_ag, r->df_apwg)), full->va, 1e-12);
  }
}

// The first two cases leave 0 degrees of freedom, 2 - 2 among populations and 3 - 3 within them;
// the other two have a size of 0.
TEST(HierarchicalAmova, StructuresThatCannotCarryTheAnalysis) {
  const struct {
    const char* name;
    std::vector<CopyList> pops;
    Grouping groups;
  } cases[] = {
      {"one population per group", {{{"0", 2}}, {{"1", 2}}}, {{0}, {1}}},
      {"one gene copy per population", {{{"0", 1}}, {{"1", 1}}, {{"1", 1}}}, {{0, 1}, {2}}},
      {"a group without populations", {{{"0", 2}}, {{"1", 2}}, {{"1", 2}}}, {{0, 1, 2}, {}}},
      {"a population without gene copies", {{{"0", 2}}, {}, {{"1", 2}}, {{"0", 3}}}, {{0, 1}, {2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(estimate_hierarchical_amova(pair_sums(c.pops), sizes(c.pops), c.groups));
  }
}

TEST(HierarchicalAmova, NoVariationComputesNoIndex) {
  const std::vector<CopyList> same = {{{"01", 2}}, {{"01", 3}}, {{"01", 2}}, {{"01", 1}}};
  const auto r = estimate_hierarchical_amova(pair_sums(same), sizes(same), {{0, 1}, {2, 3}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->va, 0.0);
  EXPECT_EQ(r->vb, 0.0);
  EXPECT_EQ(r->vc, 0.0);
  // The total is the tiny value 1e-18, not 0, yet the indices are still not numbers.
  EXPECT_EQ(r->vt, 1e-18);
  EXPECT_TRUE(std::isnan(r->fct));
  EXPECT_TRUE(std::isnan(r->fsc));
  EXPECT_TRUE(std::isnan(r->fst));
}

}  // namespace
