#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/settings.h"
#include "sim_test_support.h"
#include "simulation/ann_missmatch.h"
#include "simulation/mismatch_simulation.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

using simtest::seed_ran3;

// The sample's own sites above 400, within 2^24 sites times the 2 n - 1 nodes.
TEST(MismatchSimulation, BootstrapSitesAreTheSamplesWithinTheBound) {
  struct Case {
    int sites;
    long long copies;
    int expected;
  };
  const Case cases[] = {{0, 10, 400},        {100, 10, 400},     {400, 10, 400},
                        {1000, 1000, 1000},  {30000, 100, 30000}, {30000, 1000, 8392},
                        {30000, 4999, 1678}, {1000, 100000, 400}};
  for (const Case& c : cases)
    EXPECT_EQ(bootstrap_sites(c.sites, c.copies), c.expected) << c.sites << " " << c.copies;
}

namespace {

// The number of the row `label` of the interval table at position `k` (0: the estimate,
// 3: the mean over the replicates).
double interval_value(const std::string& text, const std::string& label, int k) {
  std::istringstream row(text.substr(text.find(label) + label.size()));
  double v = 0.0;
  for (int i = 0; i <= k; ++i) row >> v;
  return v;
}

}  // namespace

// 20 gene copies of 5000 sites whose pairs differ at Poisson(150) shares: the fit is an
// expansion to theta1 99999 some 150 units ago from theta0 near 0, a near star whose
// genealogies carry some 1500 mutations. On 400 sites its replicates' pairs differed at
// about 400 (1 - e^(-150/400)) = 125 sites, at most 400 polymorphic; on the sample's 5000
// their mean number of differences is the model's, worked from the coalescent: a pair
// coalesces within tau with probability 1 - e^(-tau/theta1), else after tau + Exp(theta0),
// so the mean is theta1 (1 - e^(-tau/theta1)) + e^(-tau/theta1) theta0.
TEST(MismatchSimulation, TheBootstrapSimulatesTheSamplesOwnSites) {
  std::vector<long long> counts;
  for (int i = 0; i < 178; ++i) counts.push_back(std::llround(190.0 * std::exp(i * std::log(150.0) - 150.0 - std::lgamma(i + 1.0))));
  clear_site_hit_counts();
  TTree tree;
  MismatchSample sample;
  sample.counts = counts;
  sample.class_bound = 177;
  sample.largest_difference = 177;
  sample.sample_size = 20;
  sample.sites = 5000;
  sample.tree = &tree;
  settings www;
  ann_missmatch a(sample, www);
  a.name = "star";
  a.init_parameters(0, 0, 0);
  a.replicates = 5;
  a.alpha = 0.05;
  a.observed_polymorphic_sites = 1500;
  std::ostringstream out;
  seed_ran3(12);
  a.solve_least_square_rh(out);
  ASSERT_EQ(a.replicates, 5);
  const std::string text = out.str();
  EXPECT_EQ(a.theta1, 99999.0);
  const double model_mean =
      a.theta1 * (1.0 - std::exp(-a.tau / a.theta1)) + std::exp(-a.tau / a.theta1) * a.theta0;
  EXPECT_NEAR(model_mean, 150.0, 3.0);
  // The mean over 5 data sets of 190 pairs on near-independent branches: s.d. about 1.7.
  EXPECT_NEAR(interval_value(text, "Mean No. of pairwise diff.", 3), model_mean, 7.0) << text;
  EXPECT_GT(interval_value(text, "No. pol. sites:", 3), 1000.0) << text;
}
