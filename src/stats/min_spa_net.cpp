#include "stats/min_spa_net.h"

#include <algorithm>
#include <iomanip>
#include <new>
#include <numeric>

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
  list.pop_back();
}

}  // namespace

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

void TListElem::AddSon(int target, int new_otu, int& done, double len) {
  if (otu == target) {
    if (left)
      left->AddSon(target, new_otu, done, len);
    else if (!right)
      split(new_otu, done, len);
    return;
  }
  for (TListElem* son : {left.get(), right.get()}) {
    if (done) return;
    if (!son) continue;
    if (son->otu == target) {
      if (son->left)
        son->left->AddSon(target, new_otu, done, len);
      else if (!son->right)
        son->split(new_otu, done, len);
    } else {
      if (son->left) son->left->AddSon(target, new_otu, done, len);
      if (!done && son->right) son->right->AddSon(target, new_otu, done, len);
    }
  }
}

void TListElem::find_link(int target, int& reached, int& match, double d) {
  if (otu == target) {
    if (reached == 1 && link_length == d) match = 1;
    reached = 1;
    return;
  }
  if (reached != 1 && left && !left_done) {
    left_done = 1;
    left->find_link(target, reached, match, d);
  }
  if (reached != 1 && right && !right_done) {
    right_done = 1;
    right->find_link(target, reached, match, d);
  }
  if (reached != 1 && parent && !up_done) {
    up_done = 1;
    parent->find_link(target, reached, match, d);
  }
  if (reached == 1 && link_length == d) match = 1;
}

void TListElem::find_path_link(int a, int b, int& started, int& match, double d) {
  if (otu != a && otu != b && match == 0) {
    if (left) left->find_path_link(a, b, started, match, d);
    if (right) right->find_path_link(a, b, started, match, d);
    return;
  }
  if (started == 1 || match == 1) return;
  started = 1;
  int reached = 0;
  // From a node of either end the walk looks for the other end.
  find_link(otu == a ? b : a, reached, match, d);
}

void TListElem::clear_flags() {
  up_done = left_done = right_done = 0;
  if (left) left->clear_flags();
  if (right) right->clear_flags();
}

template <class Label>
void TListElem::write_newick(std::ostream& out, const Label& label) const {
  const bool both = left && right;
  if (left) {
    if (both) out << "(";
    left->write_newick(out, label);
    if (both)
      out << ", ";
    else
      out << as_markup(label(otu));
  } else {
    out << as_markup(label(otu));
  }
  if (right) {
    right->write_newick(out, label);
    if (both) out << ")";
  }
  if (!parent)
    out << ";\n";
  else if (otu == parent->otu)
    out << ":" << "0";
  else
    out << ":" << parent->link_length;
}

double TMinSpaNet::distance(int i, int j) { return (*distances)(std::max(i, j), std::min(i, j)); }

int TMinSpaNet::MakeNetwork() {
  const int n = std::max(0, std::min(distances->nrows(), distances->ncols()));
  n_ = n;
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
    const int u = order[static_cast<std::size_t>(chosen)];
    order[static_cast<std::size_t>(chosen)] = order[static_cast<std::size_t>(i - 1)];
    double best = dist[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    chosen = i;
    for (int j = i; j < n; ++j) {
      const int v = order[static_cast<std::size_t>(j)];
      const double duv = distance(u, v);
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
    root->AddSon(p, c, done, best);
    if (!done)
      message_log.report(WARNING, "TMinSpaNet::MakeNetwork()",
                         MessageCode::unable_make_connections_minimum_spanning_tree);
    std::vector<int>& candidates = alt_links[static_cast<std::size_t>(c)];
    for (int k = 0; k < n; ++k)
      if (k != p && distance(c, k) == best && !contains(candidates, k)) candidates.push_back(k);
  }

  // The tree's own links are no alternatives.
  for (int s = 0; s + 1 < n; ++s) {
    remove_from(alt_links[static_cast<std::size_t>(from[static_cast<std::size_t>(s)])], to[static_cast<std::size_t>(s)]);
    remove_from(alt_links[static_cast<std::size_t>(to[static_cast<std::size_t>(s)])], from[static_cast<std::size_t>(s)]);
  }
  // Each pair once, in the list of its smaller OTU (self entries go).
  for (int a = 0; a < n; ++a) {
    if (alt_links[static_cast<std::size_t>(a)].empty()) continue;
    for (int b = 0; b < n; ++b)
      if (contains(alt_links[static_cast<std::size_t>(a)], b) && contains(alt_links[static_cast<std::size_t>(b)], a))
        remove_from(alt_links[static_cast<std::size_t>(b)], a);
  }
  // A pair is kept when the tree path between its ends has a link of its length.
  for (int a = 0; a < n; ++a) {
    if (alt_links[static_cast<std::size_t>(a)].empty()) continue;
    for (int b = 0; b < n; ++b) {
      if (!contains(alt_links[static_cast<std::size_t>(a)], b)) continue;
      root->clear_flags();
      int started = 0, match = 0;
      root->find_path_link(a, b, started, match, distance(a, b));
      if (!match) {
        remove_from(alt_links[static_cast<std::size_t>(a)], b);
        remove_from(alt_links[static_cast<std::size_t>(b)], a);
      }
    }
  }
  return 1;
}

template <class Label>
void TMinSpaNet::write_nexus(std::ostream& out, const my_string& tree_name, const Label& label) const {
  my_string name = tree_name;
  name.remove_blanks();
  out << "#NEXUS\n"
      << "begin trees;  [NEXUS Treefile section generated by Zelmoran]\n"
      << "tree " << as_markup(name.view()) << "_MST = [&amp;U] ";
  if (root) root->write_newick(out, label);
  out << "end;\n" << '\n';
}

void TMinSpaNet::write_nexus_tree(std::ostream& out, const my_string& tree_name,
                                  const my_ptr_vector<HaploDef>& list) const {
  write_nexus(out, tree_name, [&list](int otu) {
    const HaploDef* d = slot_at(list, otu);
    return d ? d->id.view() : std::string_view();
  });
}

void TMinSpaNet::write_nexus_tree_hapl(std::ostream& out, const my_string& tree_name,
                                       const my_ptr_vector<HaploFreq>& list) const {
  write_nexus(out, tree_name, [&list](int otu) {
    const HaploFreq* e = slot_at(list, otu);
    return e && e->def ? e->def->id.view() : std::string_view();
  });
}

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
