#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "simulation/simulated_sample.h"
#include "simulation/tree.h"

namespace mmtest {

// The mutation setting of the bootstrap data sets: 400 sites, every hit a new
// allele, no rate heterogeneity, mutation rate theta1 / 2 per 4e6 time units.
inline MutationSettings bootstrap_mutations(double theta1) {
  MutationSettings m;
  m.rate = theta1 / 2.0 / 4000000.0;
  m.num_sites = 400;
  m.model = 3;
  m.gamma_shape = -1.0;
  m.gamma_rate = 1.0;
  m.gamma_proportion = 1.0;
  m.transition_share = 0.33;
  return m;
}

// Relative mismatch frequencies of the tips in 1-based arrays of 510 entries,
// and the number of sites where some tips differ.
struct TipMismatch {
  std::vector<double> x, y;
  double polymorphic = 0.0;
  int n = 2;  // K + 2 for the largest difference K of a pair
};

inline TipMismatch tip_mismatch(TTree& tree) {
  TipMismatch t;
  t.x.assign(510, 0.0);
  t.y.assign(510, 0.0);
  for (int i = 1; i < 510; ++i) t.x[static_cast<size_t>(i)] = i - 1;
  const int n = tree.sample_size();
  std::vector<int> differs(400, 0);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      int d = 0;
      for (int k = 0; k < 400; ++k) {
        if (tree.node(i).sequence[k] != tree.node(j).sequence[k]) {
          ++d;
          differs[static_cast<size_t>(k)] = 1;
        }
      }
      t.y[static_cast<size_t>(d) + 1] += 1.0;
      t.n = std::max(t.n, d + 2);
    }
  }
  const double pairs = n * (n - 1) / 2.0;
  for (double& v : t.y) v /= pairs;
  t.polymorphic = std::count(differs.begin(), differs.end(), 1);
  return t;
}

}  // namespace mmtest
