/*
 * Checks that the mismatch view of a population refers to the population's own data, and that two
 * models store their values at fixed places in it. Both models are built on the same view and
 * given distinct numbers by hand. They are then stored into one array, so that a swapped or
 * shifted value shows up by its index.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "input/settings.h"
#include "stats/mismatch_fit_values.h"
#include "stats/pop_genetics.h"
#include "support/run_binary.h"

TEST(MismatchFitValues, SampleViewAndStoredValues) {
  PopGenetics pop;
  pop.mismatch_observed = {4, 3, 1};
  pop.last_mismatch_class = 2;
  pop.max_pairwise_distance = 1;
  pop.sample_size = 5.0;
  const MismatchSample s = mismatch_sample_of(pop);
  EXPECT_EQ(s.counts.data(), pop.mismatch_observed.data());
  EXPECT_EQ(s.counts.size(), 3u);
  EXPECT_EQ(s.class_bound, 2);
  EXPECT_EQ(s.largest_difference, 1);
  EXPECT_EQ(s.sample_size, 5);
  EXPECT_EQ(s.tree, &pop.tree);

  settings www;
  ann_missmatch sudden(s, www);
  sudden.tau = 1;
  sudden.theta0 = 2;
  sudden.theta1 = 3;
  sudden.bootstrapped = true;
  for (int k = 0; k < 16; ++k) sudden.results[static_cast<size_t>(k)] = 10 + k;
  zeltest::TempDir dir;
  // A relative path opened while the spatial model is constructed resolves inside the temp folder,
  // not where the tests were started.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  mismatchSpatialExpansion spatial(s, www);
  std::filesystem::current_path(old);
  spatial.tau = 4;
  spatial.theta0 = 5;
  spatial.M = 6;
  spatial.variant_fitted = spatial.bootstrapped = true;
  for (int k = 0; k < 16; ++k) spatial.results[static_cast<size_t>(k)] = 40 + k;
  for (int k = 0; k < 4; ++k) spatial.M_quantiles[static_cast<size_t>(k)] = 70 + k;
  store_fit_values(pop, sudden);
  store_fit_values(pop, spatial);
  // The sudden model takes places 0 to 18: 3 parameters and 16 results. The spatial model follows
  // with 3 parameters, only the first 12 of its 16 results (40 to 51) and the 4 quantiles of M.
  const double expected[38] = {1,  2,  3,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 22, 23, 24, 25, 4,  5,  6,  40, 41, 42, 43,
                               44, 45, 46, 47, 48, 49, 50, 51, 70, 71, 72, 73};
  for (int k = 0; k < 38; ++k) EXPECT_EQ(pop.mismatch_fit_values[static_cast<size_t>(k)], expected[k]) << k;
}
