#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"

class RectMat;
class HaploDef;
struct HaploFreq;

// One node of the link tree of a minimum spanning tree. A leaf stands for an OTU; an
// internal node for one link: its left son carries the node's own OTU, its right son
// the OTU attached by the link, and link_length is the length of that link. The
// nodes carrying one OTU form a chain of left sons, the links made from that OTU
// from top to bottom in the order they were made. A chain of haplotypes makes a tree
// as deep as the number of OTUs: every walk keeps its path in a list of its own, not
// on the call stack.
class TListElem {
 public:
  TListElem(TListElem* parent_node, int otu_index) : parent(parent_node), otu(otu_index) {}
  ~TListElem();
  TListElem(const TListElem&) = delete;
  TListElem& operator=(const TListElem&) = delete;

  // Attaches new_otu below the leaf of `target` with a link of length len; done
  // becomes 1 once attached.
  void AddSon(int target, int new_otu, int& done, double len);
  // Walk from this node towards `target`, each direction of each node entered once;
  // on the way back every node still open compares its link_length with d.
  void find_link(int target, int& reached, int& match, double d);
  // Starts the walk of find_link at the first node in pre-order carrying a or b.
  void find_path_link(int a, int b, int& started, int& match, double d);
  void clear_flags();

  // Newick text of the subtree, labels given by `label(otu)`.
  template <class Label>
  void write_newick(std::ostream& out, const Label& label) const;

  TListElem* parent;  // none for the root
  std::unique_ptr<TListElem> left;
  std::unique_ptr<TListElem> right;
  int otu;
  double link_length = 0.0;
  unsigned char up_done = 0, left_done = 0, right_done = 0;

 private:
  void split(int new_otu, int& done, double len);
};

// Minimum spanning tree of n OTUs (Prim's algorithm from OTU 0) and the alternative
// links of equal length that extend it into a minimum spanning network.
class TMinSpaNet {
 public:
  // The distance between OTUs i and j, i > j.
  using LowerDistance = std::function<double(int i, int j)>;
  TMinSpaNet(int otus, LowerDistance lower) : lower_(std::move(lower)), otus_(otus) {}
  // The OTUs of a square distance matrix, read from its lower triangle.
  explicit TMinSpaNet(RectMat& matrix);
  TMinSpaNet(const TMinSpaNet&) = delete;
  TMinSpaNet& operator=(const TMinSpaNet&) = delete;

  // Fills from, to, length (links 0 .. n - 2), alt_links and root. Returns 1.
  int MakeNetwork();

  // NEXUS trees block of the tree; OTU i is labelled by the id of definition i of the
  // list, or by that of the definition of entry i of a sample's haplotype list.
  void write_nexus_tree(std::ostream& out, const my_string& tree_name, const my_ptr_vector<HaploDef>& list) const;
  void write_nexus_tree_hapl(std::ostream& out, const my_string& tree_name,
                             const my_ptr_vector<HaploFreq>& list) const;
  // Table of the links with their original distances.
  void print_tree(std::ostream& out);

  // Number of OTUs of the last MakeNetwork.
  int num_otus() const { return n_; }
  double distance(int i, int j);

  std::vector<int> from;
  std::vector<int> to;
  std::vector<double> length;
  std::vector<std::vector<int>> alt_links;
  std::unique_ptr<TListElem> root;

 private:
  template <class Label>
  void write_nexus(std::ostream& out, const my_string& tree_name, const Label& label) const;

  LowerDistance lower_;
  int otus_;
  int n_ = 0;
};
