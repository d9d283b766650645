#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "input/settings.h"
#include "mismatch_replay.h"
#include "output/xml_tag.h"
#include "sim_test_support.h"
#include "simulation/ann_missmatch.h"
#include "simulation/mismatch_bootstrap.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

using simtest::next_draw;
using simtest::reference_draws;
using simtest::seed_ran3;

namespace {

std::string fixed(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Pairs of 8 genes (28) over classes 0..6.
const std::vector<long long> kCounts{2, 4, 6, 7, 5, 3, 1, 0, 0};

struct Analysis {
  std::vector<long long> counts = kCounts;
  TTree tree;
  MismatchSample sample;
  settings www;
  Analysis() {
    // Hit counts left by another test's simulation would be of another length.
    clear_site_hit_counts();
    sample.counts = counts;
    sample.class_bound = 8;
    sample.largest_difference = 4;
    sample.sample_size = 8;
    sample.tree = &tree;
  }
};

// The caller's set-up of the analysis.
void set_up(ann_missmatch& a, int replicates) {
  a.name = "pop1";
  a.init_parameters(0, 0, 0);
  a.replicates = replicates;
  a.alpha = 0.05;
  a.transition_share = 0.33;
  a.observed_polymorphic_sites = 9;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(SuddenExpansionAnalysis, WithoutReplicatesWritesTheParametersAndThePlainTable) {
  for (int replicates : {0, -5}) {
    Analysis s;
    ann_missmatch a(s.sample, s.www);
    set_up(a, replicates);
    std::ostringstream out;
    const auto ref = reference_draws(21, 1);
    seed_ran3(21);
    EXPECT_EQ(a.solve_least_square_rh(out), 0);
    EXPECT_EQ(next_draw(), ref[0]);  // no simulation
    EXPECT_EQ(a.replicates, 0);
    std::string expected = "\nTau                                 : " + fixed("%12.3f", a.tau) +
                           "\nTheta0                              : " + fixed("%12.3f", a.theta0) +
                           "\nTheta1                              : " + fixed("%12.3f", a.theta1) + "\n";
    const std::string rule(41, '-');
    expected += rule + "\n        #Diff     Observed    Model Freq.\n" + rule + "\n";
    // Classes 0..6 and the empty class 7 after them.
    for (int k = 0; k <= 7; ++k) {
      const double observed = k < 7 ? kCounts[static_cast<size_t>(k)] : 0.0;
      expected += fixed("%13.1f", k) + fixed("%13.1f", observed) +
                  fixed("%13.1f", a.expected[static_cast<size_t>(k) + 1] * 28.0) + "\n";
    }
    expected += rule + "\n";
    EXPECT_EQ(out.str(), expected);
    // Raggedness by hand: changes 2,2,1,-2,-2,-2,-1 over 28 pairs.
    EXPECT_NEAR(a.results[ann_missmatch::RAGGEDNESS], 22.0 / 784.0, 1e-15);
    EXPECT_EQ(a.results[ann_missmatch::SSD], a.observed_ssd);
    for (int k = ann_missmatch::P_SSD; k < ann_missmatch::RESULT_COUNT; ++k) {
      if (k != ann_missmatch::RAGGEDNESS) {
        EXPECT_EQ(a.results[static_cast<size_t>(k)], 0.0) << k;
      }
    }
  }
}

TEST(SuddenExpansionAnalysis, BootstrapDrawsOneDataSetPerAttemptAndRefitsIt) {
  // The replicates replayed with the simulator and the fit: each attempt
  // simulates a sudden expansion of the fitted parameters (age tau / theta1,
  // size ratio theta0 / theta1) and keeps the refit when it converges.
  Analysis s;
  ann_missmatch a(s.sample, s.www);
  set_up(a, 3);
  std::ostringstream out;
  seed_ran3(1234);
  a.solve_least_square_rh(out);
  const double after = next_draw();

  seed_ran3(1234);
  TTree tree;
  std::vector<double> taus, theta0s, theta1s, sites;
  int ssd_count = 0, rag_count = 0, attempts = 0;
  while (taus.size() < 3) {
    ++attempts;
    const double f = std::max(1.0 / 4000000.0, a.theta0 / a.theta1);
    simulate_sudden_expansion_sample(tree, 8, mmtest::bootstrap_mutations(a.theta1), a.tau / a.theta1,
                                     f, 4000000);
    clear_site_hit_counts();
    mmtest::TipMismatch t = mmtest::tip_mismatch(tree);
    const double rag = raggedness(t.y, t.n);
    SuddenExpansionParams p{a.theta0, a.theta1, a.tau};
    const LeastSquareFit fit = fit_least_square_rh(p, t.x, t.y, t.n, 2000, 0.001);
    if (!fit.converged) continue;
    ssd_count += fit.ssd >= a.observed_ssd;
    rag_count += rag >= a.observed_raggedness;
    taus.push_back(p.tau);
    theta0s.push_back(p.theta0);
    theta1s.push_back(p.theta1);
    sites.push_back(t.polymorphic);
  }
  EXPECT_EQ(next_draw(), after);
  EXPECT_EQ(a.failed_replicates, attempts - 3);
  EXPECT_EQ(a.replicates, 3);
  EXPECT_DOUBLE_EQ(a.alpha, 0.1);
  EXPECT_DOUBLE_EQ(a.results[ann_missmatch::P_SSD], ssd_count / 3.0);
  EXPECT_DOUBLE_EQ(a.results[ann_missmatch::P_RAGGEDNESS], rag_count / 3.0);
  std::sort(taus.begin(), taus.end());
  std::sort(theta0s.begin(), theta0s.end());
  std::sort(theta1s.begin(), theta1s.end());
  // Three replicates: the 2.5 % and 5 % quantiles are the smallest value, the
  // 95 % and 97.5 % ones the middle value (index int(3c - 1)).
  const int idx[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(a.results[static_cast<size_t>(ann_missmatch::TAU_Q025 + k)], taus[static_cast<size_t>(idx[k])]);
    EXPECT_DOUBLE_EQ(a.results[static_cast<size_t>(ann_missmatch::THETA0_Q025 + k)], theta0s[static_cast<size_t>(idx[k])]);
    EXPECT_DOUBLE_EQ(a.results[static_cast<size_t>(ann_missmatch::THETA1_Q025 + k)], theta1s[static_cast<size_t>(idx[k])]);
  }
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "\nTest of goodness-of-fit:\n------------------------\n"));
  EXPECT_TRUE(contains(text, "\n          P(Sim. Ssd >= Obs. Ssd): " + fixed("%10.8f", ssd_count / 3.0)));
  EXPECT_TRUE(contains(text, "\nBased on 3 replicates\n"));
  // Level 0.01 with 3 replicates: bounds at int(0.015) = 0 and int(2.985) = 2.
  std::sort(sites.begin(), sites.end());
  const double mean_sites = (sites[0] + sites[1] + sites[2]) / 3.0;
  EXPECT_TRUE(contains(text, "           No. pol. sites:               9" +
                                 fixed("%16.0f", sites[0]) + fixed("%16.0f", sites[2]) +
                                 fixed("%16.3f", mean_sites) + "\n"));
  EXPECT_TRUE(contains(text, "                      Tau:" + fixed("%16.3f", a.tau) +
                                 fixed("%16.3f", taus[0]) + fixed("%16.3f", taus[2]) +
                                 fixed("%16.3f", (taus[0] + taus[1] + taus[2]) / 3.0) + "\n"));
  EXPECT_FALSE(contains(text, "mismatchDemogExp"));  // HTML mode
}

TEST(SuddenExpansionAnalysis, OneReplicateInXmlModeGivesBoundsEqualToIt) {
  Analysis s;
  ann_missmatch a(s.sample, s.www);
  set_up(a, 1);
  std::ostringstream out;
  seed_ran3(99);
  xml_output = true;
  a.solve_least_square_rh(out);
  xml_output = false;
  const std::string text = out.str();
  ASSERT_EQ(a.replicates, 1);
  const double t = a.results[ann_missmatch::TAU_Q025];
  for (int k = 1; k < 4; ++k) EXPECT_EQ(a.results[static_cast<size_t>(ann_missmatch::TAU_Q025 + k)], t);
  const std::string row = "                      Tau:" + fixed("%16.3f", a.tau) + fixed("%16.3f", t) +
                          fixed("%16.3f", t) + fixed("%16.3f", t) + "\n";
  size_t count = 0;
  for (size_t pos = text.find(row); pos != std::string::npos; pos = text.find(row, pos + 1)) ++count;
  EXPECT_EQ(count, 3u);  // one table per level
  EXPECT_TRUE(contains(text, "</data> <mismatchDemogExp pop=\"pop1\" time="));
  EXPECT_TRUE(contains(text, "</mismatchDemogExp> <data>\n\n"));
  for (const char* level : {"0.010000", "0.050000", "0.100000"}) {
    EXPECT_TRUE(contains(text, std::string("<mismatchDemogExpCI_") + level + " pop=\"pop1\""));
    EXPECT_TRUE(contains(text, std::string("</mismatchDemogExpCI_") + level + "> <data>\n\n"));
  }
  // The mismatch table has classes 0..7, the confidence region 0..6.
  const size_t table = text.find("Simulated   Model Freq.\n");
  const size_t region = text.find("Up. bound   Model Freq.\n");
  ASSERT_NE(table, std::string::npos);
  ASSERT_NE(region, std::string::npos);
  auto rows_after = [&](size_t start) {
    size_t line = text.find('\n', text.find('\n', start) + 1) + 1;  // past the rule
    int rows = 0;
    while (text.compare(line, 5, "-----") != 0) {
      line = text.find('\n', line) + 1;
      ++rows;
    }
    return rows;
  };
  EXPECT_EQ(rows_after(table), 8);
  EXPECT_EQ(rows_after(region), 7);
}

TEST(SuddenExpansionAnalysis, StopFlagEndsTheBootstrapWithoutText) {
  Analysis s;
  s.www.StopFlag = 1;
  ann_missmatch a(s.sample, s.www);
  set_up(a, 10);
  std::ostringstream out;
  const auto ref = reference_draws(8, 1);
  seed_ran3(8);
  a.solve_least_square_rh(out);
  EXPECT_EQ(next_draw(), ref[0]);
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "\nTheta1                              : "));
  EXPECT_FALSE(contains(text, "Test of goodness-of-fit"));
  EXPECT_FALSE(contains(text, "#Diff"));
  EXPECT_EQ(a.results[ann_missmatch::P_SSD], 0.0);
  EXPECT_EQ(a.results[ann_missmatch::TAU_Q975], 0.0);
}

