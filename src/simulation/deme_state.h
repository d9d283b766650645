#pragma once

#include <vector>

#include "simulation/tree_node.h"

// Where the active lineages of a structured genealogy are while it is built: d
// demes of one size N, each with its lineage list and coalescence rate, the list
// of occupied demes (in the order of first occupation; an emptied deme's slot
// goes to the last entry) and, in the hierarchical model, b groups of a demes
// each (group g holds demes g a .. g a + a - 1).
struct DemeState {
  double deme_size = 1000.0;  // cancels out of every rate
  double num_demes = 0.0;
  double num_sampled_demes = 0.0;
  double migration_rate = 0.0;  // m, or m1 + m2
  int no_migration = 0;  // migration events do nothing while set
  int active = 0;  // lineages not yet coalesced
  int num_groups = 0;
  int demes_per_group = 0;
  std::vector<std::vector<TNode*>> lineages;  // per deme
  std::vector<int> occupied;  // deme indices, occupied_count of them in use
  int occupied_count = 0;
  std::vector<int> occupied_slot;  // per deme: its index in `occupied`, or -1
  std::vector<double> rates;  // per deme: k(k - 1)/2
  double total_coalescence = 0.0;
  double total_migration = 0.0;
  std::vector<int> group_lineages;  // bookkeeping only

  // Fresh, empty arrays for d demes and `groups` groups.
  void allocate(int d, int groups);
  // Empties every deme; the nodes are not touched.
  void clear();
  int deme_count(int deme) const { return static_cast<int>(lineages[static_cast<std::size_t>(deme)].size()); }
  // Recomputes the rate of `deme` and corrects the coalescence total.
  void update_rate(int deme);
  // Puts `tips` into `deme` (which joins the occupied list) and sets its rate.
  void occupy(int deme, TNode* first_tip, int count, int group);
  // Takes lineage `position` out of `deme` (the last lineage takes its slot);
  // an emptied deme leaves the occupied list.
  TNode* remove_lineage(int deme, int position);
  // Appends `lineage` to `deme`, which joins the occupied list when it was empty.
  void add_lineage(int deme, TNode* lineage);
  // The occupied deme holding active lineage number i (counted over the occupied
  // demes in list order); `position` receives its place within the deme.
  int find_lineage(int i, int& position) const;
};
