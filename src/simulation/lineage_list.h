#pragma once

#include <vector>

#include "simulation/tree_node.h"

// The active lineages while a genealogy is built.
class TListNode {
 public:
  // A list of the first `size` nodes of `tree` in array order, each reset to a
  // childless node of time 0 (ancestors are left alone); empty when `tree` is
  // null. An allocation failure is a MEMORY report.
  TListNode(const int size, TNode* tree);

  int count = 0;
  std::vector<TNode*> nodes;
};

// Joins two of the first `count` lineages at `parent`: draws the left child,
// fills its slot with the last lineage, then draws the right child, whose slot
// `parent` takes. `count` decreases by 1. Two draws from ran3.
void join_lineages(TNode& parent, TNode** lineages, int& count);
