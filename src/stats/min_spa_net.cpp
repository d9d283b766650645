/*
 * Builds a minimum spanning tree between OTUs, finds alternative links of equal length, and writes
 * the result as a Newick tree or a table. MakeNetwork runs Prim's algorithm and records each link
 * twice: in from, to and length, and in a binary tree of TListElem whose inner nodes each stand
 * for one link. The binary tree decides which alternative links stay, and the Nexus writers walk
 * it. MakeNetwork therefore has to run before any output. The walks keep their own stacks, so a
 * deep tree does not use up the call stack.
 */
#include "stats/min_spa_net.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

#include "core/message_log.h"
#include "core/rect_mat.h"
#include "input/haplo_def.h"
#include "output/text_escape.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

namespace {

// Start value of the Prim distances: the largest single-precision value.
constexpr double kUnreached = 3.4028234663852886e38;

bool contains(const std::vector<int>& list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); }

// The last element takes the place of the removed one.
void remove_from(std::vector<int>& list, int x) {
  const auto it = std::find(list.begin(), list.end(), x);
  if (it == list.end()) return;
  *it = list.back();
  // The order of the list is not kept; the code below asks just for membership or emptiness.
  list.pop_back();
}

// Deletes a subtree without recursion: a node with a left son is rotated below it,
// a node without one is deleted once its right son has taken its place.
void delete_subtree(std::unique_ptr<TListElem> node) {
  while (node) {
    if (node->left) {
      std::unique_ptr<TListElem> top = std::move(node->left);
      // The inner subtree moves over first, which frees top->right to take the node itself.
      node->left = std::move(top->right);
      top->right = std::move(node);
      node = std::move(top);
    } else {
      // The move empties the right link before the old node is deleted, so its destructor finds no
      // sons and does not nest.
      node = std::move(node->right);
    }
  }
}

}  // namespace

// Turns a leaf into the inner node of a link: the left son repeats this OTU, the right son carries
// the new one, and link_length is the distance between them. done is set on success alone. If an
// allocation fails both sons are dropped, so the node is a leaf again.
void TListElem::split(int new_otu, int& done, double len) {
  try {
    left = std::make_unique<TListElem>(this, otu);
    right = std::make_unique<TListElem>(this, new_otu);
  } catch (const std::bad_alloc&) {
    left.reset();
    right.reset();
    message_log.report(MEMORY, "TListElem::AddSon", MessageCode::not_enough_memory);
    return;
  }
  link_length = len;
  done = 1;
}

// Handing the sons to delete_subtree avoids the nested unique_ptr destruction, which would recurse
// as deep as the tree.
TListElem::~TListElem() {
  delete_subtree(std::move(left));
  delete_subtree(std::move(right));
}

// Hangs new_otu on the leaf of target. Since split repeats an OTU in the left son, the nodes of
// one OTU form a chain of left sons that ends in its leaf. Linking 1 and then 2 to OTU 0 gives
// ((0, 2), 1).
void TListElem::AddSon(int target, int new_otu, int& done, double len) {
  // Pre-order search for the first node of `target`, then down its chain of left sons.
  std::vector<TListElem*> pending{this};
  while (!pending.empty() && !done) {
    TListElem* node = pending.back();
    pending.pop_back();
    if (node->otu == target) {
      if (node->left)
        pending.push_back(node->left.get());
      else if (!node->right)
        node->split(new_otu, done, len);
      continue;
    }
    // Pushed before the left son so that the left one is taken first, which keeps the pre-order.
    if (node->right) pending.push_back(node->right.get());
    if (node->left) pending.push_back(node->left.get());
  }
}

