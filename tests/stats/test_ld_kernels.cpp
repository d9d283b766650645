#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alleles/allele.h"
#include "core/ran3.h"
#include "stats/ld_exact_test.h"
#include "stats/ld_histogram.h"
#include "stats/ld_table.h"
#include "stats/ld_values.h"
#include "support/chain_precision_check.h"

namespace {

// Allele records by name, one record per name, owned by the test.
class Alleles {
 public:
  const TAllele* operator()(const std::string& name) {
    auto& slot = records_[name];
    if (!slot) slot = std::make_unique<TAllele>(my_string(name.c_str()), 0.0, 0);
    return slot.get();
  }

 private:
  std::map<std::string, std::unique_ptr<TAllele>> records_;
};

// A table with the given cell counts; its alleles are records of their own.
TwoLocusTable table_of(const std::vector<std::vector<std::int64_t>>& cells, Alleles& al) {
  std::vector<PairEntry> entries;
  auto name = [](char prefix, std::size_t k) {
    std::string n(1, prefix);
    n += std::to_string(k);
    return n;
  };
  for (std::size_t i = 0; i < cells.size(); ++i)
    for (std::size_t j = 0; j < cells[i].size(); ++j) entries.push_back({al(name('r', i)), al(name('c', j)), cells[i][j]});
  TwoLocusTable t;
  EXPECT_TRUE(build_two_locus_table(entries, '?', t));
  return t;
}

ChainProgress never_stop() {
  return [](double) { return false; };
}

TEST(TwoLocusTableTest, RowsAndColumnsFollowFirstAppearanceAndSkipMissingAlleles) {
  Alleles al;
  // The entry with a missing allele at the first locus ("?5" begins with the
  // missing-data character) is left out; so is the one missing at the second.
  const std::vector<PairEntry> entries = {
      {al("B"), al("x"), 2}, {al("A"), al("y"), 3}, {al("?5"), al("z"), 7},
      {al("B"), al("y"), 1}, {al("A"), al("?"), 4}, {al("B"), al("x"), 5},
  };
  TwoLocusTable t;
  ASSERT_TRUE(build_two_locus_table(entries, '?', t));
  ASSERT_EQ(t.rows(), 2);
  ASSERT_EQ(t.cols(), 2);
  EXPECT_EQ(t.row_alleles[0], al("B"));
  EXPECT_EQ(t.col_alleles[0], al("x"));
  EXPECT_EQ(t.at(0, 0), 7);
  EXPECT_EQ(t.at(0, 1), 1);
  EXPECT_EQ(t.at(1, 0), 0);
  EXPECT_EQ(t.at(1, 1), 3);
}

TEST(TwoLocusTableTest, ALocusWithOneKnownAlleleGivesNoTable) {
  Alleles al;
  // Locus a would have two alleles, but "a2" only occurs with a missing allele at b.
  const std::vector<PairEntry> entries = {{al("a1"), al("b1"), 3}, {al("a2"), al("?"), 2}, {al("a1"), al("b2"), 1}};
  TwoLocusTable t;
  EXPECT_FALSE(build_two_locus_table(entries, '?', t));
  EXPECT_EQ(t.rows(), 0);
  EXPECT_TRUE(t.cells.empty());
}

TEST(SecondAlleleCountTest, Cases) {
  Alleles al;
  struct Case {
    std::vector<std::string> names;
    std::vector<std::int64_t> counts;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {{"A", "B"}, {5, 5}, 5},             // a tie for the largest count
      {{"A", "B", "C"}, {7, 2, 3}, 3},
      {{"A", "B", "A", "C"}, {1, 2, 4, 4}, 4},  // A sums to 5, C 4, B 2
      {{"A", "A"}, {3, 4}, 0},             // a single allele
      {{"A", "?", "B"}, {6, 9, 1}, 1},     // missing copies are not an allele
  };
  for (const Case& c : cases) {
    std::vector<const TAllele*> records;
    for (const std::string& n : c.names) records.push_back(al(n));
    EXPECT_EQ(second_allele_count(records, c.counts, '?'), c.expected) << c.names.size() << " alleles";
  }
}

TEST(DisequilibriumValuesTest, TwoByTwoTableMatchesHandComputation) {
  Alleles al;
  // N = 10; p = (0.6, 0.4), q = (0.7, 0.3); D11 = 0.5 - 0.42 = 0.08.
  const LdTableValues v = disequilibrium_values(table_of({{5, 1}, {2, 2}}, al));
  EXPECT_EQ(v.n, 10);
  EXPECT_EQ(v.row_sums, (std::vector<std::int64_t>{6, 4}));
  EXPECT_EQ(v.col_sums, (std::vector<std::int64_t>{7, 3}));
  const double var = 0.6 * 0.4 * 0.7 * 0.3;  // 0.0504
  const double r2 = 0.0064 / var;
  const double d[2][2] = {{0.08, -0.08}, {-0.08, 0.08}};
  // Dmax: min((1-p)q, (1-q)p) for D > 0, min(pq, (1-p)(1-q)) otherwise; 0.18 in every cell.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const LdCell& c = v.at(i, j);
      EXPECT_NEAR(c.d, d[i][j], 1e-12);
      EXPECT_NEAR(c.dmax, 0.18, 1e-12);
      EXPECT_NEAR(c.dprime, d[i][j] / 0.18, 1e-12);
      EXPECT_NEAR(c.r2, r2, 1e-12);
      EXPECT_NEAR(c.chi2, 10.0 * r2, 1e-12);
      // Upper tail of chi-square with 1 d.f.: erfc(sqrt(x / 2)).
      EXPECT_NEAR(c.chi2_p, std::erfc(std::sqrt(10.0 * r2 / 2.0)), 1e-5);
    }
  EXPECT_NEAR(v.at(0, 0).expected, 4.2, 1e-12);
  EXPECT_NEAR(v.at(1, 1).r, 0.08 / std::sqrt(var), 1e-12);
  // Weighted sums over the cells: |D'| = 4/9 and r2 everywhere, and the p q sum to 1.
  EXPECT_NEAR(v.sum_dprime, 4.0 / 9.0, 1e-12);
  EXPECT_NEAR(v.sum_r2, r2, 1e-12);
}

