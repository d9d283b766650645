#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim_test_support.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

using simtest::seed_ran3;

namespace {

class MutationTables : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_site_hit_counts();
    clear_branch_work_list();
  }
  void TearDown() override {
    clear_site_hit_counts();
    clear_branch_work_list();
  }
};

}  // namespace

// Each placement starts from a table of zeros of its own length, whatever the last one
// left: of the same length, longer or shorter, and without a word in the log.
TEST_F(MutationTables, HitCountsAreSetUpAfreshForEachPlacement) {
  simtest::LogCapture log;
  for (const int sites : {3, 3, 4, 2, 2}) {
    SCOPED_TRACE(sites);
    for (long k = 0; k < site_hit_counts.count(); ++k) site_hit_counts[k] = 9;
    EXPECT_EQ(prepare_site_hit_counts(sites), 1);
    ASSERT_EQ(site_hit_counts.count(), sites);
    for (int k = 0; k < sites; ++k) EXPECT_EQ(site_hit_counts[k], 0);
  }
  EXPECT_EQ(log.text(), "");
}

TEST_F(MutationTables, BranchDrawFollowsLengthsAmongEligibleNodes) {
  const int n = 8;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(515);
  tree.build_coalescent_tree();
  tree.root()->count_descendants();
  // No node holds more than all the tips: nothing to draw.
  EXPECT_EQ(tree.pick_mutation_branch(1.01), nullptr);
  // The retry with threshold 0 rebuilds the emptied table and can give tips.
  std::vector<double> picks(static_cast<std::size_t>(2 * n - 1), 0.0);
  const int draws = 40000;
  for (int r = 0; r < draws; ++r) {
    TNode* x = tree.pick_mutation_branch(0.0);
    ASSERT_NE(x, nullptr);
    picks[static_cast<std::size_t>(x - &tree.node(0))] += 1;
  }
  double total = 0;
  for (int i = 0; i < 2 * n - 2; ++i) total += tree.node(i).ancestor->time - tree.node(i).time;
  for (int i = 0; i < 2 * n - 2; ++i) {
    const double share = (tree.node(i).ancestor->time - tree.node(i).time) / total;
    EXPECT_NEAR(picks[static_cast<std::size_t>(i)] / draws, share, 5 * std::sqrt(share * (1 - share) / draws));
  }
  EXPECT_EQ(picks.back(), 0);  // the root has no branch
  // A threshold keeps only the nodes above that share of the tips.
  clear_branch_work_list();
  for (int r = 0; r < 200; ++r) {
    TNode* x = tree.pick_mutation_branch(0.5);
    if (x != nullptr) {
      EXPECT_GE(x->num_descendant_tips, n / 2);
    }
  }
  EXPECT_EQ(mutation_branch_nodes.owns, 0);
}

TEST_F(MutationTables, DerivedAlleleMarksTheSubtreeOfTheDrawnBranch) {
  const int n = 9;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(61);
  tree.build_coalescent_tree();
  tree.root()->count_descendants();
  for (int ancestral : {0, 2}) {
    for (int m = 0; m < 2 * n - 2; ++m) {
      TNode* mutated = &tree.node(m);
      EXPECT_EQ(tree.root()->propagate_allele(0, mutated, ancestral, ancestral), ancestral);
      for (int i = 0; i < 2 * n - 1; ++i) {
        bool below = false;
        for (const TNode* x = &tree.node(i); x != nullptr; x = x->ancestor) below = below || x == mutated;
        EXPECT_EQ(tree.node(i).sequence[0], below ? 1 : ancestral);
        EXPECT_EQ(tree.node(i).sequence_length, 1);
      }
    }
  }
}
