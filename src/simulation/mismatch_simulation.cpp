/*
 * Simulates one data set under a fitted sudden or spatial expansion and reduces it to a mismatch
 * distribution. The fitted parameters are first turned into a mutation rate, times and sizes; the
 * simulator then fills the caller's tree, and the differences between its tips are counted into
 * classes. The site hit counts are cleared last, once the tips have been compared. The number of
 * sites is chosen separately and passed in by the caller.
 */
#include "simulation/mismatch_simulation.h"

#include <algorithm>
#include <ostream>

#include "core/message_log.h"
#include "simulation/mutation_state.h"
#include "simulation/pair_difference_count.h"
#include "simulation/simulated_sample.h"
#include "simulation/tree.h"

namespace {

MutationSettings simulation_mutations(double mu, double transition_share, int num_sites) {
  MutationSettings m;
  m.rate = mu;
  m.num_sites = num_sites;
  m.model = kNewAlleleModel;
  m.gamma_shape = -1.0;
  m.gamma_rate = 1.0;
  m.gamma_proportion = 1.0;
  m.transition_share = transition_share;
  return m;
}

// The next data set starts from fresh hit counts.
void release_hit_counts(const TTree& tree) {
  if (tree.sample_size() > 0) clear_site_hit_counts();
}

}  // namespace

int bootstrap_sites(int sample_sites, std::int64_t sample_size) {
  // The lower bound of 1 keeps the division below defined for an empty sample.
  const std::int64_t nodes = std::max<std::int64_t>(2 * sample_size - 1, 1);
  // 1000 gene copies make 1999 nodes, and 16777216 / 1999 leaves room for 8392 sites, so a sample
  // of 20000 sites is cut to 8392.
  const std::int64_t fitting = std::min<std::int64_t>(sample_sites, kMismatchSimulatedCells / nodes);
  // The minimum is applied last and wins over the cell limit: 50000 copies leave room for 167
  // sites, yet 400 are returned.
  return static_cast<int>(std::max<std::int64_t>(kMismatchSimulatedSites, fitting));
}

std::int64_t simulated_mismatch(TTree& tree, std::vector<double>& x, std::vector<double>& y, int num_tips,
                                int limit, double& polymorphic_sites) {
  if (tree.sample_size() != num_tips) {
    *log_stream << "Problem with population sample size in simulation" << "\n";
    return 0;
  }
  // Index 0 is left untouched. y must be as long as x, and both need at least limit entries for
  // the loops below.
  for (std::size_t i = 1; i < x.size(); ++i) {
    x[i] = static_cast<double>(i) - 1.0;
    y[i] = 0.0;
  }
  int sites = num_tips > 0 ? tree.node(0).sequence.size() : 0;
  for (int i = 1; i < num_tips; ++i) sites = std::min(sites, tree.node(i).sequence.size());
  std::vector<int> codes(static_cast<std::size_t>(num_tips) * static_cast<std::size_t>(sites));
  for (int i = 0; i < num_tips; ++i) {
    const myIntVect& tip = tree.node(i).sequence;
    for (int k = 0; k < sites; ++k) codes[static_cast<std::size_t>(i) * static_cast<std::size_t>(sites) + static_cast<std::size_t>(k)] = tip[k];
  }
  const PairDifferenceCount count = count_pair_differences(codes, num_tips, sites);
  for (int d = 0; d <= sites && d < limit - 1; ++d)
    y[static_cast<std::size_t>(d) + 1] = static_cast<double>(count.pairs[static_cast<std::size_t>(d)]);
  // The divisor counts all pairs, also those beyond the last class, so y can sum to less than 1.
  // Four tips make 6 pairs, and 3 identical ones give y[1] = 0.5. With fewer than two tips there
  // are no pairs and the division is skipped.
  const double pairs = static_cast<double>(num_tips) * (num_tips - 1) / 2.0;
  if (pairs > 0.0) {
    for (int i = 1; i < limit; ++i) y[static_cast<std::size_t>(i)] /= pairs;
  }
  polymorphic_sites = static_cast<double>(count.polymorphic_sites);
  return count.distinct_pairs_compared;
}

int simulate_sudden_data_set(TTree& tree, int sample_size, const SuddenExpansionParams& p,
                             double transition_share, int num_sites, std::vector<double>& x,
                             std::vector<double>& y, int limit, double& polymorphic_sites) {
  if (p.theta1 <= 0.0) return 0;
  const double S = static_cast<double>(kMismatchPopulationScale);
  const double mu = p.theta1 / 2.0 / S;
  // This comes to tau / theta1: for theta1 = 8 and tau = 4, mu is 0.000001, mu * S is 4 and the
  // time is 0.5.
  const double expansion_time = 0.5 * p.tau / (mu * S);
  // The floor of 1 / S keeps the ratio above zero when theta0 is 0.
  const double size_ratio = std::max(1.0 / S, p.theta0 / p.theta1);
  simulate_sudden_expansion_sample(tree, sample_size, simulation_mutations(mu, transition_share, num_sites),
                                   expansion_time, size_ratio, kMismatchPopulationScale);
  simulated_mismatch(tree, x, y, sample_size, limit, polymorphic_sites);
  release_hit_counts(tree);
  return 1;
}

int simulate_spatial_data_set(TTree& tree, int sample_size, const SpatialExpansionParams& p,
                              double transition_share, int num_sites, std::vector<double>& x,
                              std::vector<double>& y, int limit, double& polymorphic_sites) {
  // This test also keeps tau / theta1 below from dividing by zero.
  if (p.theta1 <= 0.0) return 0;
  const double S = static_cast<double>(kMismatchPopulationScale);
  const double mu = p.theta1 / 2.0 / S;
  simulate_spatial_expansion_sample(tree, sample_size, simulation_mutations(mu, transition_share, num_sites),
                                    p.tau / p.theta1, p.M / 2.0, kMismatchPopulationScale);
  simulated_mismatch(tree, x, y, sample_size, limit, polymorphic_sites);
  release_hit_counts(tree);
  return 1;
}
