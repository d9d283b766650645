#pragma once

#include <cstdint>
#include <vector>

#include "simulation/spatial_expansion_fit.h"
#include "simulation/sudden_expansion_fit.h"

class TTree;

// Data sets simulated under fitted expansion models for the parametric
// bootstraps: a genealogy of the sample's size, mutations on 400 sites (each
// hit gives its site a new allele), and the mismatch distribution of the tips.

// Population size of the simulations: mutation rate theta1 / 2 / S per unit of
// time and genealogy times multiplied by S.
constexpr long kMismatchPopulationScale = 4000000;
// Sites of a simulated sequence.
constexpr int kMismatchSimulatedSites = 400;

// Mismatch distribution of the tips of `tree` as relative frequencies:
// x[i] = i - 1 and y[i] = share of the pairs with i - 1 differences for
// i = 1 .. limit - 1; pairs with limit - 1 or more differences fall in no class,
// and entries from limit on are 0. The tips' sequences are compared over the sites of
// the shortest (the simulator gives them all one length). `polymorphic_sites` receives
// the number of sites where two tips differ. Returns the pairs of distinct tip
// sequences compared (pair_difference_count.h). When the tree does not have
// `num_tips` tips it writes a line to the log stream and changes nothing.
std::int64_t simulated_mismatch(TTree& tree, std::vector<double>& x, std::vector<double>& y, int num_tips,
                                int limit, double& polymorphic_sites);

// One data set under the sudden expansion `p` for a sample of `sample_size`
// gene copies; 0, without a draw, when theta1 is not positive.
int simulate_sudden_data_set(TTree& tree, int sample_size, const SuddenExpansionParams& p,
                             double transition_share, std::vector<double>& x,
                             std::vector<double>& y, int limit, double& polymorphic_sites);

// The same under the spatial expansion `p` (constant deme size theta1).
int simulate_spatial_data_set(TTree& tree, int sample_size, const SpatialExpansionParams& p,
                              double transition_share, std::vector<double>& x,
                              std::vector<double>& y, int limit, double& polymorphic_sites);
