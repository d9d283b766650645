/*
 * Helpers for the replicate loops of two coalescent tests: variance from running sums, mutation
 * settings, progress and stop polling, counter reset.
 */
#include "datatypes/neutrality_simulation.h"

#include <cmath>

#include "core/progress.h"
#include "input/settings.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

double Moments::variance(long n) const {
  if (n < 2) return 0.0;
  // The values 1, 2 and 3 leave sums 6 and 14, which give (14 - 36 / 3) / 2 = 1.
  return (sum_sq - sum * sum / static_cast<double>(n)) / static_cast<double>(n - 1);
}

double Moments::sd(long n) const {
  const double v = variance(n);
  // Rounding can push the variance of equal values below zero, where sqrt would give NaN.
  return v > 0.0 ? std::sqrt(v) : 0.0;
}

MutationSettings neutral_mutations(double theta, int sites, int model, double gamma_shape) {
  // Only the sites the mutations hit are compared: the tips need not hold whole sequences.
  return MutationSettings{theta / 2.0, sites, model, gamma_shape, 1.0, 1.0, 0.33, NodeSequences::root_only};
}

bool simulation_progress_point(long replicate, const settings& www) {
  if (replicate % 50 != 0) return false;
  progress_done += 1.0;
  update_progress();
  return www.StopFlag != 0;
}

void reset_mutation_counters(const TTree& tree) {
  if (tree.sample_size() <= 0) return;
  next_site_counter = 0;
  clear_site_hit_counts();
}
