#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/tree_node.h"

class TTree;

// Samples simulated under neutrality for the Tajima and Fu tests and the mismatch
// bootstraps: a genealogy of the sample's size, mutations on it, and the tips
// turned back into haplotypes.

// The tests simulate genealogies of samples of fewer gene copies than this: a
// genealogy's time and memory grow with its copies.
inline constexpr int simulated_copies_limit = 5000;

// How mutations are put on a genealogy.
struct MutationSettings {
  double rate = 0.0;  // per unit of branch length
  int num_sites = 0;
  int model = 0;  // 0 stepwise, 1 binary, 2 nucleotide, 3 new allele
  double gamma_shape = 0.0;  // 0: every site at the same rate
  double gamma_rate = 1.0;
  double gamma_proportion = 1.0;
  double transition_share = 0.33;
  NodeSequences sequences = NodeSequences::every_node;  // what the nodes keep
};

// Gives every node of `tree` its sequence, from hit counts set up afresh for
// `m.num_sites`; returns the number of mutations.
std::int64_t sprinkle_mutations(TTree& tree, const MutationSettings& m);

// A genealogy of `sample_size` tips under constant size, with mutations.
std::int64_t simulate_neutral_sample(TTree& tree, double sample_size, const MutationSettings& m);

// The same after a sudden expansion: times older than T become (t - T) factor + T,
// then all are multiplied by `scale`.
std::int64_t simulate_sudden_expansion_sample(TTree& tree, double sample_size,
                                              const MutationSettings& m, double T, double factor,
                                              long scale);

// The same under a spatial expansion T units ago with migration parameter M.
std::int64_t simulate_spatial_expansion_sample(TTree& tree, double sample_size,
                                               const MutationSettings& m, double T, double M,
                                               long scale);

struct SimulatedHaplotype {
  std::string id;          // decimal number of the first tip carrying it, from 1
  std::string definition;  // one character per site
  int count = 0;           // tips carrying it
};

struct SimulatedSample {
  int read = 0;  // 0 when the counts do not add up to the tips (ERROR 147 reported)
  bool has_sites = false;
  int sample_size = 0;
  std::vector<SimulatedHaplotype> haplotypes;
};

// The distinct tip sequences of a simulated tree in tip order. Model 1 writes
// '1' for allele 1 and '0' otherwise; model 2 writes G, C, T for 1, 2, 3 and A
// otherwise; other models the allele plus 32. A tree without sites gives nothing.
SimulatedSample read_simulated_sample(TTree& tree, int model);
