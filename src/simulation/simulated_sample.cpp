/*
 * Draws a random genealogy, puts mutations on it and turns the tip sequences into counted
 * haplotypes. The simulate functions differ in how the tree is built and its times changed, and
 * each ends in sprinkle_mutations. That step hands the root a rate per unit of branch length, so
 * every change of times has to come before it. The simulation counters are shared state, reset
 * once before the nodes are made and again before the mutations. read_simulated_sample works on
 * the tree afterwards.
 */
#include "simulation/simulated_sample.h"

#include "core/message_log.h"
#include "simulation/gamma_rates.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

namespace {

// Under other models alleles 1 to 94 give the printable characters '!' to '~'; allele 33, for
// example, gives 'A'.
char site_character(int allele, int model) {
  if (model == 1) return allele == 1 ? '1' : '0';
  if (model == 2) {
    switch (allele) {
      case 1: return 'G';
      case 2: return 'C';
      case 3: return 'T';
      default: return 'A';
    }
  }
  return static_cast<char>(allele + 32);
}

// The nodes get their ids when they are made: the counters start afresh first.
void new_genealogy(TTree& tree, double sample_size) {
  reset_simulation_counters();
  tree.set_sample_size(static_cast<int>(sample_size));
}

}  // namespace

std::int64_t sprinkle_mutations(TTree& tree, const MutationSettings& m) {
  if (prepare_site_hit_counts(m.num_sites) == 0) return 0;
  if (m.gamma_shape != 0)
    prepare_site_rates(m.num_sites, m.gamma_shape, m.gamma_rate, m.gamma_proportion);
  TNode* root = tree.root();
  if (root == nullptr) return 0;
  long seed = 1;
  return root->assign_sequences(m.rate, seed, 0, m.num_sites, m.model, m.gamma_shape,
                                m.transition_share, m.sequences);
}

std::int64_t simulate_neutral_sample(TTree& tree, double sample_size, const MutationSettings& m) {
  new_genealogy(tree, sample_size);
  tree.build_coalescent_tree();
  reset_simulation_counters();
  return sprinkle_mutations(tree, m);
}

std::int64_t simulate_sudden_expansion_sample(TTree& tree, double sample_size,
                                              const MutationSettings& m, double T, double factor,
                                              long scale) {
  new_genealogy(tree, sample_size);
  tree.build_coalescent_tree();
  reset_simulation_counters();
  // T is compared with unscaled times, so the scaling must follow: with T 2, factor 0.1 and scale
  // 10, a node at time 5 moves to 2.3 and then to 23.
  tree.apply_bottleneck(T, factor);
  tree.scale_times(scale);
  return sprinkle_mutations(tree, m);
}

std::int64_t simulate_spatial_expansion_sample(TTree& tree, double sample_size,
                                               const MutationSettings& m, double T, double M,
                                               long scale) {
  new_genealogy(tree, sample_size);
  tree.build_spatial_expansion_tree(T, M);
  reset_simulation_counters();
  tree.scale_times(scale);
  return sprinkle_mutations(tree, m);
}

SimulatedSample read_simulated_sample(TTree& tree, int model) {
  SimulatedSample s;
  s.read = 1;
  const int n = tree.sample_size();
  if (n < 1 || tree.num_nodes() == 0) return s;
  const int m = tree.node(0).sequence.size();
  if (m == 0) return s;
  s.has_sites = true;
  // Must run before the loop, which relies on the marks: a tip with unique 0 is skipped as a copy,
  // counted in copy_count of the tip that stands for it.
  tree.mark_identical_tips();
  s.sample_size = n;
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    const TNode& tip = tree.node(i - 1);
    if (tip.unique == 0) continue;
    SimulatedHaplotype h;
    h.id = std::to_string(i);
    h.count = tip.copy_count;
    // The first tip sets the length; sites that a shorter sequence lacks stay 'x'.
    h.definition.resize(static_cast<size_t>(m), 'x');
    for (int site = 0; site < m && site < tip.sequence.size(); ++site)
      h.definition[static_cast<size_t>(site)] = site_character(tip.sequence[site], model);
    total += h.count;
    s.haplotypes.push_back(std::move(h));
  }
  // Each tip must be counted once, as 6 + 3 + 1 for 10 tips. On a mismatch the haplotypes are
  // still returned, and only read = 0 tells the caller.
  if (total != n) {
    message_log.report(ERROR, "PopGenetics::read_simulated sample()",
                       MessageCode::error_reading_haplotypic_data);
    s.read = 0;
  }
  return s;
}