TEST(SuddenExpansionAnalysis, RefitsThatNeverConvergeEndTheBootstrap) {
  // One search step can never converge: every attempt fails, and the
  // bootstrap gives up after a thousand failures in a row.
  Analysis s;
  ann_missmatch a(s.sample, s.www);
  set_up(a, 2);
  a.max_steps = 1;
  simtest::LogCapture log;
  std::ostringstream out;
  seed_ran3(4);
  a.solve_least_square_rh(out);
  EXPECT_EQ(a.failed_replicates, 1000);
  EXPECT_EQ(a.replicates, 0);
  EXPECT_EQ(a.no_convergence, 1);
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "\nmismatch distribution did not converge after 1steps \n"));
  EXPECT_TRUE(contains(text, "        #Diff     Observed    Model Freq.\n"));
  EXPECT_FALSE(contains(text, "Test of goodness-of-fit"));
  EXPECT_TRUE(contains(log.text(), "bootstrap abandoned after 1000 failed attempts"));
  // The section says it, and the summary shows no P value and no quantile.
  EXPECT_TRUE(contains(text, "\nBootstrap abandoned: none of the 2 replicates could be simulated and refitted; "
                             "no P-values and no confidence intervals\n" +
                                 std::string(41, '-') + "\n        #Diff     Observed    Model Freq.\n"))
      << text;
  const auto v = a.summary_values();
  EXPECT_EQ(v[3], a.observed_ssd);
  EXPECT_EQ(v[5], a.observed_raggedness);
  EXPECT_GT(v[5], 0.0);
  for (std::size_t k : {4u, 6u}) EXPECT_EQ(v[k], kNotComputed) << k;
  for (std::size_t k = 7; k < v.size(); ++k) EXPECT_EQ(v[k], kNotComputed) << k;
}

