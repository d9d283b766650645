#pragma once

#include <cstdint>
#include <optional>

#include "stats/bnum_mat.h"

// theta(k): the theta whose expected number of alleles in n gene copies equals the
// observed k (Ewens 1972), with its (1 - alpha) confidence interval from the
// distribution of the number of alleles.

struct ThetaK {
  double theta = 0.0;
  double low = 0.0;
  double high = 0.0;
  std::optional<double> exp_num_alleles;  // the last E(theta) evaluated
};

// Upper bound used when the interval cannot be computed.
inline constexpr double theta_k_unbounded = 100000000.0;

// Grows `table` for n and k (clearing `table_ready` when it cannot).
ThetaK calc_theta_k(BnumMat& table, int& table_ready, std::int64_t n, int k, double alpha);
