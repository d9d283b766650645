#pragma once

#include <cstdint>
#include <vector>

#include "simulation/spatial_expansion_fit.h"
#include "simulation/sudden_expansion_fit.h"

class TTree;

// Data sets simulated under fitted expansion models for the parametric
// bootstraps: a genealogy of the sample's size, mutations on the sites of
// bootstrap_sites (each hit gives its site a new allele), and the mismatch
// distribution of the tips.

// Population size of the simulations: mutation rate theta1 / 2 / S per unit of
// time and genealogy times multiplied by S.
constexpr long kMismatchPopulationScale = 4000000;
// Sites of a simulated sequence, at least.
constexpr int kMismatchSimulatedSites = 400;
// Sites times genealogy nodes of a simulated data set, at most: each node keeps its
// sequence (4 bytes a site), 64 MB.
constexpr std::int64_t kMismatchSimulatedCells = std::int64_t{1} << 24;

// Sites of the data sets simulated for a sample of `sample_sites` sites and
// `sample_size` gene copies: its own where it has more than kMismatchSimulatedSites, so
// that its pairs differ at as many sites as the model puts between them (on 400 sites
// pairs the model puts d differences apart differ at about 400 (1 - e^(-d/400))), but
// no more than kMismatchSimulatedCells over the 2 n - 1 nodes of the genealogy.
int bootstrap_sites(int sample_sites, std::int64_t sample_size);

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
// gene copies, on `num_sites` sites; 0, without a draw, when theta1 is not positive.
int simulate_sudden_data_set(TTree& tree, int sample_size, const SuddenExpansionParams& p,
                             double transition_share, int num_sites, std::vector<double>& x,
                             std::vector<double>& y, int limit, double& polymorphic_sites);

// The same under the spatial expansion `p` (constant deme size theta1).
int simulate_spatial_data_set(TTree& tree, int sample_size, const SpatialExpansionParams& p,
                              double transition_share, int num_sites, std::vector<double>& x,
                              std::vector<double>& y, int limit, double& polymorphic_sites);