// Searches from this node for target through sons and parents, then compares link lengths with d
// while unwinding. Going up can lead back to a node already open, so the done flags, which let
// each direction of a node be taken once, are what ends the walk. They must be clear at the start.
void TListElem::find_link(int target, int& reached, int& match, double d) {
  // Each entry is a node with the next direction to try: 0 left, 1 right, 2 up, 3 done.
  struct Step {
    TListElem* node;
    int next;
  };
  std::vector<Step> path{{this, 0}};
  while (!path.empty()) {
    Step& step = path.back();
    TListElem* node = step.node;
    if (step.next == 0 && node->otu == target) {
      if (reached == 1 && node->link_length == d) match = 1;
      // Once this is set the inner loop takes no further direction, so the walk just unwinds.
      reached = 1;
      path.pop_back();
      continue;
    }
    TListElem* into = nullptr;
    while (!into && step.next < 3 && reached != 1) {
      // Advanced before the walk descends, so that on return this entry goes on with the next
      // direction.
      const int direction = step.next++;
      if (direction == 0 && node->left && !node->left_done) {
        node->left_done = 1;
        into = node->left.get();
      } else if (direction == 1 && node->right && !node->right_done) {
        node->right_done = 1;
        into = node->right.get();
      } else if (direction == 2 && node->parent && !node->up_done) {
        node->up_done = 1;
        into = node->parent;
      }
    }
    if (into) {
      // The push may move the vector's storage, so step must not be used after it.
      path.push_back({into, 0});
      continue;
    }
    // On the way back every node whose walk is still open compares its link.
    if (reached == 1 && node->link_length == d) match = 1;
    path.pop_back();
  }
}

// Sets match when the walk between OTUs a and b meets a link of length d. started and match must
// come in as 0 and the flags of the tree must be clear. One walk is made, from the first end
// found.
void TListElem::find_path_link(int a, int b, int& started, int& match, double d) {
  if (started == 1 || match == 1) return;
  // The walk starts at the first node in pre-order that carries a or b.
  std::vector<TListElem*> pending{this};
  while (!pending.empty()) {
    TListElem* node = pending.back();
    pending.pop_back();
    if (node->otu == a || node->otu == b) {
      started = 1;
      int reached = 0;
      // From a node of either end the walk looks for the other end.
      node->find_link(node->otu == a ? b : a, reached, match, d);
      return;
    }
    if (node->right) pending.push_back(node->right.get());
    if (node->left) pending.push_back(node->left.get());
  }
}

// The flags stay in the nodes after a search and would block the next one, hence a sweep of the
// whole tree before each pair.
void TListElem::clear_flags() {
  std::vector<TListElem*> pending{this};
  while (!pending.empty()) {
    TListElem* node = pending.back();
    pending.pop_back();
    node->up_done = node->left_done = node->right_done = 0;
    if (node->left) pending.push_back(node->left.get());
    if (node->right) pending.push_back(node->right.get());
  }
}

// Writes an inner node as its two sons in brackets and a leaf as its label. A son with its
// parent's OTU is the copy made by split and gets length 0; the other son gets the parent's link
// length. The root ends with a semicolon instead. OTUs 0 and 1 at distance 2 come out as (0:0,
// 1:2), with their labels in place of the numbers.
template <class Label>
void TListElem::write_newick(std::ostream& out, const Label& label) const {
  // Each entry is a node with its next part: 0 the left son, 1 after it, 2 the right
  // son, 3 the close and the length.
  struct Part {
    const TListElem* node;
    int next;
  };
  std::vector<Part> path{{this, 0}};
  while (!path.empty()) {
    Part& part = path.back();
    const TListElem* node = part.node;
    const bool both = node->left && node->right;
    if (part.next == 0) {
      if (node->left) {
        if (both) out << "(";
        // Set before the push, which can move the storage and leave part dangling.
        part.next = 1;
        path.push_back({node->left.get(), 0});
        continue;
      }
      out << as_markup(label(node->otu));
      part.next = 2;
    }
    if (part.next == 1) {
      if (both)
        out << ", ";
      else
        out << as_markup(label(node->otu));
      part.next = 2;
    }
    if (part.next == 2) {
      part.next = 3;
      if (node->right) {
        path.push_back({node->right.get(), 0});
        continue;
      }
    }
    if (both) out << ")";
    if (!node->parent)
      out << ";\n";
    else if (node->otu == node->parent->otu)
      out << ":" << "0";
    else
      out << ":" << node->parent->link_length;
    path.pop_back();
  }
}

// The lambda holds a reference, so the matrix must exist for as long as distances are asked for.
// Taking the smaller dimension keeps the indices inside a matrix that is not square.
TMinSpaNet::TMinSpaNet(RectMat& matrix)
    : TMinSpaNet(std::min(matrix.nrows(), matrix.ncols()), [&matrix](int i, int j) { return matrix(i, j); }) {}