// Each replicate would simulate a genealogy of all the sample's gene copies: from 5000
// copies on, as the neutrality tests' simulations, the bootstrap is not run, and the
// result text, a WARNING and the summary's N.A. say so.
TEST(SuddenExpansionAnalysis, NoBootstrapFromTheSimulationBoundOn) {
  Analysis s;
  s.sample.sample_size = 5000;
  ann_missmatch a(s.sample, s.www);
  set_up(a, 3);
  std::ostringstream out;
  seed_ran3(8);
  a.solve_least_square_rh(out);
  EXPECT_EQ(s.tree.sample_size(), 0);  // no genealogy sized, none simulated
  EXPECT_EQ(a.replicates, 0);
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "\nBootstrap not run: its simulation takes fewer than 5000 gene copies; the sample has "
                             "5000 gene copies; no P-values and no confidence intervals\n" +
                                 std::string(41, '-') + "\n        #Diff     Observed    Model Freq.\n"))
      << text;
  EXPECT_FALSE(contains(text, "Test of goodness-of-fit"));
  const std::vector<std::string> said = s.www.diagnostics().warning_lines("");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "WARNING: Sudden expansion of the mismatch distribution of sample \"pop1\": its bootstrap is not "
                     "run (N.A.): its simulation takes fewer than 5000 gene copies; the sample has 5000 gene copies");
  const auto v = a.summary_values();
  EXPECT_EQ(v[3], a.observed_ssd);
  for (std::size_t k : {4u, 6u}) EXPECT_EQ(v[k], kNotComputed) << k;
  for (std::size_t k = 7; k < v.size(); ++k) EXPECT_EQ(v[k], kNotComputed) << k;
}

