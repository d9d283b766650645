// Genealogies of samples from subdivided populations: the finite island model
// and the hierarchical island model, with migration rates fitted to target
// F-statistics.
#include <cmath>
#include <numeric>
#include <ostream>

#include "core/message_log.h"
#include "core/ran3.h"
#include "simulation/lineage_list.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

namespace {

constexpr double kDemeSize = 1000.0;

// Puts the shared deme state and counters back to their start, so that nothing of an earlier tree
// enters the next. The number of demes given here is provisional: the placing methods may replace
// it.
void reset_for_structured_tree(DemeState& demes, const double& num_demes) {
  demes.deme_size = kDemeSize;
  demes.num_demes = num_demes;
  reset_simulation_counters();
  clear_site_hit_counts();
}

}  // namespace

// Solves F for the migration rate per lineage: F 0.2 with 10 demes of size 1000 gives 4 * 9 /
// 20000 = 0.0018. F 1 gives 0 and F 0 has no finite answer, which the caller checks.
double island_migration_rate(const double& F, const double& d, const double& N) {
  return (1.0 / F - 1.0) * (d - 1.0) / (2.0 * N * d);
}

// Gets m1, between demes of a group, from the differentiation within groups, then m2, between
// groups, from m1. With FST 0.3, FCT 0.125, a = b = 10 and N 1000, fsc is 1 - 0.7 / 0.875 = 0.2,
// m1 is 0.0018 and m2 is 0.000252. A single deme per group or a single group makes a rate 0 and so
// returns 0.
int hierarchical_migration_rates(const double& FST, const double& FCT, int a, int b, const double& N,
                                 double& m1, double& m2) {
  double fsc = 0.0;
  m1 = 0.0;
  if (FCT != 1.0) {
    fsc = 1.0 - (1.0 - FST) / (1.0 - FCT);
    if (fsc != 0.0 && a != 0) m1 = (1.0 / fsc - 1.0) * (a - 1) / (2.0 * a * N);
  }
  const double denominator = FCT * b * (a - 1);
  m2 = denominator != 0.0 ? fsc * (1.0 - FCT) * (b - 1) * m1 / denominator : 0.0;
  return m1 > 0.0 && m1 < 1.0 && m2 > 0.0 && m2 < 1.0 ? 1 : 0;
}

// Puts each sample in a random deme of its own. Tips are handed out in sample order from node 0,
// so sizes 3 and 2 take nodes 0 to 2 and 3 to 4.
void TTree::place_samples_in_demes(const std::vector<int>& sample_sizes) {
  demes_.no_migration = 0;
  const int k = static_cast<int>(sample_sizes.size());
  demes_.num_sampled_demes = k;
  // Fewer demes than samples could not give each its own, so the number is raised; callers must
  // read num_demes again afterwards.
  if (demes_.num_demes < k) demes_.num_demes = k + 20;
  const int d = static_cast<int>(demes_.num_demes);
  if (static_cast<int>(demes_.lineages.size()) != d) {
    demes_.allocate(d, 1);
  } else {
    demes_.clear();
  }
  demes_.num_groups = 1;
  demes_.group_lineages.assign(1, 0);
  const int n = std::accumulate(sample_sizes.begin(), sample_sizes.end(), 0);
  set_sample_size(n);
  // Without nodes there are no lineages to place; active 0 tells the caller to give up.
  demes_.active = num_nodes() > 0 ? n : 0;
  demes_.total_coalescence = 0.0;
  std::vector<int> perm(static_cast<std::size_t>(d));
  std::iota(perm.begin(), perm.end(), 0);
  long seed = 1;
  int first_tip = 0;
  for (int i = 0; i < k; ++i) {
    const int slot = static_cast<int>(ran3(&seed) * (d - i));
    const int deme = perm[static_cast<std::size_t>(slot)];
    const int size = sample_sizes[static_cast<std::size_t>(i)];
    if (demes_.active > 0 && size > 0) demes_.occupy(deme, &node(first_tip), size, 0);
    demes_.group_lineages[0] += size;
    first_tip += size;
    // The last free deme fills the used slot, so no deme is drawn twice: of 0 1 2 3 4, drawing
    // slot 2 leaves 0 1 4 3 for the next sample.
    perm[static_cast<std::size_t>(slot)] = perm[static_cast<std::size_t>(d - 1 - i)];
  }
}

