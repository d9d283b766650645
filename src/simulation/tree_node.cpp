#include "simulation/tree_node.h"

#include "simulation/mutation_state.h"

int node_id_counter = 0;

void reset_simulation_counters() {
  node_id_counter = 0;
  next_site_counter = 0;
}

TNode::TNode() : id(++node_id_counter) {}

int TNode::count_descendants() {
  left_tips = 0;
  right_tips = 0;
  if (left == nullptr && right == nullptr) return 1;
  if (left != nullptr) left_tips = left->count_descendants();
  if (right != nullptr) right_tips = right->count_descendants();
  num_descendant_tips = left_tips + right_tips;
  return num_descendant_tips;
}