// Asks for the larger index first, so a source filled in its lower triangle is enough and the
// result does not depend on the argument order.
double TMinSpaNet::distance(int i, int j) { return lower_(std::max(i, j), std::min(i, j)); }

// Prim's algorithm comes first and fills the link arrays and the tree, gathering tied distances as
// candidates on the way. The candidates then lose the tree's own links, mutual duplicates, and
// pairs without a matching link in the tree. That last test needs the finished tree, so the steps
// cannot be swapped. Earlier results are discarded on entry.
int TMinSpaNet::MakeNetwork() {
  const int n = std::max(0, otus_);
  n_ = n;
  // n OTUs have n - 1 links, so the last entry of these arrays keeps its 0.
  from.assign(static_cast<std::size_t>(n), 0);
  to.assign(static_cast<std::size_t>(n), 0);
  length.assign(static_cast<std::size_t>(n), 0.0);
  std::vector<double> dist(static_cast<std::size_t>(n), kUnreached);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> parent(static_cast<std::size_t>(n), 0);
  try {
    alt_links.assign(static_cast<std::size_t>(n), {});
    root.reset();
    root = std::make_unique<TListElem>(nullptr, 0);
  } catch (const std::bad_alloc&) {
    // Without its lists or tree the network is left empty.
    alt_links.clear();
    root.reset();
    n_ = 0;
    message_log.report(MEMORY, "TMinSpaNet::MakeNetwork()", MessageCode::not_enough_memory);
    return 1;
  }

  // Prim's algorithm; order[i .. n - 1] are the OTUs not yet in the tree.
  int chosen = 0;
  for (int i = 1; i < n; ++i) {
    // u is the OTU added last. The one at position i - 1 takes its place, so the remaining OTUs
    // again fill the positions from i on.
    const int u = order[static_cast<std::size_t>(chosen)];
    order[static_cast<std::size_t>(chosen)] = order[static_cast<std::size_t>(i - 1)];
    // This distance may be out of date, but the loop starts at the same OTU and lowers its
    // distance before comparing, so best catches up.
    double best = dist[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    chosen = i;
    for (int j = i; j < n; ++j) {
      const int v = order[static_cast<std::size_t>(j)];
      const double duv = distance(u, v);
      // The strict test leaves an OTU with the first parent that offered the distance. For
      // distances 0-1 = 1, 0-2 = 3 and 1-2 = 2, OTU 2 first has parent 0 at 3, then parent 1 at 2,
      // and the links are 0-1 and 1-2.
      if (dist[static_cast<std::size_t>(v)] > duv) {
        dist[static_cast<std::size_t>(v)] = duv;
        parent[static_cast<std::size_t>(v)] = u;
      }
      if (best > dist[static_cast<std::size_t>(v)]) {
        best = dist[static_cast<std::size_t>(v)];
        chosen = j;
      }
    }
    const int c = order[static_cast<std::size_t>(chosen)];
    const int p = parent[static_cast<std::size_t>(c)];
    const std::size_t s = static_cast<std::size_t>(i - 1);
    from[s] = p;
    to[s] = c;
    length[s] = best;
    int done = 0;
    // p joined the tree in an earlier step, so its leaf is there unless an allocation failed; done
    // then stays 0.
    root->AddSon(p, c, done, best);
    if (!done)
      message_log.report(WARNING, "TMinSpaNet::MakeNetwork()",
                         MessageCode::unable_make_connections_minimum_spanning_tree);
    std::vector<int>& candidates = alt_links[static_cast<std::size_t>(c)];
    // Ties are exact, so distances that differ by rounding do not count. When best is 0 and c has
    // distance 0 to itself, c enters its own list until the pair step below.
    for (int k = 0; k < n; ++k)
      if (k != p && distance(c, k) == best && !contains(candidates, k)) candidates.push_back(k);
  }

  // The tree's own links are no alternatives.
  for (int s = 0; s + 1 < n; ++s) {
    // The list of the parent can hold the son if both were tied when the parent was added, so both
    // ends are cleaned.
    remove_from(alt_links[static_cast<std::size_t>(from[static_cast<std::size_t>(s)])], to[static_cast<std::size_t>(s)]);
    remove_from(alt_links[static_cast<std::size_t>(to[static_cast<std::size_t>(s)])], from[static_cast<std::size_t>(s)]);
  }
  // Each pair once, in the list of its smaller OTU (self entries go).
  for (int a = 0; a < n; ++a) {
    if (alt_links[static_cast<std::size_t>(a)].empty()) continue;
    // Smaller OTUs are handled first, so a mutual pair loses its copy at the larger one. A pair
    // found in one list alone stays there, whichever end owns it.
    for (int b = 0; b < n; ++b)
      if (contains(alt_links[static_cast<std::size_t>(a)], b) && contains(alt_links[static_cast<std::size_t>(b)], a))
        remove_from(alt_links[static_cast<std::size_t>(b)], a);
  }
  // A pair is kept when the tree path between its ends has a link of its length.
  for (int a = 0; a < n; ++a) {
    if (alt_links[static_cast<std::size_t>(a)].empty()) continue;
    for (int b = 0; b < n; ++b) {
      // Going through OTU numbers and testing membership lets the loop remove entries while it
      // runs, although removal reorders the list.
      if (!contains(alt_links[static_cast<std::size_t>(a)], b)) continue;
      root->clear_flags();
      int started = 0, match = 0;
      root->find_path_link(a, b, started, match, distance(a, b));
      if (!match) {
        remove_from(alt_links[static_cast<std::size_t>(a)], b);
        // Has no effect when the other end does not list the pair.
        remove_from(alt_links[static_cast<std::size_t>(b)], a);
      }
    }
  }
  return 1;
}

// Wraps the Newick tree in a Nexus trees block, named after tree_name without its blanks. label
// maps an OTU number to its text. With an empty root the block is written without a tree.
template <class Label>
void TMinSpaNet::write_nexus(std::ostream& out, const my_string& tree_name, const Label& label) const {
  // A copy, because remove_blanks changes the string it is called on.
  my_string name = tree_name;
  name.remove_blanks();
  out << "#NEXUS\n"
      << "begin trees;  [NEXUS Treefile section generated by Zelmoran]\n"
      << "tree " << as_markup(name.view()) << "_MST = [&amp;U] ";
  if (root) root->write_newick(out, label);
  out << "end;\n" << '\n';
}

// OTU i is labelled with the id of list entry i, so the list must be in the order of the
// distances. An empty slot gives an empty label.
void TMinSpaNet::write_nexus_tree(std::ostream& out, const my_string& tree_name,
                                  const my_ptr_vector<HaploDef>& list) const {
  write_nexus(out, tree_name, [&list](int otu) {
    const HaploDef* d = slot_at(list, otu);
    return d ? d->id.view() : std::string_view();
  });
}

// As for the definition list, with the id taken from each entry's def; an entry without one gets
// an empty label.
void TMinSpaNet::write_nexus_tree_hapl(std::ostream& out, const my_string& tree_name,
                                       const my_ptr_vector<HaploFreq>& list) const {
  write_nexus(out, tree_name, [&list](int otu) {
    const HaploFreq* e = slot_at(list, otu);
    return e && e->def ? e->def->id.view() : std::string_view();
  });
}

// Prints OTU numbers from 1 although they are held from 0. The last column asks the distance
// source again, so that source must still exist. The fixed, right and showpoint settings stay on
// the stream afterwards.
void TMinSpaNet::print_tree(std::ostream& out) {
  out << "\n\nMinimum spanning tree between " << n_ << " OTUs"
      << "\n\n     OTU 1     OTU 2   Connection length   Original Distance"
      << "\n     =====     =====   =================   =================\n";
  out << std::fixed << std::right << std::showpoint;
  for (int s = 0; s + 1 < n_; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    out << std::setw(10) << from[k] + 1 << std::setw(10) << to[k] + 1 << std::setw(18) << std::setprecision(5)
        << length[k] << std::setw(20) << distance(from[k], to[k]) << "\n";
  }
  out << '\n';
}
