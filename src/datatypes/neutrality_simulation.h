#pragma once

#include "simulation/simulated_sample.h"

class settings;
class TTree;

// Pieces shared by the coalescent simulations of the Tajima and Fu tests.

// Sums of one simulated statistic.
struct Moments {
  double sum = 0.0;
  double sum_sq = 0.0;
  void add(double x) {
    sum += x;
    sum_sq += x * x;
  }
  double mean(long n) const { return sum / static_cast<double>(n); }
  // (sum of squares - sum^2/n) / (n - 1); 0 for fewer than two values.
  double variance(long n) const;
  // Its square root, 0 when the variance is not positive.
  double sd(long n) const;
};

// Mutations of a simulated sample: theta is 2 x the rate per unit of branch length,
// over `sites` sites, under the simulator's `model` (1 binary, 2 nucleotides).
MutationSettings neutral_mutations(double theta, int sites, int model, double gamma_shape);

// Progress point of the simulation loops, every 50th replicate; true when the stop
// flag is then set.
bool simulation_progress_point(long replicate, const settings& www);

// The simulator's mutation counters start again from zero after a loop.
void reset_mutation_counters(const TTree& tree);
