#pragma once

#include <memory>
#include <vector>

#include "core/my_vector.h"
#include "simulation/deme_state.h"
#include "simulation/tree_node.h"

// Island migration rate m of demes of size N that gives the expected F among
// d demes: (1/F - 1)(d - 1)/(2 N d).
double island_migration_rate(const double& F, const double& d, const double& N);
// Hierarchical island model of b groups of a demes of size N: the rates within
// (m1) and between groups (m2) that give the expected FST and FCT. 1 when both
// lie in ]0, 1[, else 0.
int hierarchical_migration_rates(const double& FST, const double& FCT, int a, int b, const double& N,
                                 double& m1, double& m2);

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
  // The draw of the single-mutation placement: with `threshold`, and when no
  // branch can be drawn so, again from rebuilt tables with threshold 0; `mode`
  // (the ancestral allele code) then becomes 2 instead of 0.
  TNode* pick_mutation_branch(const double& threshold, int& mode);

  // Finite island model: each sample (its size in tips, tips assigned in sample
  // order) in its own deme among d, migration giving the expected F. Returns 1,
  // or 0 after a log line when no genealogy can be drawn (no sample, F not in
  // ]0, 1], or no event can ever join the lineages).
  int build_tree_struct_pop(const std::vector<int>& sample_sizes, const double& F, int d);
  // Hierarchical island model of b groups of a demes: the samples of group g go
  // to distinct demes of group g. Returns 1, or 0 when the rates are not in
  // ]0, 1[ (silently) or, after a log line, when the groups do not fit the demes.
  int build_tree_hier_struct_pop(const std::vector<std::vector<int>>& group_sample_sizes, const double& FST,
                                 const double& FCT, int a, int b);
  // Empties the demes once the tips have been read.
  void clear_demes();
  const DemeState& demes() const { return demes_; }

 private:
  void place_samples_in_demes(const std::vector<int>& sample_sizes);
  int place_groups_in_demes(const std::vector<std::vector<int>>& group_sample_sizes, int a, int b);
  void coalescence_event(const double& t);
  void migration_event();
  void hier_migration_event(double m1, double m2, int a, int b);
  // Draws coalescences and migrations until one lineage is left; 0 when the
  // total rate vanishes (or is not finite) before.
  int run_structured_events(bool hierarchical, double m1, double m2, int a, int b);

  // Appends, in preorder from `node`, every node holding at least the share
  // `threshold` of the tips, with its branch length, adding the lengths to total.
  void collect_mutation_branches(TNode* node, my_ptr_vector<TNode>& nodes, my_vector<double>& lengths,
                                 double& total, const double& threshold);

  int n_ = 0;
  std::unique_ptr<TNode[]> nodes_;
  DemeState demes_;
};