TEST(SuddenExpansionAnalysis, ARefusedSimulationEndsTheBootstrapAtOnce) {
  // Without a genealogy to simulate on, every attempt would be refused the same way:
  // the first refusal ends the run, before any draw.
  Analysis s;
  s.sample.tree = nullptr;
  ann_missmatch a(s.sample, s.www);
  set_up(a, 5);
  simtest::LogCapture log;
  std::ostringstream out;
  const auto ref = reference_draws(6, 1);
  seed_ran3(6);
  a.solve_least_square_rh(out);
  EXPECT_EQ(next_draw(), ref[0]);
  EXPECT_EQ(a.failed_replicates, 1);
  EXPECT_EQ(a.replicates, 0);
  EXPECT_TRUE(contains(log.text(), "bootstrap abandoned after 1 failed attempts"));
  EXPECT_TRUE(contains(out.str(), "\nBootstrap abandoned: none of the 5 replicates could be simulated and refitted"));
  // A model refused once is asked once.
  int simulations = 0;
  BootstrapModel model;
  model.restore = [] {};
  model.simulate = [&](std::vector<double>&, std::vector<double>&, double&) {
    ++simulations;
    return 0;
  };
  model.refit = [](std::span<const double>, std::span<const double>, int, double&) { return 1; };
  model.parameters = [] { return std::array<double, 3>{}; };
  std::vector<double> x = a.observed.x, y = a.observed.y;
  const BootstrapRun run = run_mismatch_bootstrap(model, x, y, kMismatchClassLimit, 5,
                                                  a.observed_ssd, a.observed_raggedness, s.www.StopFlag);
  EXPECT_EQ(simulations, 1);
  EXPECT_EQ(run.failed, 1);
  EXPECT_EQ(run.accepted, 0);
  EXPECT_TRUE(run.gave_up);
}

namespace {

// The analysis with its end of a bootstrap run within reach.
class FinishedBootstrap : public ann_missmatch {
 public:
  using ann_missmatch::ann_missmatch;
  using ann_missmatch::finish_bootstrap;
};

}  // namespace

