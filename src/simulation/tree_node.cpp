/*
 * Resets nodes for reuse between genealogies and counts the tips below each node by recursion over
 * the child pointers.
 */
#include "simulation/tree_node.h"

#include "simulation/mutation_state.h"

void reset_simulation_counters() { next_site_counter = 0; }

void TNode::renew() {
  time = 0.0;
  left = nullptr;
  right = nullptr;
  ancestor = nullptr;
  num_descendant_tips = 0;
  sequence.resize(0);
  branch_mutations.clear();
  sequence_length = 0;
  num_mutations = 0;
  group = 0;
  unique = 1;
  copy_count = 1;
  left_tips = 0;
  right_tips = 0;
}

int TNode::count_descendants() {
  left_tips = 0;
  right_tips = 0;
  // A tip counts as 1 for its parent, but its own num_descendant_tips is left untouched.
  if (left == nullptr && right == nullptr) return 1;
  if (left != nullptr) left_tips = left->count_descendants();
  if (right != nullptr) right_tips = right->count_descendants();
  num_descendant_tips = left_tips + right_tips;
  return num_descendant_tips;
}
