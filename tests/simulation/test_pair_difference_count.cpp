#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "mismatch_replay.h"
#include "sim_test_support.h"
#include "simulation/mismatch_simulation.h"
#include "simulation/mutation_state.h"
#include "simulation/pair_difference_count.h"
#include "simulation/simulated_sample.h"
#include "simulation/tree.h"

namespace {

// Pairs by number of differing sites, compared site by site.
std::vector<std::int64_t> pairs_site_by_site(const std::vector<int>& codes, int count, int sites) {
  std::vector<std::int64_t> pairs(static_cast<std::size_t>(sites) + 1, 0);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < i; ++j) {
      int d = 0;
      for (int k = 0; k < sites; ++k)
        d += codes[static_cast<std::size_t>(i * sites + k)] != codes[static_cast<std::size_t>(j * sites + k)];
      ++pairs[static_cast<std::size_t>(d)];
    }
  return pairs;
}

}  // namespace

TEST(PairDifferenceCount, CountsPairsOfDistinctSequencesOverAllelePlanes) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    int count, sites;
    std::vector<std::int64_t> pairs;
    int polymorphic, distinct;
  };
  std::vector<int> two_words(3 * 130, 0);
  for (int k = 0; k < 130; ++k) {
    two_words[static_cast<std::size_t>(130 + k)] = 1;
    two_words[static_cast<std::size_t>(260 + k)] = k % 2 == 0 ? 1 : 0;
  }
  std::vector<std::int64_t> two_word_pairs(131, 0);
  two_word_pairs[65] = 2;  // the third against each of the others: the 65 even sites
  two_word_pairs[130] = 1;
  const Case cases[] = {
      // Sites 0 to 3 vary, site 2 with three alleles (two planes), site 4 does not;
      // sequences 0 and 5 are equal, as are 2 and 3. By hand: d(0,1) 1, d(0,2) 2,
      // d(0,4) 3, d(1,2) 1, d(1,4) 4, d(2,4) 4, each times the copies of both.
      {"six sequences, four distinct",
       {0, 0, 0, 0, 0, /**/ 0, 1, 0, 0, 0, /**/ 0, 1, 2, 0, 0, /**/ 0, 1, 2, 0, 0, /**/ 3, 0, 5, 7, 0, /**/ 0, 0, 0, 0, 0},
       6, 5, {2, 4, 4, 2, 3, 0}, 4, 4},
      // Five alleles at one site (three planes): ranks that share bits still differ.
      {"five alleles at a site", {9, 4, 7, 1, 2}, 5, 1, {0, 10}, 1, 5},
      {"one sequence", {1, 2, 3}, 1, 3, {0, 0, 0, 0}, 0, 1},
      {"no sequence", {}, 0, 2, {0, 0, 0}, 0, 0},
      {"sites over two words", two_words, 3, 130, two_word_pairs, 130, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PairDifferenceCount r = count_pair_differences(c.codes, c.count, c.sites);
    EXPECT_EQ(r.pairs, c.pairs);
    EXPECT_EQ(r.polymorphic_sites, c.polymorphic);
    EXPECT_EQ(r.distinct_sequences, c.distinct);
    EXPECT_EQ(r.distinct_pairs_compared, std::int64_t{c.distinct} * (c.distinct - 1) / 2);
  }
}

TEST(PairDifferenceCount, AgreesWithSiteBySiteOnManyRepeatedSequences) {
  // 60 sequences drawn from 12 of 200 sites with up to 9 alleles a site.
  std::mt19937 rng(7);
  const int sites = 200;
  std::vector<std::vector<int>> kinds(12, std::vector<int>(sites, 0));
  for (auto& kind : kinds)
    for (int k = 0; k < sites; k += 3) kind[static_cast<std::size_t>(k)] = static_cast<int>(rng() % 9);
  std::vector<int> codes;
  for (int s = 0; s < 60; ++s) {
    const auto& kind = kinds[rng() % kinds.size()];
    codes.insert(codes.end(), kind.begin(), kind.end());
  }
  const PairDifferenceCount r = count_pair_differences(codes, 60, sites);
  EXPECT_EQ(r.pairs, pairs_site_by_site(codes, 60, sites));
  EXPECT_LE(r.distinct_sequences, 12);
}

TEST(SimulatedMismatch, ComparesEachPairOfDistinctTipsOnce) {
  // A small mutation rate leaves most of 200 tips equal to another one.
  clear_site_hit_counts();
  simtest::seed_ran3(5);
  TTree tree;
  simulate_sudden_expansion_sample(tree, 200, mmtest::bootstrap_mutations(3.0), 0.5, 0.2, 4000000);
  clear_site_hit_counts();
  std::set<std::vector<int>> distinct;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> s;
    for (int k = 0; k < tree.node(i).sequence.size(); ++k) s.push_back(tree.node(i).sequence[k]);
    distinct.insert(s);
  }
  const std::int64_t D = static_cast<std::int64_t>(distinct.size());
  ASSERT_GT(D, 2);
  ASSERT_LT(D, 100);
  std::vector<double> x(510, 0.0), y(510, 0.0);
  double sites = 0.0;
  EXPECT_EQ(simulated_mismatch(tree, x, y, 200, 500, sites), D * (D - 1) / 2);
  const mmtest::TipMismatch expected = mmtest::tip_mismatch(tree);
  EXPECT_EQ(y, expected.y);
  EXPECT_EQ(x, expected.x);
  EXPECT_EQ(sites, expected.polymorphic);
}
