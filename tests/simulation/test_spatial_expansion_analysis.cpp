#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/settings.h"
#include "mismatch_replay.h"
#include "sim_test_support.h"
#include "simulation/mismatch_spatial_expansion.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"
#include "support/run_binary.h"

using simtest::next_draw;
using simtest::reference_draws;
using simtest::seed_ran3;

namespace {

const std::string kHeader =
    "Data file\tTau\tC.I. Tau\tTheta1\tC.I. Theta1\tTheta0\tC.I. Theta0\tP-value\tSignif. 5%\t"
    "Tau (R-H)\tTheta1 (R-H)\tTheta0 (R-H)\n";

// Runs in a directory of its own: without a result folder the analyses leave
// "glob_res.xl" in the working directory.
class SpatialExpansionAnalysis : public ::testing::Test {
 protected:
  SpatialExpansionAnalysis() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    // Hit counts left by another test's simulation would be of another length.
    clear_site_hit_counts();
    sample.counts = counts;
    sample.class_bound = 7;
    sample.largest_difference = 7;
    sample.sample_size = 10;
    sample.tree = &tree;
  }
  ~SpatialExpansionAnalysis() override { std::filesystem::current_path(old_); }

  void set_up(mismatchSpatialExpansion& a, int replicates) {
    a.name = "deme";
    a.init_parameters(0, 0, 0, 0);
    a.replicates = replicates;
    a.alpha = 0.05;
    a.transition_share = 0.33;
    a.observed_polymorphic_sites = 11;
  }

  // The variants of `num_params` without iterations and without bootstrap, from the
  // ran3 seed `seed`: each fit is the best of its start points. Their sections' text.
  std::string fit_start_points(mismatchSpatialExpansion& a, int num_params, long seed) {
    set_up(a, 0);
    a.max_steps = 0;
    std::ostringstream out;
    seed_ran3(seed);
    a.estimate_selected_variants(num_params, out);
    return out.str();
  }

  zeltest::TempDir dir_;
  std::filesystem::path old_;
  // 45 pairs of 10 genes over classes 0..7.
  std::vector<long long> counts{3, 6, 9, 10, 8, 5, 3, 1};
  TTree tree;
  MismatchSample sample;
  settings www;
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const char* const kConstantTitle = "Parameters of the spatial expansion assuming constant deme size\n";
const char* const kTwoSizeTitle =
    "Parameters of the spatial expansion assuming different deme size before (theta0) and after "
    "(theta1) expansion\n";

}  // namespace

TEST_F(SpatialExpansionAnalysis, VariantsChosenByTheNumberOfParameters) {
  // The constant-size fit draws 3 x 3 start values, the two-size fit 10 x 4 and starts
  // from a constant-size fit too: both variants share one.
  struct Case { int num_params; int draws; bool constant, two_sizes; };
  const Case cases[] = {{3, 9, true, false}, {4, 49, false, true}, {2, 49, true, true},
                        {5, 0, false, false}, {0, 0, false, false}};
  for (const Case& c : cases) {
    mismatchSpatialExpansion a(sample, www);
    set_up(a, 0);
    simtest::LogCapture log;
    std::ostringstream out;
    const auto ref = reference_draws(31, c.draws + 1);
    seed_ran3(31);
    EXPECT_EQ(a.estimate_selected_variants(c.num_params, out), 0);
    EXPECT_EQ(next_draw(), ref[static_cast<size_t>(c.draws)]) << c.num_params;
    const std::string text = out.str();
    EXPECT_EQ(contains(text, kConstantTitle), c.constant) << c.num_params;
    EXPECT_EQ(contains(text, kTwoSizeTitle), c.two_sizes) << c.num_params;
    if (c.constant && c.two_sizes) {
      EXPECT_LT(text.find(kTwoSizeTitle), text.find(kConstantTitle));
    }
    if (!c.constant && !c.two_sizes) {
      // Nothing fitted: the section and the log say so, the summary shows no value,
      // the batch row keeps the start values.
      const std::string n = std::to_string(c.num_params);
      EXPECT_EQ(text, "\nNo spatial expansion fitted: MismatchSpatialExpNumParams is " + n +
                          " (3 fits tau, theta and M; 4 tau, theta0, theta1 and M; 2 both)\n");
      EXPECT_TRUE(contains(log.text(), "WARNING: MismatchSpatialExpNumParams is " + n +
                                           ": no spatial expansion fitted to the mismatch distribution of sample "
                                           "\"deme\" (use 3, 4 or 2)\n"))
          << log.text();
      for (double v : a.summary_values()) EXPECT_EQ(v, kNotComputed);
      EXPECT_EQ(a.batch_fields(), "0\t0\t0\t0\t");
    } else {
      EXPECT_EQ(log.text().find("WARNING"), std::string::npos) << log.text();
      // Without replicates only the fit's own values are results.
      const auto v = a.summary_values();
      EXPECT_GE(v[3], 0.0);  // SSD
      EXPECT_GE(v[5], 0.0);  // raggedness
      for (std::size_t k : {4u, 6u, 7u, 10u, 11u, 14u, 15u, 18u}) EXPECT_EQ(v[k], kNotComputed) << k;
    }
    if (c.constant) {
      // The constant-size fit leaves theta0 = theta1 and the plain table of classes 0..8.
      EXPECT_EQ(a.theta0, a.theta1);
      const std::string rule(43, '-');
      EXPECT_TRUE(contains(text, rule + "\n          #Diff     Observed    Model Freq.\n" + rule + "\n"));
      EXPECT_NEAR(a.results[ann_missmatch::RAGGEDNESS],
                  (9 + 9 + 1 + 4 + 9 + 4 + 4 + 1) / (45.0 * 45.0), 1e-15);
    }
  }
  EXPECT_EQ(zeltest::read_file(dir_.path() / "glob_res.xl"), kHeader);
}

