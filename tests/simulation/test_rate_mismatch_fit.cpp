/*
 * Checks the sudden-expansion fit for sites that mutate at unequal rates, from the inside out. A
 * distribution of mutation counts is passed through a table that turns mutations into differences,
 * the result is compared with observed classes by a sum of squares, and a search moves the
 * parameters to lower that sum. An identity table makes mutations and differences coincide, so
 * these steps can be held against the plain expansion formulas. The last tests run the whole
 * analysis on table files, which have to be in the temporary directory before the solve call reads
 * them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "input/settings.h"
#include "mismatch_test_support.h"
#include "rate_table_support.h"
#include "sim_test_support.h"
#include "simulation/ann_missmatch.h"
#include "simulation/mutation_state.h"
#include "simulation/rate_mismatch_fit.h"
#include "simulation/tree.h"
#include "support/run_binary.h"

namespace {

// Infinitely many sites: every mutation is one more difference.
h_table infinite_sites(int size) {
  // Rows are differences and columns are mutation counts. Only the diagonal is written, so the new
  // table has to start at zero for each column to remain a distribution.
  h_table t(size, size);
  for (int i = 0; i < size; ++i) t(i, i) = 1.0;
  return t;
}

bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(RateMismatchFit, MutationDistributionIsTheSuddenExpansionOne) {
  SuddenExpansionParams p{0.5, 10.0, 4.0};
  const std::vector<double> d = fill_mutation_distribution(p, 5e-6, nullptr);
  // P(17) is 9.7e-6, P(18) 3.3e-6: the distribution ends at 18.
  ASSERT_EQ(d.size(), 19u);
  // The classes cover both ends, the region of the peak and the last stored term, each against an
  // independent numerical integration.
  for (int k : {0, 1, 3, 4, 8, 15, 18}) {
    EXPECT_NEAR(d[static_cast<std::size_t>(k)], mmtest::sudden_expansion_by_integration(0.5, 10.0, 4.0, k), 1e-7) << k;
  }
  // The sum is about 1.7e-6 short of 1, the weight of the classes beyond 18: the cut tail is not
  // spread over the stored terms.
  EXPECT_NEAR(std::accumulate(d.begin(), d.end(), 0.0), 0.999998309656109, 1e-9);

  // theta0 above theta1: theta1 is raised to it, the equilibrium distribution.
  SuddenExpansionParams flat{2.0, 1.0, 3.0};
  // The parameters are corrected in place, so the caller reads the raised theta1 back. With equal
  // thetas tau no longer matters and class i has probability theta^i / (1 + theta)^(i+1).
  const std::vector<double> e = fill_mutation_distribution(flat, 5e-6, nullptr);
  EXPECT_EQ(flat.theta1, 2.0);
  EXPECT_NEAR(e[3], 8.0 / 81.0, 1e-15);  // 2^3 / 3^4
}

TEST(RateMismatchFit, MutationDistributionTakesItsTermsInPrefixes) {
  // The terms are the class-by-class formula's to the bit, taken from prefixes computed in
  // one pass each (a few weights per term, not one for every term of every class): a
  // distribution inside the first prefix, ones running over several, theta0 above theta1
  // (the formula then takes theta1 raised to theta0) and one that runs out of terms.
  struct Case { double theta0, theta1, tau; };
  const Case cases[] = {{0.5, 10.0, 4.0}, {0.01, 1e6, 15.0}, {1.0, 300.0, 60.0}, {2.0, 1.0, 3.0}, {1e5, 1e5, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta0 << " " << c.theta1 << " " << c.tau);
    SuddenExpansionParams p{c.theta0, c.theta1, c.tau};
    // The counter keeps running across calls, so only the difference around one call measures its
    // work.
    const std::int64_t before = expected_weights_computed();
    const std::vector<double> d = fill_mutation_distribution(p, 5e-6, nullptr);
    const std::int64_t weights = expected_weights_computed() - before;
    EXPECT_GE(weights, static_cast<std::int64_t>(d.size()));
    // The bound is linear in the number of terms. For the last case, with 1000 terms, it allows
    // 4016 weights, where k + 1 weights for each class k would add up to 500500.
    EXPECT_LE(weights, 4 * static_cast<std::int64_t>(d.size()) + 16);
    SuddenExpansionParams alone{c.theta0, c.theta1, c.tau};
    expected_freq_rh(alone, 0);
    // Compared without a tolerance: a prefix summed in another order could differ in the last bits
    // and would fail here.
    for (std::size_t k = 0; k < d.size(); ++k) EXPECT_EQ(d[k], expected_freq_rh(alone, static_cast<int>(k))) << k;
    EXPECT_EQ(p.theta0, alone.theta0);
    // Both routes must leave the same parameters behind; for the case 2, 1, 3 that means theta1
    // ends as 2 in each.
    EXPECT_EQ(p.theta1, alone.theta1);
  }
}

TEST(RateMismatchFit, AnOldExpansionKeepsTheBulkOfItsDistribution) {
  // Classes 0 and 1 lie below the precision, the peak near tau = 15: the
  // distribution goes on past them (values worked out from the closed form).
  SuddenExpansionParams p{0.01, 1e6, 15.0};
  const std::vector<double> d = fill_mutation_distribution(p, 5e-6, nullptr);
  // This term is already under the 5e-6 cutoff, so stopping at the first small term would return
  // one class and lose the peak.
  EXPECT_NEAR(d[0], 1.3028677356891505e-06, 1e-12);
  ASSERT_EQ(d.size(), 36u);
  EXPECT_NEAR(d[15], 0.10243408006988264, 1e-10);
  EXPECT_NEAR(std::accumulate(d.begin(), d.end(), 0.0), 0.9999969692235586, 1e-9);
}

TEST(RateMismatchFit, AFlatDistributionRunsOutOfTerms) {
  std::ostringstream summary;
  // With both thetas at 1e5 the terms start near 1e-5 and shrink by a factor of only about 0.99999
  // per class. They are still above 5e-6 after 1000 classes, so the length limit ends the
  // distribution, not the precision.
  SuddenExpansionParams p{1e5, 1e5, 1.0};
  const std::vector<double> d = fill_mutation_distribution(p, 5e-6, &summary);
  EXPECT_EQ(d.size(), 1000u);
  EXPECT_TRUE(mentions(summary.str(), "Watterson vector too small"));
}

TEST(RateMismatchFit, InfiniteSitesGiveTheSuddenExpansionModel) {
  SuddenExpansionParams p{0.5, 10.0, 4.0};
  const std::vector<double> d = fill_mutation_distribution(p, 5e-6, nullptr);
  const h_table table = infinite_sites(1000);
  // A row of the identity table picks out a single term of the sum over mutation counts, so exact
  // equality can be asked for.
  for (int i : {0, 2, 5, 18}) EXPECT_EQ(expected_freq_rates(d, table, i), d[static_cast<std::size_t>(i)]) << i;
  // The table has rows 0 to 999; a class past the last row gets frequency 0 instead of a read
  // outside the table.
  EXPECT_EQ(expected_freq_rates(d, table, 1000), 0.0);

  // Against the sum of squares of the infinite-sites fit.
  const mmtest::ClassArrays a = mmtest::class_arrays({0.05, 0.1, 0.2, 0.25, 0.2, 0.1, 0.06, 0.04});
  SuddenExpansionParams q = p;
  EXPECT_NEAR(ssd_rates(p, table, a.x, a.y, a.n, nullptr), ssd_rh(q, a.x, a.y, a.n), 1e-12);

  // A table smaller than the distribution or the classes.
  std::ostringstream summary;
  // The distribution has 19 classes, one more than this table holds. The 10.0 stands for failure
  // and cannot be mistaken for a fit, since the squared differences of two frequency distributions
  // add up to at most 2.
  EXPECT_EQ(ssd_rates(p, infinite_sites(18), a.x, a.y, a.n, &summary), 10.0);
  EXPECT_EQ(ssd_rates(p, infinite_sites(8), a.x, a.y, a.n, &summary), 10.0);
  EXPECT_TRUE(mentions(summary.str(), "The H matrices are not big enough  "));
}

TEST(RateMismatchFit, TheSearchFindsTheParametersOfAnExactDistribution) {
  SuddenExpansionParams truth{0.5, 10.0, 4.0};
  const h_table table = infinite_sites(1000);
  const std::vector<double> d = fill_mutation_distribution(truth, 5e-6, nullptr);
  // The observed classes are the model's own distribution, so the sum of squares is lowest,
  // practically 0, at the true parameters, and a search from elsewhere has a known goal.
  const mmtest::ClassArrays a = mmtest::class_arrays(d);
  SuddenExpansionParams p{1.0, 5.0, 3.0};
  std::ostringstream summary;
  // The estimates come back through p, while the returned struct carries the sum of squares, the
  // step count and the convergence flag.
  const LeastSquareFit fit = fit_least_square_rates(p, table, a.x, a.y, a.n, 2000, 0.001, &summary);
  EXPECT_EQ(fit.converged, 1);
  EXPECT_LT(fit.ssd, 1e-6);
  EXPECT_NEAR(p.tau, 4.0, 0.2);
  EXPECT_NEAR(p.theta1, 10.0, 1.0);
  EXPECT_TRUE(mentions(summary.str(), "ok! " + std::to_string(fit.iterations) + " steps done.\n"));

  // No step allowed: nothing moves and the search has not converged.
  SuddenExpansionParams still{1.0, 5.0, 3.0};
  std::ostringstream none;
  EXPECT_EQ(fit_least_square_rates(still, table, a.x, a.y, a.n, 0, 0.001, &none).converged, 0);
  EXPECT_EQ(still.tau, 3.0);
  EXPECT_EQ(none.str(), " no convergence after 0 steps\n");
}

namespace {

// Pairs of 10 genes (45) over classes 0..8.
const std::vector<long long> kCounts{2, 4, 6, 8, 9, 7, 5, 3, 1, 0};

// The sample keeps a pointer to the tree member, so the fixture must outlive the analysis, and a
// copy of it would still point at the first one's tree.
struct RateAnalysis {
  std::vector<long long> counts = kCounts;
  TTree tree;
  MismatchSample sample;
  settings www;
  zeltest::TempDir dir;
  RateAnalysis() {
    // Site hit counts are shared state, cleared here so that earlier tests leave nothing behind.
    clear_site_hit_counts();
    sample.counts = counts;
    sample.class_bound = 9;
    sample.largest_difference = 8;
    sample.sample_size = 10;
    sample.tree = &tree;
  }
  void write_occupancy(int sites) {
    h_table t;
    // For 30 sites this gives 31 rows, 0 to 30 sites hit, and 200 columns for 0 to 199 mutations.
    t.build_occupancy(sites, 200);
    ratetest::write_h_file(dir.path() / ("H" + std::to_string(sites) + ".txt"), t);
  }
};

}  // namespace

TEST(RateMismatchAnalysis, TwoRateModelWritesItsBlocksAndEstimates) {
  RateAnalysis s;
  s.write_occupancy(30);
  s.write_occupancy(20);
  ann_missmatch a(s.sample, s.www);
  a.init_parameters(0, 0, 0);
  a.rate_model.kind = 2;
  a.rate_model.m1 = 30;
  a.rate_model.m2 = 20;
  a.rate_model.m3 = 7;  // no third class in this model
  a.rate_model.r = 2.0;
  a.rate_model.h_file_directory = s.dir.path().string() + "/";
  std::ostringstream out;
  EXPECT_EQ(a.solve_least_square_rates(out, 0), 0);
  // The two-rate model resets the unused third class, which is why the expected text below prints
  // m3 as 0.
  EXPECT_EQ(a.rate_model.m3, 0);

  // The table the analysis fitted on, for the expected values.
  h_table h30, h20, table;
  h30.build_occupancy(30, 200);
  h20.build_occupancy(20, 200);
  // The total must equal the two class sizes, 30 + 20 = 50.
  ASSERT_TRUE(BinProb(50, 30, 20, 2.0, h30, h20, table));
  // These are the values the analysis starts from after init_parameters, so the first printed
  // block is checked against them.
  SuddenExpansionParams start{1.0, 5.0, 3.0};
  SuddenExpansionParams fitted{a.theta0, a.theta1, a.tau};
  const mmtest::ClassArrays y = mmtest::class_arrays({2 / 45.0, 4 / 45.0, 6 / 45.0, 8 / 45.0, 9 / 45.0, 7 / 45.0,
                                                      5 / 45.0, 3 / 45.0, 1 / 45.0, 0.0});
  const int n = 20;  // classes 0 .. 8 and one empty class, widened by 10
  std::ostringstream block;
  auto write_block = [&](const SuddenExpansionParams& p, double ssd) {
    // The mutation rate follows from theta1 = 2 N mu: the starting theta1 of 5 gives 5 / 2 /
    // 4000000 = 6.25e-7.
    block << "\t m1:\t30\n\t m2:\t20\n\t m3:\t0\n\t r:\t2\n\t alpha:\t-1\n\t Transition rate:\t0.33\n\t mu:\t"
          << p.theta1 / 2 / 4000000 << "\n\t n:\t10\n\t N:\t4000000\n\t Tau:\t" << p.tau << "\n\t Theta0:\t"
          << p.theta0 << "\n\t Theta1:\t" << p.theta1 << "\n\t SSd:\t" << ssd << "\n\n";
  };
  block << "We used the 2-rate model\nInitial parameter values:\n";
  write_block(start, ssd_rates(start, table, y.x, y.y, n, nullptr));
  block << "After estimation:\n";
  write_block(fitted, a.observed_ssd);
  block << "Estimated parameters:\n\tTau=\t" << a.tau << "\tTheta0=\t" << a.theta0 << "\tTheta1=\t" << a.theta1
        << "\n\n";
  EXPECT_EQ(out.str(), block.str());
  // The expected text above borrows observed_ssd from the analysis itself, so the value is
  // computed again here from the fitted parameters.
  EXPECT_NEAR(a.observed_ssd, ssd_rates(fitted, table, y.x, y.y, n, nullptr), 1e-15);
  EXPECT_LT(a.observed_ssd, 0.01);
  const std::vector<double> d = fill_mutation_distribution(fitted, 5e-6, nullptr);
  // The expected array counts from 1: entry i holds class i - 1, so entry 1 is the frequency of no
  // difference.
  for (int i = 1; i <= n; ++i) EXPECT_EQ(a.expected[static_cast<std::size_t>(i)], expected_freq_rates(d, table, i - 1));
}

TEST(RateMismatchAnalysis, MissingTablesEndTheAnalysisWithoutOutput) {
  simtest::LogCapture log;
  RateAnalysis s;
  s.write_occupancy(30);
  struct Case {
    int kind;
    const char* line;
  };
  // Only the table for 30 sites exists, so kinds 3 and 4 get past the first class and stop at the
  // second. Kind 5 asks for the gamma file instead, and kind 7 matches no model.
  for (const Case& c : {Case{3, "Hn input data file not found for n=20"},
                        Case{4, "Hn input data file not found for n=20"},
                        Case{5, "Hn input data file not found for gamma.txt"}, Case{7, "Rate model 7 unknown"}}) {
    ann_missmatch a(s.sample, s.www);
    a.init_parameters(0, 0, 0);
    a.rate_model.kind = c.kind;
    a.rate_model.m1 = 30;
    a.rate_model.m2 = 20;
    a.rate_model.m3 = 30;
    a.rate_model.gamma_h_file = "gamma.txt";
    a.rate_model.h_file_directory = s.dir.path().string() + "/";
    std::ostringstream out;
    // The return value is 0 here just as after a successful fit; the empty output and the log line
    // are what tell the two apart.
    EXPECT_EQ(a.solve_least_square_rates(out, 0), 0);
    EXPECT_EQ(out.str(), "") << c.kind;
    EXPECT_TRUE(mentions(log.text(), c.line)) << c.kind;
  }
}