TEST(DisequilibriumValuesTest, CompleteAssociationGivesDprimeOne) {
  Alleles al;
  // 3x2 table: D'(0,0) = D / min((1-p)q, (1-q)p) with p = 0.4, q = 0.4, D = 0.4 - 0.16.
  const LdTableValues v = disequilibrium_values(table_of({{4, 0}, {0, 3}, {0, 3}}, al));
  EXPECT_NEAR(v.at(0, 0).d, 0.24, 1e-12);
  EXPECT_NEAR(v.at(0, 0).dprime, 1.0, 1e-12);
  EXPECT_NEAR(v.at(0, 0).r2, 1.0, 1e-12);
  // Cell (1,0): D = 0 - 0.3 * 0.4 = -0.12, Dmax = min(0.12, 0.7 * 0.6) = 0.12.
  EXPECT_NEAR(v.at(1, 0).dprime, -1.0, 1e-12);
}

TEST(SwapInTableTest, KeepsMarginsAndCountsNonNegative) {
  Alleles al;
  TwoLocusTable t = table_of({{3, 0, 2}, {1, 4, 0}, {0, 2, 5}}, al);
  long seed = -4242;
  ran3(&seed);
  long idum = 1;
  for (int s = 0; s < 5000; ++s) {
    const double ratio = swap_in_table(t, &idum);
    ASSERT_GT(ratio, 0.0);
    std::int64_t total = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        ASSERT_GE(t.at(i, j), 0);
        total += t.at(i, j);
      }
    ASSERT_EQ(total, 17);
    ASSERT_EQ(t.at(0, 0) + t.at(0, 1) + t.at(0, 2), 5);
    ASSERT_EQ(t.at(0, 1) + t.at(1, 1) + t.at(2, 1), 6);
  }
}

// Exact P-values worked out by enumerating every table with the observed margins
// (probability proportional to 1 / product of the cell factorials) and summing those
// not more probable than the observed table.
struct ExactCase {
  std::vector<std::vector<std::int64_t>> cells;
  double p;
};

