#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "comparisons/contingency_table.h"
#include "comparisons/table_categories.h"
#include "core/ran3.h"

namespace {

void seed_generator(long seed) {
  long s = -seed;
  initialize_ran3(&s);
}

// ln of the probability of a table under its margins:
// prod(row totals!) prod(column totals!) / (N! prod(cells!)).
double log_table_probability(const ContingencyTable& t) {
  const std::size_t columns = t[0].size();
  std::vector<int> column_totals(columns, 0);
  int n = 0;
  double lp = 0.0;
  for (const auto& row : t) {
    int row_total = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      row_total += row[c];
      column_totals[c] += row[c];
      lp -= std::lgamma(row[c] + 1.0);
    }
    lp += std::lgamma(row_total + 1.0);
    n += row_total;
  }
  for (int total : column_totals) lp += std::lgamma(total + 1.0);
  return lp - std::lgamma(n + 1.0);
}

TEST(ContingencyTable, TabulatesColumnsInOrderOfFirstAppearance) {
  using Entry = TableEntry<char>;
  const std::vector<std::vector<Entry>> rows{{{'b', 2}, {'a', 1}}, {{'c', 4}, {'b', 3}, {'b', 1}}};
  const ContingencyTable t = tabulate_entries(rows, [](char x, char y) { return x == y; });
  EXPECT_EQ(t, (ContingencyTable{{2, 1, 0}, {4, 0, 4}}));
  // One column in all: not testable, whatever the counts.
  const std::vector<std::vector<Entry>> single{{{'a', 3}}, {{'a', 2}}};
  EXPECT_TRUE(tabulate_entries(single, [](char x, char y) { return x == y; }).empty());
}

// Odd keys are left out; keys of the same last digit are one category. The hash (last
// digit mod 4) puts 2 and 6 together, which must still be told apart.
TEST(TableCategories, SortsTheKeptEntriesInOrderOfFirstAppearance) {
  using Entry = TableEntry<int>;
  const std::vector<std::vector<Entry>> samples{{{12, 2}, {3, 5}, {22, 1}}, {{4, 3}, {6, 4}, {2, 1}, {7, 2}}, {}};
  const TableCategories sorted = sort_into_categories(
      samples, [](int k) { return k % 2 == 0; }, [](int k) { return static_cast<std::size_t>(k % 10 % 4); },
      [](int a, int b) { return a % 10 == b % 10; });
  using Row = std::vector<TableEntry<std::size_t>>;
  EXPECT_EQ(sorted.rows, (std::vector<Row>{{{0, 2}, {0, 1}}, {{1, 3}, {2, 4}, {0, 1}}, {}}));
  EXPECT_EQ(sorted.left_out, (std::vector<long>{5, 2, 0}));
  EXPECT_EQ(sorted.totals, (std::vector<long>{4, 3, 4}));
}

// Each step keeps the margins and returns the ratio of the new table's probability to
// the old one's (1 when the table stayed).
TEST(ContingencyTable, StepsReturnTheProbabilityRatioAndKeepTheMargins) {
  seed_generator(4242);
  auto margins = [](const ContingencyTable& t) {
    std::vector<int> m(t.size() + t[0].size(), 0);
    for (std::size_t r = 0; r < t.size(); ++r)
      for (std::size_t c = 0; c < t[r].size(); ++c) {
        m[r] += t[r][c];
        m[t.size() + c] += t[r][c];
      }
    return m;
  };
  for (bool global : {false, true}) {
    ContingencyTable t = global ? ContingencyTable{{3, 1, 0}, {1, 3, 2}, {0, 2, 2}} : ContingencyTable{{3, 1}, {1, 3}};
    const std::vector<int> observed_margins = margins(t);
    long seed = 1;
    int moves = 0;
    for (int s = 0; s < 500; ++s) {
      const ContingencyTable before = t;
      const double ratio = global ? swap_in_global_table(t, &seed) : swap_in_pair_table(t, &seed);
      EXPECT_EQ(margins(t), observed_margins);
      if (t == before) {
        EXPECT_EQ(ratio, 1.0);
      } else {
        ++moves;
        EXPECT_NEAR(std::log(ratio), log_table_probability(t) - log_table_probability(before), 1e-12);
      }
    }
    EXPECT_GT(moves, 50) << global;
  }
}

// From [[3, 1], [1, 3]] the only moves lead to [[2, 2], [2, 2]] (probability 36/70
// against 16/70) and [[4, 0], [0, 4]] (1/70).
TEST(ContingencyTable, PairStepRatiosOfATwoByTwoTable) {
  seed_generator(77);
  long seed = 1;
  bool seen_up = false;
  bool seen_down = false;
  for (int s = 0; s < 200 && !(seen_up && seen_down); ++s) {
    ContingencyTable t{{3, 1}, {1, 3}};
    const double ratio = swap_in_pair_table(t, &seed);
    if (t == ContingencyTable{{2, 2}, {2, 2}}) {
      EXPECT_DOUBLE_EQ(ratio, 36.0 / 16.0);
      seen_up = true;
    } else if (t == ContingencyTable{{4, 0}, {0, 4}}) {
      EXPECT_DOUBLE_EQ(ratio, 1.0 / 16.0);
      seen_down = true;
    } else {
      EXPECT_EQ(t, (ContingencyTable{{3, 1}, {1, 3}}));
    }
  }
  EXPECT_TRUE(seen_up && seen_down);
}