// The two-size fit of the mismatch 217, 105, 17, 84, 12 of 30 genes converges in the
// program's 2000 steps and says nothing; within one step it says it did not converge.
TEST_F(SpatialExpansionAnalysis, TwoSizeFitSaysWhetherItConverged) {
  const std::vector<long long> pairs{217, 105, 17, 84, 12};
  sample.counts = pairs;
  sample.class_bound = 4;
  sample.largest_difference = 4;
  sample.sample_size = 30;
  for (int steps : {1, 2000}) {
    SCOPED_TRACE(steps);
    mismatchSpatialExpansion a(sample, www);
    set_up(a, 0);
    a.max_steps = steps;
    std::ostringstream out;
    a.estimate_selected_variants(4, out);
    EXPECT_EQ(contains(out.str(), "and observed distribution did not converge after " + std::to_string(steps)),
              steps == 1)
        << out.str();
    EXPECT_EQ(a.no_convergence, steps == 1 ? 1 : 0);
  }
}

TEST_F(SpatialExpansionAnalysis, SummaryFileHeaderOnlyWhenTheFileIsNew) {
  const auto file = dir_.path() / "glob_res.xl";
  { mismatchSpatialExpansion a(sample, www); }
  EXPECT_EQ(zeltest::read_file(file), kHeader);
  { mismatchSpatialExpansion a(sample, www); }
  EXPECT_EQ(zeltest::read_file(file), kHeader);
  std::filesystem::remove(file);
  { std::ofstream(file) << "kept\n"; }
  ensure_glob_res_file(file);
  EXPECT_EQ(zeltest::read_file(file), "kept\n");
}

TEST_F(SpatialExpansionAnalysis, BootstrapSimulatesTheFittedExpansionAndRefitsIt) {
  mismatchSpatialExpansion a(sample, www);
  set_up(a, 2);
  std::ostringstream out;
  seed_ran3(2024);
  EXPECT_EQ(a.estimate_parameters(out), 0);
  const double after = next_draw();

  // Replay: the fit's nine start values, then per attempt a spatial expansion
  // tau / theta1 ago with migration M / 2, and a refit with nine more.
  seed_ran3(2024);
  for (int k = 0; k < 9; ++k) next_draw();
  TTree replay;
  std::vector<double> taus, thetas, Ms;
  int ssd_count = 0;
  while (taus.size() < 2) {
    simulate_spatial_expansion_sample(replay, 10, mmtest::bootstrap_mutations(a.theta1),
                                      a.tau / a.theta1, a.M / 2.0, 4000000);
    clear_site_hit_counts();
    mmtest::TipMismatch t = mmtest::tip_mismatch(replay);
    SpatialExpansionParams p{a.theta0, a.theta1, a.tau, a.M};
    const LeastSquareFit fit = fit_least_square(p, t.x, t.y, t.n, 2000, 0.001);
    if (!fit.converged) continue;
    ssd_count += fit.ssd >= a.observed_ssd;
    taus.push_back(p.tau);
    thetas.push_back(p.theta1);
    Ms.push_back(p.M);
  }
  EXPECT_EQ(next_draw(), after);
  EXPECT_EQ(a.replicates, 2);
  EXPECT_DOUBLE_EQ(a.results[ann_missmatch::P_SSD], ssd_count / 2.0);
  std::sort(taus.begin(), taus.end());
  std::sort(thetas.begin(), thetas.end());
  std::sort(Ms.begin(), Ms.end());
  // Two replicates: indices int(2c - 1) are 0, 0, 0, 0.
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(a.results[static_cast<size_t>(ann_missmatch::TAU_Q025 + k)], taus[0]);
    EXPECT_DOUBLE_EQ(a.results[static_cast<size_t>(ann_missmatch::THETA0_Q025 + k)], thetas[0]);
    EXPECT_EQ(a.results[static_cast<size_t>(ann_missmatch::THETA1_Q025 + k)], 0.0);
    EXPECT_DOUBLE_EQ(a.M_quantiles[static_cast<size_t>(k)], Ms[0]);
  }
  const auto v = a.summary_values();
  EXPECT_EQ(v[0], a.tau);
  EXPECT_EQ(v[1], a.theta0);
  EXPECT_EQ(v[2], a.M);
  EXPECT_DOUBLE_EQ(v[15], Ms[0]);
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "\nMismatch distributions:\n---------------------\n\n" + std::string(53, '-')));
  EXPECT_TRUE(contains(text, "                        M:"));
  EXPECT_TRUE(contains(text, "                    Theta:"));
  EXPECT_TRUE(contains(text, "\nConfidence region for the observed mismatch:\n" + std::string(65, '-')));
}