const std::vector<ExactCase> kExactCases = {
    {{{5, 1}, {2, 2}}, 0.5},            // hypergeometric 35, 105, 63, 7 over 210
    {{{4, 1, 0}, {1, 2, 3}}, 29.0 / 154.0},
    {{{3, 0, 1}, {0, 3, 1}}, 2.0 / 35.0},
    {{{2, 2, 1}, {1, 1, 3}}, 4.0 / 7.0},
};

TEST(LdChainTest, ShortChainEstimatesTheExactPValue) {
  for (const ExactCase& c : kExactCases) {
    Alleles al;
    long seed = -1001;
    ran3(&seed);
    const ChainResult r = short_ld_chain(table_of(c.cells, al), 100000, 1000, never_stop());
    EXPECT_FALSE(r.stopped);
    EXPECT_NEAR(r.p, c.p, 0.02) << c.cells.size() << "x" << c.cells[0].size();
    EXPECT_GT(r.sd, 0.0);
    EXPECT_LT(r.sd, 0.02);
    // sqrt(100000) = 316 interleaved batches of 100000 / 316 + 1 = 317 steps.
    EXPECT_EQ(r.steps, 316 * 317);
    // Every step's log, burn-in included, through the chain's table, which computes only
    // the few ratios of tables of 8 to 11 gametes.
    EXPECT_EQ(r.logs_taken, 1000 + 316 * 317);
    EXPECT_GT(r.logs_computed, 0);
    EXPECT_LT(r.logs_computed, 100);
  }
}

// The s.d. printed beside P must say how far P strays from run to run. The 2 x 2 table
// 55 45 / 45 55: with its margins the upper-left cell a runs over 0..100 with
// hypergeometric probabilities proportional to 1 / (a! (100 - a)!^2 a!), and the exact P
// sums those not above the observed a = 55. One step of the chain moves a by one, so
// neighbouring steps are strongly correlated.
TEST(LdChainTest, SdOfThePValueMatchesItsSpreadOverSeeds) {
  const auto log_weight = [](int a) { return -2.0 * (std::lgamma(a + 1.0) + std::lgamma(101.0 - a)); };
  double all = 0.0;
  double not_more_probable = 0.0;
  for (int a = 0; a <= 100; ++a) {
    const double w = std::exp(log_weight(a) - log_weight(55));
    all += w;
    if (log_weight(a) <= log_weight(55) + 1e-9) not_more_probable += w;
  }
  const double exact = not_more_probable / all;
  EXPECT_NEAR(exact, 0.20298, 5e-6);
  zeltest::expect_sd_matches_spread_over_seeds(exact, [] {
    Alleles al;
    const ChainResult r = short_ld_chain(table_of({{55, 45}, {45, 55}}, al), 10000, 1000, never_stop());
    return std::pair{r.p, r.sd};
  });
}

TEST(LdChainTest, LongChainEstimatesTheExactPValueInBatches) {
  for (const ExactCase& c : kExactCases) {
    Alleles al;
    long seed = -2002;
    ran3(&seed);
    const ChainResult r = long_ld_chain(table_of(c.cells, al), 100001, 500, 0.0, never_stop());
    EXPECT_NEAR(r.p, c.p, 0.02);
    EXPECT_EQ(r.steps, 6 * 20000);  // 100001 / 20000 + 1 batches, no precision stop
    EXPECT_EQ(r.logs_taken, 6 * (500 + 20000));
    EXPECT_GT(r.logs_computed, 0);
    EXPECT_LT(r.logs_computed, 100);
  }
}

TEST(LdChainTest, LongChainStopsOnceThePrecisionIsReached) {
  Alleles al;
  // The s.d. exists from the third batch on; any s.d. is below 1.
  const ChainResult r = long_ld_chain(table_of({{5, 1}, {2, 2}}, al), 1000000, 100, 1.0, never_stop());
  EXPECT_EQ(r.steps, 3 * 20000);
  EXPECT_LT(r.sd, 1.0);
}