// Does the same within groups: group g owns demes g * a to g * a + a - 1, and its samples are
// shuffled among those alone. Sizes are checked before the demes are laid out, and 0 is returned
// when the samples do not fit. Groups beyond the sampled ones start empty.
int TTree::place_groups_in_demes(const std::vector<std::vector<int>>& group_sample_sizes, int a, int b) {
  demes_.no_migration = 0;
  const int groups = static_cast<int>(group_sample_sizes.size());
  // Every sample needs a deme of its own within its group.
  if (groups > b) {
    *log_stream << "\tTTree::build_tree_hier_struct_pop(): " << groups << " groups of samples but only " << b
                << " simulated groups\n";
    return 0;
  }
  int total_samples = 0;
  int n = 0;
  for (int g = 0; g < groups; ++g) {
    const auto& sizes = group_sample_sizes[static_cast<std::size_t>(g)];
    if (static_cast<int>(sizes.size()) > a) {
      *log_stream << "\tTTree::build_tree_hier_struct_pop(): group " << g + 1 << " holds " << sizes.size()
                  << " samples but only " << a << " demes per group are simulated\n";
      return 0;
    }
    total_samples += static_cast<int>(sizes.size());
    n += std::accumulate(sizes.begin(), sizes.end(), 0);
  }
  demes_.num_sampled_demes = total_samples;
  demes_.demes_per_group = a;
  demes_.num_groups = b;
  demes_.num_demes = static_cast<double>(a) * b;
  const int d = a * b;
  // Both sizes are compared because 4 groups of 5 demes and 5 groups of 4 have the same 20 demes
  // but different group counts.
  if (static_cast<int>(demes_.lineages.size()) != d || static_cast<int>(demes_.group_lineages.size()) != b) {
    demes_.allocate(d, b);
  } else {
    demes_.clear();
    demes_.group_lineages.assign(static_cast<std::size_t>(b), 0);
  }
  set_sample_size(n);
  demes_.active = num_nodes() > 0 ? n : 0;
  demes_.total_coalescence = 0.0;
  long seed = 1;
  int first_tip = 0;
  std::vector<int> perm(static_cast<std::size_t>(a));
  for (int g = 0; g < groups; ++g) {
    ran3(&seed);  // kept for the sequence of draws
    std::iota(perm.begin(), perm.end(), 0);
    const auto& sizes = group_sample_sizes[static_cast<std::size_t>(g)];
    for (int s = 0; s < static_cast<int>(sizes.size()); ++s) {
      const int slot = static_cast<int>(ran3(&seed) * (a - s));
      const int deme = g * a + perm[static_cast<std::size_t>(slot)];
      perm[static_cast<std::size_t>(slot)] = perm[static_cast<std::size_t>(a - 1 - s)];
      const int size = sizes[static_cast<std::size_t>(s)];
      if (demes_.active > 0 && size > 0) demes_.occupy(deme, &node(first_tip), size, g);
      demes_.group_lineages[static_cast<std::size_t>(g)] += size;
      first_tip += size;
    }
  }
  return 1;
}

// Joins two lineages of one deme at time t, the deme being drawn in proportion to its rate by
// walking the running sum up to the target.
void TTree::coalescence_event(const double& t) {
  long seed = 1;
  const double target = ran3(&seed) * demes_.total_coalescence;
  int chosen = -1;
  double sum = 0.0;
  for (int j = 0; j < demes_.occupied_count; ++j) {
    const int deme = demes_.occupied[static_cast<std::size_t>(j)];
    sum += demes_.rates[static_cast<std::size_t>(deme)];
    // Only a deme of two lineages or more can coalesce (a draw of exactly 0
    // would otherwise stop at a deme of one).
    if (demes_.deme_count(deme) >= 2) {
      // Set before the test, so that if rounding leaves the sum just short of the target, the last
      // deme able to coalesce is taken.
      chosen = deme;
      if (sum >= target) break;
    }
  }
  if (chosen < 0) return;
  // Inner nodes follow the tips in order of age: with 5 tips the events use nodes 5, 6, 7 and 8,
  // the last being the root.
  TNode& parent = node(2 * n_ - demes_.active);
  parent.time = t;
  auto& list = demes_.lineages[static_cast<std::size_t>(chosen)];
  int k = static_cast<int>(list.size());
  // Read before the join changes the list; lineages of one deme all belong to the same group.
  parent.group = list.front()->group;
  join_lineages(parent, list.data(), k);
  // Drops the last slot, so the lineages that go on, the parent among them, must stand in the
  // first k - 1 after the join.
  list.pop_back();
  --demes_.active;
  auto& group_count = demes_.group_lineages[static_cast<std::size_t>(parent.group)];
  --group_count;
  demes_.update_rate(chosen);
  // Migration grows with the number of lineages, so it falls here: at rate 0.0018 and deme size
  // 1000, going from 5 lineages to 4 lowers it from 9 to 7.2.
  demes_.total_migration = demes_.active * demes_.migration_rate * demes_.deme_size;
}

// Moves one lineage, drawn evenly from the active ones, to another deme drawn evenly. This needs
// two demes or more; with a single deme the migration rate is 0 and the event is not drawn.
void TTree::migration_event() {
  if (demes_.no_migration) return;
  long seed = 1;
  int position = 0;
  const int source = demes_.find_lineage(static_cast<int>(ran3(&seed) * demes_.active), position);
  if (source < 0) return;
  TNode* lineage = demes_.remove_lineage(source, position);
  const int d = static_cast<int>(demes_.num_demes);
  int destination = source;
  while (destination == source) destination = static_cast<int>(ran3(&seed) * d);
  demes_.add_lineage(destination, lineage);
}