// As the sudden expansion's: from 5000 gene copies on no replicate is simulated.
TEST_F(SpatialExpansionAnalysis, NoBootstrapFromTheSimulationBoundOn) {
  sample.sample_size = 5000;
  mismatchSpatialExpansion a(sample, www);
  set_up(a, 2);
  std::ostringstream out;
  seed_ran3(6);
  a.estimate_parameters(out);
  EXPECT_EQ(tree.sample_size(), 0);
  EXPECT_EQ(a.replicates, 0);
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "\nBootstrap not run: its simulation takes fewer than 5000 gene copies; the sample has "
                             "5000 gene copies; no P-values and no confidence intervals\n" +
                                 std::string(43, '-') + "\n"))
      << text;
  const std::vector<std::string> said = www.diagnostics().warning_lines("");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "WARNING: Spatial expansion of the mismatch distribution of sample \"deme\": its bootstrap is not "
                     "run (N.A.): its simulation takes fewer than 5000 gene copies; the sample has 5000 gene copies");
  const auto v = a.summary_values();
  for (std::size_t k = 15; k < 19; ++k) EXPECT_EQ(v[k], kNotComputed) << k;
}

TEST_F(SpatialExpansionAnalysis, NegativeReplicatesAskForNoBootstrap) {
  mismatchSpatialExpansion a(sample, www);
  set_up(a, -3);
  std::ostringstream out;
  const auto ref = reference_draws(6, 10);
  seed_ran3(6);
  a.estimate_parameters(out);
  EXPECT_EQ(next_draw(), ref[9]);  // the fit's nine draws only
  EXPECT_EQ(a.replicates, 0);
  EXPECT_FALSE(contains(out.str(), "Test of goodness-of-fit"));
  for (double q : a.M_quantiles) EXPECT_EQ(q, 0.0);
}

namespace {

// The number after `label` in `text` from `from` on, or NaN.
double value_after(const std::string& text, const std::string& label, std::size_t from) {
  const std::size_t at = text.find(label, from);
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + label.size()));
}

}  // namespace

// Both spatial fits (MismatchSpatialExpNumParams=2): the two sizes hold the constant
// size (theta0 = theta1) and start from the constant-size fit that the section then
// reports, so whatever the draws their least squares are never above it. Without
// iterations each fit is the best of its start points, far apart: the two-size SSD,
// recomputed from the parameters its section prints (three decimals: within 1e-4),
// against the constant-size SSD. Started from a constant-size fit of its own (other
// draws), the two-size fit ended above the one printed beside it for 5 of these seeds,
// by 1e-3 to 1e-2.
TEST_F(SpatialExpansionAnalysis, TwoSizeFitNeverEndsAboveTheConstantSizeFitBesideIt) {
  for (long seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    mismatchSpatialExpansion a(sample, www);
    const std::string text = fit_start_points(a, 2, seed);
    const std::size_t two = text.find(kTwoSizeTitle);
    ASSERT_NE(two, std::string::npos) << text;
    SpatialExpansionParams p{value_after(text, "\nTheta0                              : ", two),
                             value_after(text, "\nTheta1                              : ", two),
                             value_after(text, "\nTau                                 : ", two),
                             value_after(text, "\nM                                   : ", two)};
    const double two_sizes = ssd_2theta(p, a.observed.x, a.observed.y, a.observed.n);
    EXPECT_LE(two_sizes, a.results[ann_missmatch::SSD] + 1e-4) << text;
  }
}

// One pair in 165,001 without a difference puts M near 165,000 at every start, above the
// 99999 at which the constant-size fit holds it. Without iterations the two-size fit is
// the best of its starts, among them that fit: where no search ends below it, the
// constant-size fit itself is kept.
TEST_F(SpatialExpansionAnalysis, TwoSizeFitKeepsTheConstantSizeFitWhereNoSearchEndsBelowIt) {
  const std::vector<long long> pairs{1, 30000, 60000, 50000, 20000, 5000};
  sample.counts = pairs;
  sample.class_bound = 5;
  sample.largest_difference = 5;
  for (long seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    mismatchSpatialExpansion a(sample, www);
    fit_start_points(a, 4, seed);
    seed_ran3(seed);
    SpatialExpansionParams constant{1.0, 5.0, 3.0, 2.0};
    const LeastSquareFit fit = fit_least_square(constant, a.observed.x, a.observed.y, a.observed.n, 0, a.epsilon);
    EXPECT_LE(a.results[ann_missmatch::SSD], fit.ssd);
  }
}
