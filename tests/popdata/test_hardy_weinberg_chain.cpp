#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "core/ran3.h"
#include "popdata/hardy_weinberg_chain.h"
#include "support/chain_precision_check.h"

namespace {

// A table from its upper triangle given row by row.
GenotypeTable upper(const std::vector<std::vector<int>>& rows) {
  const std::size_t n = rows.size();
  GenotypeTable t(n, std::vector<int>(n, 0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i; j < n; ++j) t[i][j] = rows[i][j - i];
  return t;
}

// ln of the probability of the genotype table given its allele counts (Levene 1949):
// N! prod(n_i!) 2^H / ((2N)! prod(T_ij!)).
double log_levene(const GenotypeTable& t) {
  const std::size_t k = t.size();
  std::vector<long> copies(k, 0);
  long individuals = 0;
  long heterozygotes = 0;
  double log_cells = 0.0;
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = i; j < k; ++j) {
      individuals += t[i][j];
      copies[i] += t[i][j];
      copies[j] += t[i][j];
      if (i != j) heterozygotes += t[i][j];
      log_cells += std::lgamma(t[i][j] + 1.0);
    }
  double log_alleles = 0.0;
  for (long c : copies) log_alleles += std::lgamma(c + 1.0);
  return std::lgamma(individuals + 1.0) + log_alleles + heterozygotes * std::log(2.0) -
         std::lgamma(2.0 * individuals + 1.0) - log_cells;
}

int& at(GenotypeTable& t, int x, int y) { return x <= y ? t[x][y] : t[y][x]; }

// The four-class table of the move cases: row 0 is 3 1 4 0, row 1 2 1 1, row 2 2 2, row 3 0.
GenotypeTable move_table() { return upper({{3, 1, 4, 0}, {2, 1, 1}, {2, 2}, {0}}); }

TEST(HwMoveRatio, PossibleMovesGiveTheRatioOfTheTableProbabilities) {
  struct Case {
    int a, c, e, g;
    const char* what;
  };
  const Case cases[] = {
      {0, 1, 2, 3, "two heterozygotes to two others"},
      {0, 0, 2, 3, "homozygote a = c given away"},
      {0, 1, 2, 2, "homozygote e = g given away"},
      {0, 1, 2, 0, "homozygote a = g made"},
      {0, 1, 1, 2, "homozygote c = e made"},
      {0, 2, 2, 0, "one heterozygote twice to two homozygotes"},
      {0, 0, 2, 2, "two homozygotes to two copies of one heterozygote"},
      {1, 1, 0, 0, "the same the other way round"},
  };
  for (const Case& k : cases) {
    const GenotypeTable before = move_table();
    GenotypeTable after = before;
    --at(after, k.a, k.c);
    --at(after, k.e, k.g);
    ++at(after, k.a, k.g);
    ++at(after, k.c, k.e);
    const double expected = std::exp(log_levene(after) - log_levene(before));
    EXPECT_NEAR(hw_move_ratio(before, k.a, k.c, k.e, k.g), expected, 1e-12 * expected) << k.what;
  }
}

TEST(HwMoveRatio, MovesFromMissingGenotypesHaveRatioZero) {
  const GenotypeTable t = move_table();
  EXPECT_EQ(hw_move_ratio(t, 0, 3, 1, 2), 0.0);  // no (0, 3) individual
  EXPECT_EQ(hw_move_ratio(t, 1, 2, 3, 3), 0.0);  // no (3, 3) individual
  EXPECT_EQ(hw_move_ratio(t, 0, 1, 1, 0), 0.0);  // the one (0, 1) individual cannot be taken twice
  EXPECT_EQ(hw_move_ratio(t, 0, 0, 3, 3), 0.0);  // two homozygotes, one of them absent
}

TEST(HwMoveRatio, LargeCountsDoNotOverflow) {
  // 50000 * 49999 exceeds 32 bits: the ratio is h(h - 1) / 4 with both homozygotes empty.
  const GenotypeTable t = upper({{0, 50000}, {0}});
  EXPECT_DOUBLE_EQ(hw_move_ratio(t, 0, 1, 1, 0), 50000.0 * 49999.0 / 4.0);
}

TEST(HwChainStep, KeepsTheAlleleCounts) {
  long seed = -17;
  ran3(&seed);
  GenotypeTable t = move_table();
  const auto allele_counts = [](const GenotypeTable& x) {
    std::vector<int> n(x.size(), 0);
    for (std::size_t i = 0; i < x.size(); ++i)
      for (std::size_t j = i; j < x.size(); ++j) {
        n[i] += x[i][j];
        n[j] += x[i][j];
      }
    return n;
  };
  const std::vector<int> start = allele_counts(t);
  int changed = 0;
  for (int i = 0; i < 2000; ++i) {
    long one = 1;
    if (hw_chain_step(t, &one) != 1.0) ++changed;
    for (const auto& row : t)
      for (int c : row) ASSERT_GE(c, 0);
  }
  EXPECT_EQ(allele_counts(t), start);
  EXPECT_GT(changed, 0);
}

TEST(HwBatchCount, IsTheIntegerSquareRoot) {
  const long cases[][2] = {{0, 0},           {-5, 0},         {1, 1},       {3, 1},          {4, 2},
                           {8, 2},           {9, 3},          {200000, 447}, {1000000, 1000},
                           {999999999999, 999999}, {1000000000000, 1000000}};
  for (const auto& c : cases) EXPECT_EQ(hw_batch_count(c[0]), c[1]) << c[0];
}

// Samples whose exact P-values were enumerated over every table with the same allele
// counts, with Levene's probabilities (exact fractions).
struct ExactCase {
  const char* what;
  GenotypeTable table;
  double p_value;
};

std::vector<ExactCase> exact_cases() {
  return {
      {"homozygotes only: 5 AA, 5 BB", upper({{5, 0}, {5}}), 63.0 / 46189.0},
      {"three alleles, heterozygote deficit", upper({{3, 1, 4}, {2, 0}, {2}}), 44199.0 / 676039.0},
      {"three alleles, heterozygote excess", upper({{1, 6, 3}, {0, 3}, {0}}), 29761.0 / 96577.0},
  };
}

class HwChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    long seed = -4711;
    ran3(&seed);
  }
  int stop = 0;
};

