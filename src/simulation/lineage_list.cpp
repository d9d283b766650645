/*
 * Sets up the tips of a genealogy as a list of active lineages and joins random pairs of them
 * under a parent node.
 */
#include "simulation/lineage_list.h"

#include <new>

#include "core/message_log.h"
#include "core/ran3.h"

TListNode::TListNode(const int size, TNode* tree) {
  if (tree == nullptr || size <= 0) return;
  try {
    nodes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "TListNode::TListNode(const int size, TNode * tree)", MessageCode::not_enough_memory);
    return;
  }
  for (int i = 0; i < size; ++i) {
    TNode& tip = tree[i];
    tip.time = 0.0;
    tip.left = nullptr;
    tip.right = nullptr;
    nodes[static_cast<std::size_t>(i)] = &tip;
  }
  // Set only once the nodes are filled, so a failed allocation leaves count at 0.
  count = size;
}

void join_lineages(TNode& parent, TNode** lineages, int& count) {
  long seed = 1;
  int i = static_cast<int>(ran3(&seed) * count);
  parent.left = lineages[i];
  parent.left->ancestor = &parent;
  // Removes the left child before the second draw, so no lineage is drawn twice; count must be at
  // least 2 on entry.
  lineages[i] = lineages[count - 1];
  --count;
  i = static_cast<int>(ran3(&seed) * count);
  parent.right = lineages[i];
  parent.right->ancestor = &parent;
  lineages[i] = &parent;
}
