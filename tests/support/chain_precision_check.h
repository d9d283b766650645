#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "core/ran3.h"

namespace zeltest {

// Runs a Markov-chain estimate once for each of 20 seeds of ran3; `run` returns its P
// and the s.d. it prints. The mean P must lie within 4 standard errors of the exact
// value, and the mean printed s.d. within a factor 2 of the spread of P over the seeds.
inline void expect_sd_matches_spread_over_seeds(double exact, const std::function<std::pair<double, double>()>& run) {
  constexpr int kSeeds = 20;
  double sum_p = 0.0;
  double sum_p2 = 0.0;
  double sum_sd = 0.0;
  for (int s = 1; s <= kSeeds; ++s) {
    long seed = -100 * s;
    ran3(&seed);
    const auto [p, sd] = run();
    sum_p += p;
    sum_p2 += p * p;
    sum_sd += sd;
  }
  const double mean_p = sum_p / kSeeds;
  const double spread = std::sqrt((sum_p2 - kSeeds * mean_p * mean_p) / (kSeeds - 1));
  const double mean_sd = sum_sd / kSeeds;
  EXPECT_NEAR(mean_p, exact, 4.0 * spread / std::sqrt(kSeeds));
  EXPECT_GT(mean_sd, spread / 2) << "spread " << spread;
  EXPECT_LT(mean_sd, spread * 2) << "spread " << spread;
}

}  // namespace zeltest