TEST_F(HwChainTest, SingleChainEstimatesTheExactPValue) {
  for (const ExactCase& k : exact_cases()) {
    GenotypeTable t = k.table;
    const HwChainResult r = hw_single_chain(t, {1000000, 10000, 0.0, &stop});
    EXPECT_NEAR(r.p_value, k.p_value, 0.005) << k.what;
    EXPECT_GT(r.sd, 0.0) << k.what;
    EXPECT_LT(r.sd, 0.005) << k.what;
    EXPECT_EQ(r.steps_done, 1000L * 1001L) << k.what;
    EXPECT_FALSE(r.stopped);
  }
}

// The exact P-value of a three-allele table: every table with its allele counts,
// enumerated by its three heterozygote cells, weighted by Levene's probability.
double exact_p_three_alleles(const GenotypeTable& observed) {
  int copies[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) {
      copies[i] += observed[i][j];
      copies[j] += observed[i][j];
    }
  const double log_observed = log_levene(observed);
  double all = 0.0;
  double not_more_probable = 0.0;
  for (int ab = 0; ab <= std::min(copies[0], copies[1]); ++ab)
    for (int ac = 0; ac <= std::min(copies[0] - ab, copies[2]); ++ac)
      for (int bc = 0; bc <= std::min(copies[1] - ab, copies[2] - ac); ++bc) {
        const int aa = copies[0] - ab - ac;
        const int bb = copies[1] - ab - bc;
        const int cc = copies[2] - ac - bc;
        if (aa % 2 != 0 || bb % 2 != 0 || cc % 2 != 0) continue;
        const double log_p = log_levene(upper({{aa / 2, ab, ac}, {bb / 2, bc}, {cc / 2}}));
        const double w = std::exp(log_p - log_observed);
        all += w;
        if (log_p <= log_observed + 1e-9) not_more_probable += w;
      }
  return not_more_probable / all;
}

