#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim_test_support.h"
#include "simulation/tree.h"

using simtest::seed_ran3;

TEST(StructuredGenealogy, MigrationRatesFromTargetFStatistics) {
  // (1/F - 1)(d - 1)/(2d) per lineage: (9 x 99)/200.
  EXPECT_NEAR(island_migration_rate(0.1, 100, 1000.0) * 1000.0, 4.455, 1e-12);
  double m1 = 0;
  double m2 = 0;
  // FSC = 1 - 0.8/0.9; m1 N = (1/FSC - 1)(a - 1)/(2a) = 3.6;
  // m2 N = FSC (1 - FCT)(b - 1) m1 N / (FCT b (a - 1)) = 0.32.
  EXPECT_EQ(hierarchical_migration_rates(0.2, 0.1, 10, 5, 1000.0, m1, m2), 1);
  EXPECT_NEAR(m1 * 1000.0, 3.6, 1e-12);
  EXPECT_NEAR(m2 * 1000.0, 0.32, 1e-12);
  // One deme per group, one group, or FCT = 1 leave a rate at 0: refused.
  EXPECT_EQ(hierarchical_migration_rates(0.2, 0.1, 1, 5, 1000.0, m1, m2), 0);
  EXPECT_EQ(hierarchical_migration_rates(0.2, 0.1, 10, 1, 1000.0, m1, m2), 0);
  EXPECT_EQ(hierarchical_migration_rates(0.2, 1.0, 10, 5, 1000.0, m1, m2), 0);
}

TEST(StructuredGenealogy, IslandTreesAreWholeGenealogiesWithTipsInSampleOrder) {
  seed_ran3(77);
  TTree tree;
  const std::vector<int> sizes{3, 1, 4};
  for (int rep = 0; rep < 50; ++rep) {
    ASSERT_EQ(tree.build_tree_struct_pop(sizes, 0.2, 10), 1);
    ASSERT_EQ(tree.sample_size(), 8);
    ASSERT_TRUE(simtest::is_valid_genealogy(tree));
    EXPECT_EQ(tree.demes().active, 1);
  }
  // Fewer demes than samples: raised to the samples plus 20.
  ASSERT_EQ(tree.build_tree_struct_pop(sizes, 0.2, 2), 1);
  EXPECT_EQ(tree.demes().num_demes, 23.0);
  EXPECT_EQ(tree.demes().num_sampled_demes, 3.0);
  tree.clear_demes();
  EXPECT_EQ(tree.demes().occupied_count, 0);
}

// Two lineages in an island model of d demes (pair coalescence rate 1 in a
// deme, migration M = m N per lineage): from one deme the mean time to their
// ancestor is d whatever M; from two demes d + (d - 1)/(2M) = d + d F/(1 - F),
// so that F = (T_between - T_within)/T_between.
TEST(StructuredGenealogy, IslandCoalescenceTimesMatchTheirExpectations) {
  const double F = 0.25;
  const int d = 5;
  const int reps = 4000;
  struct Case {
    std::vector<int> sizes;
    double expected;
  };
  const std::vector<Case> cases{{{2}, 5.0}, {{1, 1}, 5.0 + 5.0 * F / (1 - F)}};
  TTree tree;
  seed_ran3(2024);
  for (const Case& c : cases) {
    double sum = 0;
    double sum2 = 0;
    for (int r = 0; r < reps; ++r) {
      ASSERT_EQ(tree.build_tree_struct_pop(c.sizes, F, d), 1);
      // Times are in units of the deme size N.
      const double t = tree.root()->time;
      sum += t;
      sum2 += t * t;
    }
    const double mean = sum / reps;
    const double se = std::sqrt((sum2 / reps - mean * mean) / reps);
    EXPECT_NEAR(mean, c.expected, 4 * se) << c.sizes.size() << " samples";
  }
}

// Hierarchical model, a = 3 demes in b = 2 groups, FST 0.2, FCT 0.1: per
// lineage M1 = m1 N = 8/3 within and M2 = 2/3 between groups. The mean times of
// two lineages solve E_S = (1 + 2 M1 E_G + 2 M2 E_B)/(1 + 2 M1 + 2 M2) and the
// like for a pair in two demes of one group (E_G) and in two groups (E_B):
// E_S = 6 (the number of demes, as for any symmetric migration among equal
// demes), E_B = 201/28 (worked by hand and checked with exact fractions).
TEST(StructuredGenealogy, HierarchicalCoalescenceTimesMatchTheirExpectations) {
  struct Case {
    std::vector<std::vector<int>> groups;
    double expected;
  };
  const std::vector<Case> cases{{{{2}}, 6.0}, {{{1}, {1}}, 201.0 / 28.0}};
  TTree tree;
  seed_ran3(99);
  const int reps = 4000;
  for (const Case& c : cases) {
    double sum = 0;
    double sum2 = 0;
    for (int r = 0; r < reps; ++r) {
      ASSERT_EQ(tree.build_tree_hier_struct_pop(c.groups, 0.2, 0.1, 3, 2), 1);
      ASSERT_TRUE(simtest::is_valid_genealogy(tree));
      sum += tree.root()->time;
      sum2 += tree.root()->time * tree.root()->time;
    }
    const double mean = sum / reps;
    const double se = std::sqrt((sum2 / reps - mean * mean) / reps);
    EXPECT_NEAR(mean, c.expected, 4 * se) << c.groups.size() << " groups";
  }
}

TEST(StructuredGenealogy, ImpossibleModelsFailWithAMessage) {
  simtest::LogCapture log;
  TTree tree;
  seed_ran3(5);
  struct Case {
    const char* what;
    std::vector<int> sizes;
    double F;
    int d;
    const char* message;
  };
  const std::vector<Case> island{
      {"F of 0", {2, 2}, 0.0, 10, "unable to build Tree"},
      {"no sample", {}, 0.2, 10, "unable to build Tree"},
      {"F above 1", {2, 2}, 1.5, 10, "unable to build Tree"},
      // F = 1: no migration, lineages alone in distinct demes never meet.
      {"no event possible", {1, 1}, 1.0, 10, "no event can join the remaining 2 lineages"},
  };
  for (const Case& c : island) {
    EXPECT_EQ(tree.build_tree_struct_pop(c.sizes, c.F, c.d), 0) << c.what;
    EXPECT_NE(log.text().find(c.message), std::string::npos) << c.what;
  }
  // An empty sample takes a deme but no tip.
  EXPECT_EQ(tree.build_tree_struct_pop({2, 0}, 0.5, 3), 1);
  EXPECT_EQ(tree.sample_size(), 2);
  // One deme holding every lineage coalesces without migration.
  EXPECT_EQ(tree.build_tree_struct_pop({4}, 1.0, 1), 1);
  EXPECT_TRUE(simtest::is_valid_genealogy(tree));

  // Three samples in a group of two demes would need a deme twice.
  EXPECT_EQ(tree.build_tree_hier_struct_pop({{1, 1, 1}}, 0.2, 0.1, 2, 3), 0);
  EXPECT_NE(log.text().find("group 1 holds 3 samples but only 2 demes per group"), std::string::npos);
  EXPECT_EQ(tree.build_tree_hier_struct_pop({{1}, {1}, {1}}, 0.2, 0.1, 4, 2), 0);
  EXPECT_NE(log.text().find("3 groups of samples but only 2 simulated groups"), std::string::npos);
  // Rates outside ]0, 1[: refused without a line of its own.
  EXPECT_EQ(tree.build_tree_hier_struct_pop({{1}, {1}}, 0.2, 0.1, 1, 2), 0);
}