// The kind of move is drawn first, then the lineage. The redrawing loops need a and b of at least
// 2, which hierarchical_migration_rates ensures by refusing rates of 0.
void TTree::hier_migration_event(double m1, double m2, int a, int b) {
  if (m1 + m2 == 0.0 || demes_.no_migration) return;
  long seed = 1;
  const double u1 = ran3(&seed);
  int position = 0;
  const int source = demes_.find_lineage(static_cast<int>(ran3(&seed) * demes_.active), position);
  if (source < 0) return;
  TNode* lineage = demes_.remove_lineage(source, position);
  const int g = source / a;
  int destination = 0;
  // With m1 0.0018 and m2 0.000252, draws from about 0.877 up leave the group; the lineage may
  // then land in any deme of the new one.
  if (u1 >= m1 / (m1 + m2)) {
    int h = g;
    while (h == g) h = static_cast<int>(ran3(&seed) * b);
    destination = h * a + static_cast<int>(ran3(&seed) * a);
    --demes_.group_lineages[static_cast<std::size_t>(g)];
    ++demes_.group_lineages[static_cast<std::size_t>(h)];
    // Must agree with the group counts, since coalescence_event takes the parent's group, and the
    // count it lowers, from a lineage.
    lineage->group = h;
  } else {
    int p = source % a;
    while (p == source % a) p = static_cast<int>(ran3(&seed) * a);
    destination = g * a + p;
  }
  demes_.add_lineage(destination, lineage);
}

// Draws events back in time until one lineage is left. Both totals must be set beforehand; they
// are added up again after each event because either kind can change them. Migration leaves the
// number of lineages as it is, so only coalescence brings the end nearer.
int TTree::run_structured_events(bool hierarchical, double m1, double m2, int a, int b) {
  const char* location = hierarchical ? "TTree::build_tree_hier_struct_pop()" : "TTree::build_tree_struct_pop()";
  double total = demes_.total_migration + demes_.total_coalescence;
  long seed = 1;
  double t = 0.0;
  while (demes_.active > 1) {
    // Lineages alone in their demes with no migration never meet: the time to
    // the next event would be infinite.
    if (!(total > 0.0) || !std::isfinite(total)) {
      *log_stream << "\t" << location << ": no event can join the remaining " << demes_.active
                  << " lineages (total event rate " << total << ")\n";
      return 0;
    }
    // Exponential waiting time: a draw of 0.5 at total rate 10 adds 0.0693. Taking 1 minus the
    // draw keeps a draw of 0 from reaching log(0).
    t += -std::log(1.0 - ran3(&seed)) / total;
    // Picks the kind of event by its share of the total: with coalescence 4 of 10, draws below 0.4
    // coalesce.
    if (ran3(&seed) * total < demes_.total_coalescence) {
      coalescence_event(t);
    } else if (hierarchical) {
      hier_migration_event(m1, m2, a, b);
    } else {
      migration_event();
    }
    total = demes_.total_coalescence + demes_.total_migration;
  }
  return 1;
}

int TTree::build_tree_struct_pop(const std::vector<int>& sample_sizes, const double& F, int d) {
  reset_for_structured_tree(demes_, d);
  place_samples_in_demes(sample_sizes);
  // Comes after the placing, which may have raised num_demes, and the rate must fit the demes in
  // use.
  const double m = island_migration_rate(F, demes_.num_demes, demes_.deme_size);
  // Written as !(F <= 1.0) so that a NaN fails too. F 1 passes with no migration, and the tree can
  // then be finished only if all lineages share a deme.
  if (demes_.num_demes == 0.0 || F == 0.0 || demes_.active == 0 || !(F <= 1.0) || !std::isfinite(m) || m < 0.0) {
    *log_stream << "\tTTree::build_tree_struct_pop(): unable to build Tree\n";
    return 0;
  }
  demes_.migration_rate = m;
  demes_.total_migration = m * n_ * demes_.deme_size;
  if (run_structured_events(false, 0.0, 0.0, 0, 0) == 0) {
    *log_stream << "\tTTree::build_tree_struct_pop(): unable to build Tree\n";
    return 0;
  }
  return 1;
}

// Returns 0 when the groups do not fit, no lineage is placed, a rate falls outside 0 to 1 or the
// events run dry. The deme count starts at 0 because the placing sets it to a * b.
int TTree::build_tree_hier_struct_pop(const std::vector<std::vector<int>>& group_sample_sizes, const double& FST,
                                      const double& FCT, int a, int b) {
  reset_for_structured_tree(demes_, 0.0);
  if (a < 1 || b < 1) return 0;
  if (place_groups_in_demes(group_sample_sizes, a, b) == 0 || demes_.active == 0) return 0;
  double m1 = 0.0;
  double m2 = 0.0;
  if (hierarchical_migration_rates(FST, FCT, a, b, demes_.deme_size, m1, m2) == 0) return 0;
  // A lineage leaves its deme at the sum of both rates; hier_migration_event splits the moves
  // between them afterwards.
  demes_.migration_rate = m1 + m2;
  demes_.total_migration = demes_.migration_rate * n_ * demes_.deme_size;
  return run_structured_events(true, m1, m2, a, b);
}

// The deme lists hold pointers to this tree's nodes; this is the reset the placing methods use
// when the layout is unchanged.
void TTree::clear_demes() { demes_.clear(); }