// The s.d. printed beside P must say how far P strays from run to run. N = 60 over three
// alleles (AA 8, AB 12, AC 9, BB 11, BC 11, CC 9): by enumeration of its 4450 tables
// P = 0.17155. Neighbouring steps of this chain are strongly correlated; batches that
// gather every B-th step miss that and give an s.d. four to five times too small.
TEST_F(HwChainTest, SdOfThePValueMatchesItsSpreadOverSeeds) {
  const GenotypeTable observed = upper({{8, 12, 9}, {11, 11}, {9}});
  const double exact = exact_p_three_alleles(observed);
  EXPECT_NEAR(exact, 0.17155, 5e-6);
  zeltest::expect_sd_matches_spread_over_seeds(exact, [&] {
    GenotypeTable t = observed;
    const HwChainResult r = hw_single_chain(t, {10000, 1000, 0.0, &stop});
    return std::pair{r.p_value, r.sd};
  });
}

TEST_F(HwChainTest, IndependentBatchesEstimateTheExactPValue) {
  for (const ExactCase& k : exact_cases()) {
    const HwChainResult r = hw_batch_chains(k.table, {250000, 1000, 0.0, &stop});
    EXPECT_NEAR(r.p_value, k.p_value, 0.01) << k.what;
    EXPECT_LT(r.sd, 0.01) << k.what;
    EXPECT_EQ(r.steps_done, 500L * 501L) << k.what;
  }
}

TEST_F(HwChainTest, BatchesStopOnceThePrecisionIsReached) {
  const ExactCase k = exact_cases()[2];
  const HwChainResult r = hw_batch_chains(k.table, {250000, 1000, 0.05, &stop});
  // At least three batches are needed for a standard deviation.
  EXPECT_GE(r.steps_done, 3 * 501L);
  EXPECT_LT(r.steps_done, 500L * 501L);
  EXPECT_EQ(r.steps_done % 501, 0);
  EXPECT_LT(r.sd, 0.05);
}

// The batches replayed with the same draws (each from the observed table: burn-in, then
// m counted steps). At batch k >= 2 the stop is decided by the s.d. of the batch
// P-values of batches 0 .. k-1 around the P-value of batches 0 .. k.
TEST_F(HwChainTest, EarlyStopLooksAtTheBatchesBeforeTheCurrentOne) {
  const GenotypeTable observed = exact_cases()[2].table;
  const long length = 2500;
  const long burn_in = 20;
  const long batches = hw_batch_count(length);
  const long m = length / batches + 1;
  const auto reseed = [] {
    long s = -4711;
    ran3(&s);
  };
  reseed();
  std::vector<long> hits;
  long total = 0;
  std::vector<double> sd_before(static_cast<std::size_t>(batches), 0.0);
  std::vector<double> sd_with(static_cast<std::size_t>(batches), 0.0);
  long one = 1;
  for (long b = 0; b < batches; ++b) {
    GenotypeTable t = observed;
    long double log_ratio = 0.0L;
    long count = 0;
    for (long i = 0; i < burn_in + m; ++i) {
      const double r = hw_chain_step(t, &one);
      if (r != 1.0) log_ratio += std::log(static_cast<long double>(r));
      if (i >= burn_in && log_ratio <= 1e-6L) ++count;
    }
    hits.push_back(count);
    total += count;
    const double p = static_cast<double>(total) / static_cast<double>((b + 1) * m);
    const auto sd_over = [&](long n) {
      double sum = 0.0;
      for (long i = 0; i < n; ++i) {
        const double d = static_cast<double>(hits[static_cast<std::size_t>(i)]) / static_cast<double>(m) - p;
        sum += d * d;
      }
      return std::sqrt(sum / (static_cast<double>(n) * (n - 1.0)));
    };
    if (b >= 2) {
      sd_before[static_cast<std::size_t>(b)] = sd_over(b);
      sd_with[static_cast<std::size_t>(b)] = sd_over(b + 1);
    }
  }
  const auto stop_batch = [&](const std::vector<double>& sd, double precision) {
    for (long b = 2; b < batches; ++b)
      if (precision > sd[static_cast<std::size_t>(b)]) return b;
    return batches - 1;
  };
  // A precision at which the two rules stop at different batches.
  double precision = -1.0;
  for (std::size_t b = 2; b < sd_before.size() && precision < 0.0; ++b)
    for (const double sd : {sd_before[b], sd_with[b]}) {
      const double c = sd * (1 + 1e-9);
      if (precision < 0.0 && stop_batch(sd_before, c) != stop_batch(sd_with, c)) precision = c;
    }
  ASSERT_GT(precision, 0.0);
  const long b = stop_batch(sd_before, precision);
  reseed();
  const HwChainResult r = hw_batch_chains(observed, {length, burn_in, precision, &stop});
  EXPECT_EQ(r.steps_done, (b + 1) * m);
  EXPECT_DOUBLE_EQ(r.sd, sd_before[static_cast<std::size_t>(b)]);
  EXPECT_DOUBLE_EQ(r.p_value, static_cast<double>(std::accumulate(hits.begin(), hits.begin() + b + 1, 0L)) /
                                  static_cast<double>((b + 1) * m));
}