// A bootstrap of 100 replicates whose model can be refitted `kept` times, and then never
// again (so the run gives up after 1000 failures in a row): its text, stored values and
// warning say on how many replicates it rests. The replicates leave the observed
// distribution as it is (simulated raggedness = observed: P 1), refit i has SSD i / 100
// (observed 0.305: P = replicates from 31 on / kept), tau 3.
TEST(SuddenExpansionAnalysis, BootstrapSaysOnHowManyReplicatesItRests) {
  const struct {
    int kept;
    const char* p_ssd;     // the P-value lines as written
    const char* p_rag;
    bool bounds;           // bounds written, not N.A.
    const char* warning;   // on standard error, when some were not kept
  } cases[] = {
      {100, "0.70000000\n", "1.00000000\n", true, nullptr},
      {60, "0.50000000 (60 of 100 replicates kept)\n", "1.00000000 (60 of 100 replicates kept)\n", true,
       "WARNING: Sudden expansion of the mismatch distribution of sample \"pop1\": its bootstrap kept 60 of 100 "
       "replicates (the others could not be simulated or refitted): its P-values and confidence bounds rest on "
       "these 60"},
      {12, "      N.A. (12 of 100 replicates kept: fewer than half)\n",
       "      N.A. (12 of 100 replicates kept: fewer than half)", false,
       "WARNING: Sudden expansion of the mismatch distribution of sample \"pop1\": its bootstrap kept 12 of 100 "
       "replicates (the others could not be simulated or refitted), fewer than half: its P-values and confidence "
       "bounds are N.A."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    Analysis s;
    FinishedBootstrap a(s.sample, s.www);
    set_up(a, 0);
    std::ostringstream plain;
    a.solve_least_square_rh(plain);  // the observed and model distributions, no bootstrap
    a.replicates = 100;
    a.observed_ssd = 0.305;
    int refits = 0;
    BootstrapModel model;
    model.restore = [] {};
    model.simulate = [](std::vector<double>&, std::vector<double>&, double& sites) {
      sites = 9;
      return 1;
    };
    model.refit = [&](std::span<const double>, std::span<const double>, int, double& ssd) {
      ++refits;
      ssd = refits / 100.0;
      return refits <= c.kept ? 1 : 0;
    };
    model.parameters = [] { return std::array<double, 3>{1.0, 2.0, 3.0}; };
    std::vector<double> x = a.observed.x, y = a.observed.y;
    const BootstrapRun run = run_mismatch_bootstrap(model, x, y, kMismatchClassLimit, 100,
                                                    a.observed_ssd, a.observed_raggedness, s.www.StopFlag);
    ASSERT_EQ(run.accepted, c.kept);
    const std::array<IntervalRow, 3> rows{IntervalRow{"Tau:", a.tau, &run.parameters[2]},
                                          IntervalRow{"Theta0:", a.theta0, &run.parameters[1]},
                                          IntervalRow{"Theta1:", a.theta1, &run.parameters[0]}};
    const BootstrapLayout layout{"\n---------------------\n", "mismatchDemogExp", "mismatchDemogExpCI",
                                 "\nConfidence region for the observed mismatch:\n\n"};
    std::ostringstream out;
    EXPECT_EQ(a.finish_bootstrap(out, run, layout, rows, 41, "", "Sudden expansion"), c.bounds);
    const std::string text = out.str();
    EXPECT_TRUE(contains(text, std::string("\n          P(Sim. Ssd >= Obs. Ssd): ") + c.p_ssd)) << text;
    EXPECT_TRUE(contains(text, std::string("\n        P(Sim. Rag. >= Obs. Rag.): ") + c.p_rag)) << text;
    EXPECT_TRUE(contains(text, "\nBased on " + std::to_string(c.kept) + " replicates\n"));
    const std::string bounds = c.bounds ? "           3.000           3.000" : "            N.A.            N.A.";
    EXPECT_TRUE(contains(text, "                      Tau:" + fixed("%16.3f", a.tau) + bounds + "           3.000\n"))
        << text;
    EXPECT_EQ(contains(text, "N.A."), !c.bounds);
    const auto v = a.summary_values();
    EXPECT_EQ(v[3 + ann_missmatch::P_SSD] == kNotComputed, !c.bounds);
    EXPECT_EQ(v[3 + ann_missmatch::TAU_Q975] == kNotComputed, !c.bounds);
    const std::vector<std::string> said = s.www.diagnostics().warning_lines("");
    if (c.warning) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], c.warning);
    } else {
      EXPECT_TRUE(said.empty());
    }
  }
}

