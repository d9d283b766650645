/*
 * Draws random genealogies into one node array and adjusts them. A sample size must be set first,
 * since the builders do nothing without nodes. Each builder writes a time into the next internal
 * node and lets join_lineages merge lineages from a working list, until one is left. The rescaling
 * steps then touch internal nodes only, and the marking of tips needs their sequences already in
 * place.
 */
#include "simulation/tree.h"

#include <cmath>
#include <new>

#include "core/message_log.h"
#include "core/ran3.h"
#include "simulation/lineage_list.h"

int TTree::set_sample_size(const int& n) {
  if (nodes_ && n == n_) {
    for (int i = 0; i < num_nodes(); ++i) node(i).renew();
    return 1;
  }
  // From here a failure leaves no array, so num_nodes() is 0 and the loops over internal nodes do
  // not run.
  nodes_.reset();
  n_ = n;
  if (n < 1) return 0;
  try {
    nodes_ = std::make_unique<TNode[]>(2 * static_cast<std::size_t>(n) - 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int TTree::build_coalescent_tree() {
  if (!nodes_) return 1;
  TListNode lineages(n_, nodes_.get());
  long seed = 1;
  double t = 0.0;
  // All coalescence times first, in increasing order...
  for (int i = n_; i >= 2; --i) {
    // Exponential waiting time with mean 2 / (i (i - 1)); i = n fills node n and i = 2 the root,
    // 2n - 2.
    t += -2.0 * std::log(1.0 - ran3(&seed)) / ((i - 1) * static_cast<double>(i));
    node(2 * n_ - i).time = t;
  }
  // ...then the topology.
  for (int j = n_; j >= 2; --j) join_lineages(node(2 * n_ - j), lineages.nodes.data(), lineages.count);
  return 1;
}

int TTree::build_spatial_expansion_tree(const double& T, const double& M) {
  if (!std::isfinite(T) || !std::isfinite(M) || M < 0.0) {
    message_log.report(ERROR, "TTree::build_spatial_expansion_tree()", MessageCode::numerical_error);
    return 0;
  }
  if (!nodes_) return 1;
  TListNode active(n_, nodes_.get());
  TListNode set_aside(n_, nodes_.get());
  set_aside.count = 0;
  int& k = active.count;
  int& s = set_aside.count;
  int c = 0;
  double t = 0.0;
  long seed = 1;
  while (k + s > 1) {
    if (T > t) {
      // Coalescence at rate k(k-1)/2 and emigration at rate k M; with no
      // lineage left in the deme nothing happens before T.
      const double next = k > 0 ? t - std::log(1.0 - ran3(&seed)) / (k * (M + (k - 1) / 2.0)) : T;
      // The event drawn past T is dropped, which is sound because exponential waiting times have
      // no memory.
      if (next >= T) {
        t = T;
        for (int i = 0; i < s; ++i) active.nodes[static_cast<std::size_t>(k++)] = set_aside.nodes[static_cast<std::size_t>(i)];
        s = 0;
        continue;
      }
      // Emigration's share of the total rate: k = 3 and M = 1 give 2 / (2 + 2) = 0.5. A single
      // lineage gives 1, so it never tries to coalesce.
      if (ran3(&seed) < 2.0 * M / ((k - 1) + 2.0 * M)) {
        const int i = static_cast<int>(ran3(&seed) * k);
        set_aside.nodes[static_cast<std::size_t>(s++)] = active.nodes[static_cast<std::size_t>(i)];
        // The last active lineage fills the gap, keeping the first k entries dense.
        active.nodes[static_cast<std::size_t>(i)] = active.nodes[static_cast<std::size_t>(k - 1)];
        --k;
      } else {
        TNode& parent = node(n_ + c++);
        parent.time = next;
        join_lineages(parent, active.nodes.data(), k);
      }
      t = next;
    } else {
      // Nothing is set aside any more, so k is at least 2 and the rate is positive.
      t += -std::log(1.0 - ran3(&seed)) / (k * (k - 1) / 2.0);
      TNode& parent = node(n_ + c++);
      parent.time = t;
      join_lineages(parent, active.nodes.data(), k);
    }
  }
  return 1;
}

int TTree::apply_bottleneck(double T, double f) {
  for (int i = n_; i < num_nodes(); ++i) {
    double& t = node(i).time;
    // With T = 2 and f = 3, an age of 4 becomes 8.
    if (t > T) t = (t - T) * f + T;
  }
  return 1;
}

int TTree::scale_times(const long& factor) {
  for (int i = n_; i < num_nodes(); ++i) node(i).time *= static_cast<double>(factor);
  return 1;
}

int TTree::mark_identical_tips() { return mark_identical_tips_in_range(0, n_); }

int TTree::mark_identical_tips_in_range(int first, int count) {
  if (!nodes_) return 1;
  if (first < 0) {
    count += first;
    first = 0;
  }
  // Comparing with n_ - first avoids overflow of first + count.
  const int end = count > n_ - first ? n_ : first + count;
  for (int i = first; i < end; ++i) {
    node(i).unique = 1;
    node(i).copy_count = 1;
  }
  for (int r = first; r + 1 < end; ++r) {
    TNode& ref = node(r);
    for (int j = r + 1; j < end; ++j) {
      TNode& tip = node(j);
      // Skipping claimed tips counts each once: sequences A B A A give copy counts 3, 1, 1, 1.
      if (tip.unique == 1 && tip.sequence == ref.sequence) {
        tip.unique = 0;
        ref.copy_count += tip.copy_count;
      }
    }
  }
  return 1;
}
