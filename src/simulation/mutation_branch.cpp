// The single-mutation scheme: one branch drawn in proportion to its length,
// the derived allele written below it.
#include <algorithm>
#include <new>

#include "core/ran3.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

// The branch tables are built on the first call and reused while they are filled, so a new
// threshold has no effect until the list is cleared.
TNode* TTree::pick_mutation_branch(const double& threshold) {
  if (mutation_branch_nodes.count() == 0) {
    const int slots = std::max(0, 2 * n_ - 1);
    mutation_branch_nodes.resize(slots);
    mutation_branch_lengths.resize(slots);
    double total = 0.0;
    if (n_ > 0 && root() != nullptr) {
      collect_mutation_branches(root(), mutation_branch_nodes, mutation_branch_lengths, total, threshold);
    }
    if (total != 0.0) {
      for (long i = 0; i < mutation_branch_lengths.count(); ++i) mutation_branch_lengths[i] /= total;
    }
  }
  long seed = 1;
  const double u = ran3(&seed);
  const long count = std::min(mutation_branch_nodes.count(), mutation_branch_lengths.count());
  double sum = 0.0;
  for (long i = 0; i < count; ++i) {
    // Lengths 2, 3 and 5 become shares 0.2, 0.3 and 0.5; a draw of 0.4 passes 0.2 and stops at
    // 0.5, the second branch. A null result means the sum never reached the draw.
    sum += mutation_branch_lengths[i];
    if (sum >= u) return mutation_branch_nodes[i];
  }
  return nullptr;
}

TNode* TTree::pick_mutation_branch(const double& threshold, int& mode) {
  mode = 0;
  if (TNode* branch = pick_mutation_branch(threshold)) return branch;
  // Tables of branches that all have length 0 would never give a branch:
  // rebuild them for the retry.
  clear_branch_work_list();
  // Mode 2 records that the threshold was dropped, even if the retry finds no branch either.
  mode = 2;
  return pick_mutation_branch(0.0);
}

void TTree::collect_mutation_branches(TNode* node, my_ptr_vector<TNode>& nodes, my_vector<double>& lengths,
                                      double& total, const double& threshold) {
  if (node == nullptr) return;
  // With 10 tips and a threshold of 0.25, a node above 2 tips has a share of 0.2 and is left out.
  // The root has no ancestor, so it adds length 0.
  if (static_cast<double>(node->num_descendant_tips) / n_ >= threshold) {
    const double length = node->ancestor != nullptr ? node->ancestor->time - node->time : 0.0;
    nodes.add(node);
    lengths.add(length);
    total += length;
  }
  collect_mutation_branches(node->left, nodes, lengths, total, threshold);
  collect_mutation_branches(node->right, nodes, lengths, total, threshold);
}

int TNode::propagate_allele(const int& site, TNode* const& mutated, int allele, int allele_after_mutated) {
  if (sequence.size() <= site) {
    try {
      sequence.resize(site + 1);
    } catch (const std::bad_alloc&) {
      sequence.resize(0);
      return 0;
    }
  }
  sequence_length = 1;
  sequence[site] = allele;
  if (left == nullptr || right == nullptr) return allele;
  for (TNode* child : {left, right}) {
    const bool is_mutated = child == mutated;
    child->propagate_allele(site, mutated, is_mutated ? 1 : allele, allele_after_mutated);
    // If the left child is the mutated one, its sibling receives the changed allele; if it is the
    // right child, only the return value changes.
    if (is_mutated) allele = allele_after_mutated;
  }
  return allele;
}