// A replicate's raggedness and refit are taken over its own classes 0 .. K (K its largest
// difference), as the observed ones are over the observed sample's: a replicate whose
// pairs differ at more sites than the observed ones (here at most 1) keeps them. Each
// replicate's raggedness, worked by hand, lies just above one observed raggedness and just
// below the other.
TEST(SuddenExpansionAnalysis, BootstrapTakesEachReplicateOverItsOwnClasses) {
  struct Case {
    std::vector<double> shares;  // of the simulated pairs, classes 0, 1, ...
    int n;                       // K + 2
    double raggedness;
  } cases[] = {
      {{0.25, 0.25, 0.25, 0.25}, 5, 0.0625},  // only the fall after class 3
      {{0.5, 0.0, 0.5}, 4, 0.75},             // 0.25 down, 0.25 up, 0.25 the fall
      {{1.0}, 2, 1.0},
  };
  const int stop = 0;
  for (const Case& c : cases) {
    for (const double offset : {-1e-9, 1e-9}) {
      SCOPED_TRACE(c.n);
      std::vector<int> refit_n;
      BootstrapModel model;
      model.restore = [] {};
      model.simulate = [&](std::vector<double>& x, std::vector<double>& y, double& sites) {
        for (std::size_t i = 1; i < y.size(); ++i) {
          x[i] = static_cast<double>(i) - 1.0;
          y[i] = i <= c.shares.size() ? c.shares[i - 1] : 0.0;
        }
        sites = 3;
        return 1;
      };
      model.refit = [&](std::span<const double>, std::span<const double>, int n, double& ssd) {
        refit_n.push_back(n);
        ssd = 0.5;
        return 1;
      };
      model.parameters = [] { return std::array<double, 3>{1.0, 2.0, 3.0}; };
      std::vector<double> x(510, 0.0), y(510, 0.0);
      for (std::size_t i = 1; i < x.size(); ++i) x[i] = static_cast<double>(i) - 1.0;
      y[1] = 0.4;
      y[2] = 0.6;
      const BootstrapRun run =
          run_mismatch_bootstrap(model, x, y, kMismatchClassLimit, 2, 0.1, c.raggedness + offset, stop);
      EXPECT_EQ(refit_n, std::vector<int>(2, c.n));
      EXPECT_EQ(run.p_raggedness, offset < 0 ? 1.0 : 0.0) << offset;
    }
  }
}

TEST(SuddenExpansionAnalysis, SummaryValuesAndBatchFields) {
  Analysis s;
  ann_missmatch a(s.sample, s.www);
  a.tau = 1.5;
  a.theta0 = 0.25;
  a.theta1 = 12.0;
  for (int k = 0; k < ann_missmatch::RESULT_COUNT; ++k) a.results[static_cast<size_t>(k)] = 100 + k;
  auto v = a.summary_values();
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], 0.25);
  EXPECT_EQ(v[2], 12.0);
  // No bootstrap yet: only the SSD and the raggedness are results.
  for (int k = 0; k < ann_missmatch::RESULT_COUNT; ++k) {
    const bool fit_value = k == ann_missmatch::SSD || k == ann_missmatch::RAGGEDNESS;
    EXPECT_EQ(v[static_cast<size_t>(3 + k)], fit_value ? 100 + k : kNotComputed) << k;
  }
  a.bootstrapped = true;
  v = a.summary_values();
  for (int k = 0; k < ann_missmatch::RESULT_COUNT; ++k) EXPECT_EQ(v[static_cast<size_t>(3 + k)], 100 + k);
  EXPECT_EQ(a.batch_fields(), "0.25\t1.5\t12\t");
}

TEST(MismatchBootstrap, PercentilePositions) {
  struct Case { double q; int N; int index; };
  const Case cases[] = {{0.025, 100, 2}, {0.975, 100, 97}, {0.005, 1000, 5}, {0.995, 1000, 995},
                        {0.05, 1000, 50},  {0.95, 1000, 950}, {0.995, 1, 0},   {0.005, 1, 0},
                        {1.0, 10, 9}};
  for (const Case& c : cases) EXPECT_EQ(percentile_index(c.q, c.N), c.index) << c.q << " " << c.N;
  std::vector<double> v(100);
  for (int i = 0; i < 100; ++i) v[static_cast<size_t>(i)] = i;
  // Stored quantiles at int(cN - 1): 1, 4, 94, 96.
  const auto q = stored_quantiles(v);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[1], 4.0);
  EXPECT_EQ(q[2], 94.0);
  EXPECT_EQ(q[3], 96.0);
  const auto one = stored_quantiles(std::vector<double>{7.0});
  for (double value : one) EXPECT_EQ(value, 7.0);
  for (double value : stored_quantiles(std::vector<double>{})) EXPECT_EQ(value, 0.0);
}