TEST_F(HwChainTest, ShortChainsHaveOneBatchWithoutDeviation) {
  for (long length : {1L, 2L, 3L}) {
    GenotypeTable t = exact_cases()[1].table;
    const HwChainResult r = hw_single_chain(t, {length, 0, 0.0, &stop});
    EXPECT_EQ(r.steps_done, length + 1);
    EXPECT_EQ(r.sd, 0.0);
    const double counted = r.p_value * static_cast<double>(length + 1);
    EXPECT_DOUBLE_EQ(counted, std::round(counted));
  }
}

TEST_F(HwChainTest, ChainWithoutBatchGivesNoPValue) {
  GenotypeTable t = exact_cases()[1].table;
  for (long length : {0L, -3L}) {
    const HwChainResult single = hw_single_chain(t, {length, 100, 0.0, &stop});
    const HwChainResult batches = hw_batch_chains(t, {length, 100, 0.0, &stop});
    for (const HwChainResult& r : {single, batches}) {
      EXPECT_EQ(r.p_value, -1.0);
      EXPECT_EQ(r.steps_done, 0);
      EXPECT_EQ(r.sd, 0.0);
    }
  }
}

TEST_F(HwChainTest, StopFlagEndsTheChainAfterOneBatch) {
  stop = 1;
  GenotypeTable t = exact_cases()[1].table;
  EXPECT_TRUE(hw_single_chain(t, {10000, 0, 0.0, &stop}).stopped);
  const HwChainResult r = hw_batch_chains(t, {10000, 0, 0.0, &stop});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.steps_done, 0);
}

TEST(Heterozygosity, CountsAndUnbiasedGeneDiversity) {
  // Entries AA x2, AB x3, BC x1, CC x0: N = 6 individuals, 4 heterozygotes; copies
  // A 7, B 4, C 1; expected 6 * 2 * (1 - 66 / 144) / 11 = 0.590909...
  GenotypeClasses classes{3, {0, 0, 1, 2}, {0, 1, 2, 2}, {2, 3, 1, 0}};
  const Heterozygosity h = heterozygosity_of(classes);
  EXPECT_EQ(h.genotyped, 6);
  EXPECT_EQ(h.heterozygotes, 4);
  EXPECT_EQ(h.homozygotes, 2);
  EXPECT_DOUBLE_EQ(h.observed, 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(h.expected, 12.0 * (1.0 - 66.0 / 144.0) / 11.0);

  const Heterozygosity none = heterozygosity_of(GenotypeClasses{2, {0}, {1}, {0}});
  EXPECT_EQ(none.genotyped, 0);
  EXPECT_EQ(none.observed, 0.0);
  EXPECT_EQ(none.expected, 0.0);
}

TEST(MakeGenotypeTable, AddsEachEntryToItsUpperCell) {
  const GenotypeClasses classes{3, {0, 2, 1, 0}, {0, 1, 2, 2}, {2, 3, 1, 4}};
  EXPECT_EQ(make_genotype_table(classes), upper({{2, 0, 4}, {0, 4}, {0}}));
}

}  // namespace
