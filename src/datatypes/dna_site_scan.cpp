/*
 * Checks that difference weights are whole numbers, and scores one site as a one-site pair run
 * through the ordinary distance code.
 */
#include "datatypes/dna_site_scan.h"

#include <cmath>

#include "datatypes/dna_pair_counts.h"

bool whole_weight(double w) { return std::isfinite(w) && std::floor(w) == w && std::fabs(w) < 1e6; }

bool whole_weights(const DnaDistanceParams& params) {
  return whole_weight(params.transition_weight) && whole_weight(params.transversion_weight) &&
         whole_weight(params.deletion_weight);
}

// Both orders are scored, and unequal results give nothing, so a returned value holds whichever
// sequence comes first.
std::optional<double> site_difference(char c1, char c2, const DnaDistanceParams& params) {
  DnaPairCounts forward, backward;
  add_pair_site(forward, c1, c2, params.missing);
  add_pair_site(backward, c2, c1, params.missing);
  const double d = dna_distance(0, forward, params).distance;
  if (d != dna_distance(0, backward, params).distance) return std::nullopt;
  return d;
}
