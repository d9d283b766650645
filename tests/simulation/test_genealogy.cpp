/*
 * Tests how a tree is sized, how its two builders draw coalescence times and topology, how node
 * times are stretched and scaled, and how descendant and identical-tip counts are set. The exact
 * tests take expected values from reference_draws, which itself uses up values, so seed_ran3 has
 * to run again before the builder under test; a following next_draw then shows how many values the
 * builder spent. The moment tests rebuild one tree thousands of times through replicate and
 * compare the means with coalescent theory. Tips take the first n node indices, then come the
 * internal nodes from youngest to oldest, with the root last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim_test_support.h"
#include "simulation/tree.h"

using simtest::next_draw;
using simtest::reference_draws;
using simtest::seed_ran3;

TEST(Genealogy, SizingGivesFreshNodes) {
  TTree tree;
  reset_simulation_counters();
  ASSERT_EQ(tree.set_sample_size(4), 1);
  EXPECT_EQ(tree.sample_size(), 4);
  ASSERT_EQ(tree.num_nodes(), 7);
  // n tips need n - 1 joins, so there are 2n - 1 nodes and the root has index 2n - 2: 6 for 4
  // tips.
  EXPECT_EQ(tree.root(), &tree.node(6));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(tree.node(i).unique, 1);
    EXPECT_EQ(tree.node(i).copy_count, 1);
    EXPECT_EQ(tree.node(i).sequence.size(), 0);
  }
  // Size 0 fails and leaves no nodes; the builders then draw nothing.
  EXPECT_EQ(tree.set_sample_size(0), 0);
  EXPECT_EQ(tree.num_nodes(), 0);
  EXPECT_EQ(tree.root(), nullptr);
  auto ref = reference_draws(5, 1);
  seed_ran3(5);
  EXPECT_EQ(tree.build_coalescent_tree(), 1);
  EXPECT_EQ(tree.build_spatial_expansion_tree(1.0, 1.0), 1);
  EXPECT_EQ(tree.mark_identical_tips(), 1);
  // The first value after seeding is still unspent, so none of the three calls above touched the
  // generator.
  EXPECT_EQ(next_draw(), ref[0]);
}

TEST(Genealogy, SingleTipDrawsNothing) {
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(1), 1);
  auto ref = reference_draws(9, 1);
  seed_ran3(9);
  EXPECT_EQ(tree.build_coalescent_tree(), 1);
  EXPECT_EQ(tree.build_spatial_expansion_tree(2.0, 3.0), 1);
  EXPECT_EQ(next_draw(), ref[0]);
  // With n = 1 the root index 2n - 2 is 0: the tip is its own root, at time 0.
  EXPECT_EQ(tree.root(), &tree.node(0));
  EXPECT_EQ(tree.root()->time, 0.0);
}

TEST(Genealogy, TwoTipsExactTimeAndDraws) {
  auto u = reference_draws(11, 4);
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(2), 1);
  seed_ran3(11);
  ASSERT_EQ(tree.build_coalescent_tree(), 1);
  TNode& root = tree.node(2);
  // With i lineages the waiting time is -2 ln(1 - u) / (i (i - 1)); for i = 2 the divisor is 2.
  EXPECT_DOUBLE_EQ(root.time, -2.0 * std::log(1.0 - u[0]) / 2.0);
  // Left child drawn among the two tips by the second value; the third draw
  // picks the only remaining lineage.
  const int left = static_cast<int>(u[1] * 2);
  EXPECT_EQ(root.left, &tree.node(left));
  EXPECT_EQ(root.right, &tree.node(1 - left));
  EXPECT_EQ(root.left->ancestor, &root);
  EXPECT_EQ(root.right->ancestor, &root);
  // One time and two picks use u[0] to u[2], the last pick too although it has no choice left.
  EXPECT_EQ(next_draw(), u[3]);
}

TEST(Genealogy, TimesAreDrawnFirstThenTopology) {
  const int n = 5;
  // For n = 5 that is 4 times, 8 picks and one more value to compare with the draw after the
  // build: 13.
  auto u = reference_draws(21, 3 * (n - 1) + 1);
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(21);
  ASSERT_EQ(tree.build_coalescent_tree(), 1);
  double t = 0.0;
  // Times add up from the tips: i = 5 uses u[0] / 20 for node 5, and i = 2 uses u[3] / 2 for node
  // 8, the root.
  for (int i = n; i >= 2; --i) {
    t += -2.0 * std::log(1.0 - u[static_cast<std::size_t>(n - i)]) / ((i - 1) * i);
    EXPECT_DOUBLE_EQ(tree.node(2 * n - i).time, t) << "internal node " << 2 * n - i;
  }
  // The first join at node n uses the draws right after the n - 1 times.
  EXPECT_EQ(tree.node(n).left, &tree.node(static_cast<int>(u[n - 1] * n)));
  EXPECT_TRUE(simtest::is_valid_genealogy(tree));
  // n - 1 times and two draws per join.
  EXPECT_EQ(next_draw(), u[3 * (n - 1)]);
  for (int i = 0; i < n; ++i) EXPECT_EQ(tree.node(i).time, 0.0);
}

namespace {

// Mean and standard error of the TMRCA and of the total branch length over
// replicates of a builder.
struct TreeMoments {
  double tmrca_mean, tmrca_se, length_mean, length_se;
};

// The build callback must rebuild this same tree in place without changing its sample size, as n
// is read once. The standard errors come from the spread of the replicates, sqrt((mean of squares
// - squared mean) / replicates), so tests can set their tolerance in units of them.
template <class Build>
TreeMoments replicate(TTree& tree, int replicates, Build build) {
  double s1 = 0, s2 = 0, l1 = 0, l2 = 0;
  const int n = tree.sample_size();
  for (int r = 0; r < replicates; ++r) {
    build();
    const double tm = tree.root()->time;
    double len = 0;
    // Stops before index 2n - 2, since the root has no ancestor to measure a branch to.
    for (int i = 0; i < 2 * n - 2; ++i) len += tree.node(i).ancestor->time - tree.node(i).time;
    s1 += tm;
    s2 += tm * tm;
    l1 += len;
    l2 += len * len;
  }
  const double m = s1 / replicates, lm = l1 / replicates;
  return {m, std::sqrt((s2 / replicates - m * m) / replicates), lm,
          std::sqrt((l2 / replicates - lm * lm) / replicates)};
}

}  // namespace

TEST(Genealogy, ConstantSizeMomentsMatchTheCoalescent) {
  const int n = 10;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(1234);
  // For n = 10 the expected means are 1.8 and about 5.66. The fixed seed makes the 4 standard
  // error check give the same result on each run.
  auto m = replicate(tree, 20000, [&] { tree.build_coalescent_tree(); });
  // E[TMRCA] = 2(1 - 1/n); E[total length] = 2 a1, a1 = sum_{i<n} 1/i.
  EXPECT_NEAR(m.tmrca_mean, 2.0 * (1.0 - 1.0 / n), 4 * m.tmrca_se);
  EXPECT_NEAR(m.length_mean, 2.0 * simtest::harmonic(n - 1, 1), 4 * m.length_se);
  EXPECT_TRUE(simtest::is_valid_genealogy(tree));
}

TEST(Genealogy, SpatialExpansionWithoutMigrationIsConstantSize) {
  const int n = 8;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(77);
  // At migration 0 no lineage leaves the deme, so the expansion time 0.7 must have no effect on
  // the moments.
  auto m = replicate(tree, 20000, [&] { tree.build_spatial_expansion_tree(0.7, 0.0); });
  EXPECT_NEAR(m.tmrca_mean, 2.0 * (1.0 - 1.0 / n), 4 * m.tmrca_se);
  EXPECT_NEAR(m.length_mean, 2.0 * simtest::harmonic(n - 1, 1), 4 * m.length_se);
  EXPECT_TRUE(simtest::is_valid_genealogy(tree));
}

TEST(Genealogy, SpatialExpansionWithFastMigrationCoalescesAfterTheExpansion) {
  // Lineages leave the deme long before any coalescence, so all of them come
  // back at T and coalesce as a constant-size sample from then on.
  const int n = 6;
  const double T = 2.5;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(99);
  double min_internal = 1e300;
  auto m = replicate(tree, 20000, [&] {
    tree.build_spatial_expansion_tree(T, 1e9);
    // Keeps the minimum over all replicates, because a mean alone could hide a single join before
    // T.
    for (int i = n; i < 2 * n - 1; ++i) min_internal = std::min(min_internal, tree.node(i).time);
  });
  EXPECT_GE(min_internal, T);
  EXPECT_NEAR(m.tmrca_mean, T + 2.0 * (1.0 - 1.0 / n), 4 * m.tmrca_se);
  EXPECT_TRUE(simtest::is_valid_genealogy(tree));
}

TEST(Genealogy, SpatialExpansionOfTwoTipsMatchesItsExpectedTmrca) {
  // Both lineages in the deme: coalescence at rate 1, emigration at rate 2M.
  // After one left, nothing can happen before T; then Exp(1) more.
  const double M = 0.5, T = 1.0, lambda = 1.0 + 2.0 * M;
  // Chance that the pair coalesces before T and before either lineage leaves: the integral of
  // e^(-lambda t) from 0 to T, about 0.432 here.
  const double p_coal = (1.0 - std::exp(-lambda * T)) / lambda;
  // The first term integrates t e^(-lambda t) up to T, about 0.148. In all other cases, a lineage
  // gone or both still waiting, the pair needs T + 1 on average: 0.568 * 2 = 1.135. The sum is
  // about 1.284.
  const double expected =
      (1.0 - std::exp(-lambda * T) * (1.0 + lambda * T)) / lambda / lambda + (1.0 - p_coal) * (T + 1.0);
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(2), 1);
  seed_ran3(4242);
  auto m = replicate(tree, 40000, [&] { tree.build_spatial_expansion_tree(T, M); });
  EXPECT_NEAR(m.tmrca_mean, expected, 4 * m.tmrca_se);
}

TEST(Genealogy, SpatialExpansionRefusesUnusableParameters) {
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(5), 1);
  struct Case {
    double T, M;
  };
  // Covers a negative migration value, and NaN and infinity in each argument.
  for (Case c : {Case{1.0, -0.5}, Case{1.0, NAN}, Case{1.0, INFINITY}, Case{NAN, 1.0}, Case{INFINITY, 1.0}}) {
    // A fresh log for each case, so a message from an earlier case cannot satisfy the checks
    // below.
    simtest::LogCapture log;
    auto ref = reference_draws(3, 1);
    seed_ran3(3);
    EXPECT_EQ(tree.build_spatial_expansion_tree(c.T, c.M), 0) << c.T << " " << c.M;
    EXPECT_EQ(next_draw(), ref[0]);
    EXPECT_NE(log.text().find("TTree::build_spatial_expansion_tree()"), std::string::npos);
    EXPECT_NE(log.text().find("numerical error"), std::string::npos);
  }
}

TEST(Genealogy, BottleneckStretchesOnlyOlderNodesAndScalingMultiplies) {
  const int n = 6;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(5);
  tree.build_coalescent_tree();
  std::vector<double> before;
  for (int i = 0; i < 2 * n - 1; ++i) before.push_back(tree.node(i).time);
  // Node 8 is the third of the internal nodes 6 to 10, so nodes 9 and 10 are the ones stretched.
  const double T = before[static_cast<std::size_t>(n + 2)];  // a node time: kept, not stretched
  tree.apply_bottleneck(T, 3.0);
  for (int i = 0; i < 2 * n - 1; ++i) {
    const double t = before[static_cast<std::size_t>(i)];
    // Only the part beyond T is multiplied: a node at T + 0.2 moves to T + 0.6.
    EXPECT_DOUBLE_EQ(tree.node(i).time, t > T ? (t - T) * 3.0 + T : t);
  }
  // An expansion older than every node changes nothing.
  std::vector<double> mid;
  for (int i = 0; i < 2 * n - 1; ++i) mid.push_back(tree.node(i).time);
  tree.apply_bottleneck(1e6, 10.0);
  for (int i = 0; i < 2 * n - 1; ++i) EXPECT_EQ(tree.node(i).time, mid[static_cast<std::size_t>(i)]);
  tree.scale_times(4L);
  for (int i = 0; i < 2 * n - 1; ++i) EXPECT_DOUBLE_EQ(tree.node(i).time, 4.0 * mid[static_cast<std::size_t>(i)]);
}

TEST(Genealogy, DescendantCountsAddUp) {
  const int n = 9;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(8);
  tree.build_coalescent_tree();
  EXPECT_EQ(tree.root()->count_descendants(), n);
  EXPECT_EQ(tree.root()->num_descendant_tips, n);
  for (int i = n; i < 2 * n - 1; ++i) {
    TNode& x = tree.node(i);
    // A tip stores 0 descendant tips, as checked at the end, but counts as 1 for its parent; a
    // missing left child identifies it.
    const int left = x.left->left ? x.left->num_descendant_tips : 1;
    const int right = x.right->left ? x.right->num_descendant_tips : 1;
    EXPECT_EQ(x.left_tips, left);
    EXPECT_EQ(x.right_tips, right);
    EXPECT_EQ(x.num_descendant_tips, left + right);
  }
  for (int i = 0; i < n; ++i) EXPECT_EQ(tree.node(i).num_descendant_tips, 0);
}

namespace {

// Gives tip i the sequence seqs[i]; the tree must already have at least that many tips. An empty
// entry gives a sequence of length 0.
void set_tip_sequences(TTree& tree, const std::vector<std::vector<int>>& seqs) {
  for (std::size_t i = 0; i < seqs.size(); ++i) {
    TNode& tip = tree.node(static_cast<int>(i));
    tip.sequence = myIntVect(static_cast<int>(seqs[i].size()));
    for (std::size_t k = 0; k < seqs[i].size(); ++k) tip.sequence[static_cast<int>(k)] = seqs[i][k];
  }
}

}  // namespace

TEST(Genealogy, IdenticalTipsAreCountedOnTheirFirstTip) {
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(4), 1);
  // Tips 0, 1 and 3 match, so tip 0 carries the count 3 and the other two lose their unique mark.
  // Tip 2 has the same values in another order and stays distinct.
  set_tip_sequences(tree, {{1, 2}, {1, 2}, {2, 1}, {1, 2}});
  tree.node(1).copy_count = 7;  // stale values are reset first
  tree.node(3).unique = 0;
  EXPECT_EQ(tree.mark_identical_tips(), 1);
  const int unique[] = {1, 0, 1, 0};
  const int copies[] = {3, 1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tree.node(i).unique, unique[i]) << i;
    EXPECT_EQ(tree.node(i).copy_count, copies[i]) << i;
  }
}

TEST(Genealogy, IdenticalTipsInRangeStayWithinTheRange) {
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(6), 1);
  set_tip_sequences(tree, {{5}, {5}, {5}, {6}, {5}, {}});
  // The arguments are the first tip and the number of tips. Tip 4 repeats tip 2; tips 0 and 1 hold
  // the same sequence but must not be counted.
  tree.mark_identical_tips_in_range(2, 3);  // tips 2, 3, 4
  EXPECT_EQ(tree.node(2).copy_count, 2);
  EXPECT_EQ(tree.node(3).copy_count, 1);
  EXPECT_EQ(tree.node(4).unique, 0);
  EXPECT_EQ(tree.node(0).copy_count, 1);  // outside the range: untouched
  EXPECT_EQ(tree.node(1).unique, 1);
  // A range running past the tips is clipped to them; tips without sequence are equal.
  tree.node(4).sequence = myIntVect(0);
  // Only tips 4 and 5 remain after clipping. Tip 4, a duplicate in the previous call, now leads
  // its group with count 2.
  tree.mark_identical_tips_in_range(4, 10);
  EXPECT_EQ(tree.node(4).copy_count, 2);
  EXPECT_EQ(tree.node(5).unique, 0);
}