TEST(LdChainTest, TablesAsProbableAsTheObservedOneCountInFull) {
  // Every table with these margins is at most as probable as the observed one, so
  // every step counts: P is exactly 1 with no spread, however the log ratios round.
  for (const std::vector<std::vector<std::int64_t>>& cells :
       {std::vector<std::vector<std::int64_t>>{{2, 1}, {1, 2}}, {{1, 1}, {1, 4}}, {{3, 2}, {2, 3}},
        {{2, 2, 1}, {2, 1, 2}}}) {
    Alleles al;
    long seed = -3003;
    ran3(&seed);
    const ChainResult s = short_ld_chain(table_of(cells, al), 10000, 100, never_stop());
    EXPECT_EQ(s.p, 1.0);
    EXPECT_EQ(s.sd, 0.0);
    const ChainResult l = long_ld_chain(table_of(cells, al), 150000, 100, 0.0, never_stop());
    EXPECT_EQ(l.p, 1.0);
  }
}

TEST(LdChainTest, AStoppedChainGivesNoPValue) {
  Alleles al;
  int calls = 0;
  const ChainProgress stop_at_third = [&calls](double) { return ++calls == 3; };
  const ChainResult s = short_ld_chain(table_of({{5, 1}, {2, 2}}, al), 10000, 10, stop_at_third);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.steps, 0);
  calls = 0;
  const ChainResult l = long_ld_chain(table_of({{5, 1}, {2, 2}}, al), 200000, 10, 0.0, stop_at_third);
  EXPECT_TRUE(l.stopped);
  EXPECT_EQ(l.steps, 0);
}

TEST(LdChainTest, ProgressAdvancesPerBatch) {
  Alleles al;
  double work = 0.0;
  int calls = 0;
  const ChainProgress count = [&](double w) {
    work += w;
    ++calls;
    return false;
  };
  // 10000 steps: 100 batches of 101; progress before the chain and after every 100 steps.
  short_ld_chain(table_of({{5, 1}, {2, 2}}, al), 10000, 10, count);
  EXPECT_EQ(calls, 1 + 101);
  EXPECT_NEAR(work, 101 * 100 * 0.001, 1e-9);
  work = 0.0;
  calls = 0;
  long_ld_chain(table_of({{5, 1}, {2, 2}}, al), 150000, 10, 0.0, count);
  EXPECT_EQ(calls, 8);
  EXPECT_NEAR(work, 160.0, 1e-9);
}

TEST(LinkedLociTest, CountsSignificantPairsWhoseRareAlleleClassesReachY) {
  // Loci 0..3 with second-allele counts 3, 1, 2, 4; P below 0.05 for pairs (0,1),
  // (0,2), (2,3) and (0,3); P = 0.05 for (1,3) is not below the level.
  const double p[4][4] = {{0, 0.01, 0.02, 0.001}, {0.01, 0, 0.5, 0.05}, {0.02, 0.5, 0, 0.03}, {0.001, 0.05, 0.03, 0}};
  const std::vector<std::int64_t> m = {3, 1, 2, 4};
  const auto rows = linked_loci_rows([&p](int i, int j) { return p[i][j]; }, m, 0.05);
  ASSERT_EQ(rows.size(), 4u);  // min(5, largest count)
  EXPECT_EQ(rows[0].counts, (std::vector<int>{3, 1, 2, 2}));
  EXPECT_EQ(rows[0].usable, 4);
  EXPECT_EQ(rows[1].counts, (std::vector<int>{2, -1, 2, 2}));
  EXPECT_EQ(rows[1].usable, 3);
  EXPECT_EQ(rows[2].counts, (std::vector<int>{1, -1, -1, 1}));
  EXPECT_EQ(rows[2].usable, 2);
  EXPECT_EQ(rows[3].counts, (std::vector<int>{-1, -1, -1, 0}));
  EXPECT_EQ(rows[3].usable, 1);
  EXPECT_NEAR(linked_loci_percentage(2, 3), 100.0, 1e-12);
  EXPECT_NEAR(linked_loci_percentage(1, 4), 100.0 / 3.0, 1e-12);
  EXPECT_NEAR(linked_loci_percentage(0, 1), 0.0, 1e-12);  // fewer than two usable loci count as two
  EXPECT_NEAR(linked_loci_percentage(1, 1), 100.0, 1e-12);
}

TEST(LinkedLociTest, NoRowsWithoutASecondAllele) {
  const std::vector<std::int64_t> m = {0, 0};
  EXPECT_TRUE(linked_loci_rows([](int, int) { return 0.0; }, m, 0.05).empty());
}

}  // namespace