TEST(ContingencyTable, ChainPlanByLength) {
  struct Case {
    std::int64_t length, batch, batches;
  };
  for (const Case c : {Case{1, 2000, 10}, Case{10000, 2000, 10}, Case{19999, 2000, 10}, Case{20000, 5000, 4},
                       Case{23000, 5000, 4}, Case{50000, 5000, 10}, Case{50001, 10000, 5},
                       Case{129999, 10000, 12}}) {
    const ChainPlan plan = chain_plan(c.length);
    EXPECT_EQ(plan.batch_size, c.batch) << c.length;
    EXPECT_EQ(plan.batches, c.batches) << c.length;
  }
}

TEST(ContingencyTable, CountingAndSignificanceRules) {
  EXPECT_TRUE(not_more_probable(-3.0L));
  EXPECT_TRUE(not_more_probable(0.0L));
  EXPECT_TRUE(not_more_probable(1e-6L));
  EXPECT_FALSE(not_more_probable(2e-6L));
  EXPECT_TRUE(significantly_different(0.01, 0.05));
  EXPECT_TRUE(significantly_different(0.0, 0.05));
  EXPECT_FALSE(significantly_different(0.05, 0.05));  // the level must be greater
  EXPECT_FALSE(significantly_different(-1.0, 0.05));  // untestable
  // Batches 0.5 and 0.7 around P = 0.6: sqrt((0.01 + 0.01) / (1 x 2)) = 0.1.
  const std::vector<double> batches{0.5, 0.7};
  EXPECT_NEAR(batch_standard_deviation(batches, 0.6), 0.1, 1e-12);
}

// Long chains approach the exact P values, found by enumerating every table with the
// observed margins: hypergeometric for the 2 x 2 table, (1 + 16 + 16 + 1) / 70.
TEST(ContingencyTable, ChainApproachesTheExactPValue) {
  struct Case {
    ContingencyTable table;
    bool global;
    double exact;
    double tolerance;
  };
  const std::vector<Case> cases{{{{3, 1}, {1, 3}}, false, 34.0 / 70.0, 0.01},
                                {{{3, 1}, {1, 3}}, true, 34.0 / 70.0, 0.01},
                                {{{3, 0}, {0, 3}, {1, 2}}, true, 1.0 / 7.0, 0.01},
                                {{{5, 0}, {0, 5}, {3, 0}}, true, 2.0 / 1287.0, 0.0008}};
  seed_generator(31415);
  for (const Case& c : cases) {
    const ChainOutcome out = run_markov_chain(c.table, {200000, 100, 0.0, c.global}, 0);
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.steps, 200000);
    EXPECT_NEAR(out.p_value, c.exact, c.tolerance) << c.global;
    EXPECT_LT(out.standard_deviation, 0.02);
    // The few ratios of small counts the chain meets each take their log once, not once a
    // step.
    EXPECT_GT(out.logs_computed, 0);
    EXPECT_LT(out.logs_computed, 100);
  }
}

// The P value is the mean of the batches' values and its s.d. their spread, every batch
// counted, the last one too: with values v_1..v_k around P, sqrt(sum (v_i - P)^2 /
// (k (k - 1))).
TEST(ContingencyTable, TheDeviationTakesEveryBatch) {
  seed_generator(2718);
  struct Case {
    bool global;
    double precision;
    std::size_t batches;
  };
  // 10000 steps asked run 10 batches of 2000; a precision the deviation soon passes
  // stops the chain after its third batch.
  for (const Case& c : {Case{false, 0.0, 10}, Case{true, 0.0, 10}, Case{false, 1.0, 3}}) {
    const ChainOutcome out = run_markov_chain({{5, 3}, {2, 6}}, {10000, 10, c.precision, c.global}, 0);
    ASSERT_EQ(out.batch_p_values.size(), c.batches);
    EXPECT_EQ(out.steps, static_cast<std::int64_t>(c.batches) * 2000);
    double sum = 0.0;
    for (double v : out.batch_p_values) sum += v;
    const double k = static_cast<double>(c.batches);
    const double mean = sum / k;
    double squares = 0.0;
    for (double v : out.batch_p_values) squares += (v - mean) * (v - mean);
    EXPECT_NEAR(out.p_value, mean, 1e-12);
    EXPECT_NEAR(out.standard_deviation, std::sqrt(squares / (k * (k - 1.0))), 1e-12);
    EXPECT_GT(out.standard_deviation, 0.0);
  }
}

// A sample without gene copies leaves nothing to move: every step is counted (P = 1,
// deviation 0). With precision 0 the global chain then stops after its third batch, the
// pair chain never does.
TEST(ContingencyTable, EmptyRowAndTheStopRules) {
  const ContingencyTable t{{0, 0}, {2, 3}};
  const ChainOutcome pair = run_markov_chain(t, {10000, 10, 0.0, false}, 0);
  EXPECT_EQ(pair.p_value, 1.0);
  EXPECT_EQ(pair.standard_deviation, 0.0);
  EXPECT_EQ(pair.steps, 20000);
  const ChainOutcome global = run_markov_chain(t, {10000, 10, 0.0, true}, 0);
  EXPECT_EQ(global.p_value, 1.0);
  EXPECT_EQ(global.steps, 6000);
  // A precision above the deviation stops the pair chain after three batches too.
  EXPECT_EQ(run_markov_chain(t, {10000, 10, 0.5, false}, 0).steps, 6000);
  // The stop flag ends the chain before any batch.
  EXPECT_TRUE(run_markov_chain(t, {10000, 10, 0.0, false}, 1).stopped);
}

}  // namespace
