#pragma once

#include <memory>

#include "core/my_vector.h"
#include "simulation/tree_node.h"

// A coalescent genealogy of n tips: 2n - 1 nodes in one array, tips at 0..n-1,
// internal nodes at n..2n-2 in the order of their creation, the root last.
// The node array is sized once per sample size and reused by every replicate.
class TTree {
 public:
  TTree() = default;
  TTree(const TTree&) = delete;
  TTree& operator=(const TTree&) = delete;

  // Replaces the nodes by 2n - 1 fresh ones (renewed in place when n is the
  // current size, so that replicates reuse the sequence storage). Returns 1,
  // or 0 (and no nodes) for n < 1 or when the array cannot be allocated.
  int set_sample_size(const int& n);
  int sample_size() const { return n_; }
  int num_nodes() const { return nodes_ ? 2 * n_ - 1 : 0; }
  TNode& node(int i) { return nodes_[static_cast<std::size_t>(i)]; }
  const TNode& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  TNode* root() { return nodes_ ? &nodes_[static_cast<std::size_t>(2 * n_ - 2)] : nullptr; }
  const TNode* root() const { return nodes_ ? &nodes_[static_cast<std::size_t>(2 * n_ - 2)] : nullptr; }

  // Constant-size coalescent over the existing nodes. Returns 1.
  int build_coalescent_tree();
  // Spatial expansion: before time T the sampled deme exchanges migrants at
  // rate M per lineage; lineages that leave return at T. Returns 1, or 0 after
  // an ERROR report when T or M is not a finite value or M is negative.
  int build_spatial_expansion_tree(const double& T, const double& M);
  // Stretches by f the part of every internal node's age that exceeds T.
  int apply_bottleneck(double T, double f);
  // Multiplies every internal node's time by factor.
  int scale_times(const long& factor);

  // Marks the first tip of every group of identical sequences as unique with
  // the group's size as copy count; the other tips lose the mark.
  int mark_identical_tips();
  // The same over tips first .. first + count - 1 (clipped to the tips).
  int mark_identical_tips_in_range(int first, int count);

  // Draws a branch with probability proportional to its length among the
  // nodes that hold at least the share `threshold` of the tips below them;
  // null when none can be drawn. The branch tables are built on the first
  // call after they were emptied (clear_branch_work_list).
  TNode* pick_mutation_branch(const double& threshold);

 private:
  // Appends, in preorder from `node`, every node holding at least the share
  // `threshold` of the tips, with its branch length, adding the lengths to total.
  void collect_mutation_branches(TNode* node, my_ptr_vector<TNode>& nodes, my_vector<double>& lengths,
                                 double& total, const double& threshold);

  int n_ = 0;
  std::unique_ptr<TNode[]> nodes_;
};
