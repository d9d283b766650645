#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "simulation/mismatch_observed.h"
#include "simulation/mismatch_report.h"
#include "simulation/rate_mismatch_fit.h"
#include "simulation/sudden_expansion_fit.h"

class settings;
class TTree;

// A value of the summary tables that was not computed (shown "N.A.").
inline constexpr double kNotComputed = -1.0;

// What the mismatch expansion analyses read of a sample.
struct MismatchSample {
  std::span<const long long> counts;  // pairs per number of differences, classes 0 .. 2L
  int class_bound = 0;          // last class whose expected frequency exceeds 1e-5
  int largest_difference = 0;   // L, in whole differences
  std::int64_t sample_size = 0;  // gene copies
  int sites = 0;                // sites its pairs are compared over
  TTree* tree = nullptr;        // the sample's genealogy simulator, for the bootstrap
};

// Sudden (demographic) expansion analysis of one sample's mismatch distribution:
// the least-squares fit of tau, theta0 and theta1, the raggedness index, and
// either the parametric bootstrap (when replicates are asked for) or the table
// of observed and model frequencies. One object per analysis call.
class ann_missmatch {
 public:
  ann_missmatch(const MismatchSample& sample, settings& www);
  ann_missmatch(const ann_missmatch&) = delete;
  ann_missmatch& operator=(const ann_missmatch&) = delete;

  // Result block positions.
  enum Result : int {
    SSD, P_SSD, RAGGEDNESS, P_RAGGEDNESS,
    TAU_Q025, TAU_Q05, TAU_Q95, TAU_Q975,
    THETA0_Q025, THETA0_Q05, THETA0_Q95, THETA0_Q975,
    THETA1_Q025, THETA1_Q05, THETA1_Q95, THETA1_Q975,
    RESULT_COUNT
  };

  // Parameter values, and the search limits (2000 steps, epsilon 0.001).
  void init_parameters(double theta0_value, double theta1_value, double tau_value);

  // The analysis; its text goes to `out`, the result file. Returns the failure flag.
  int solve_least_square_rh(std::ostream& out);

  // The same fit with rates varying among sites (rate_model): its table from
  // the H files, the initial and estimated parameter blocks and the estimates
  // on `out`, then the bootstrap when `replicate_count` is not 0. Nothing is
  // written when a table cannot be built. Returns the failure flag.
  int solve_least_square_rates(std::ostream& out, int replicate_count);
  // "Estimated parameters:" with tau, theta0 and theta1, and the model's
  // expected frequencies of the observed classes into `expected`.
  void print_rate_estimates(std::ostream& out, const h_table& table);

  // tau, theta0, theta1 and the result block: the sample's values of the fit; P
  // values and quantiles are kNotComputed unless a bootstrap kept at least half its
  // replicates.
  std::array<double, 3 + RESULT_COUNT> summary_values() const;
  // "theta0\ttau\ttheta1\t" in default notation: the fit's part of a mismatch.sum row.
  std::string batch_fields() const;

  // Set by the caller before the analysis.
  std::string name;                     // sample name
  int replicates = 0;                   // bootstrap replicates (NumBootExpDem); after a bootstrap, those kept
  double alpha = 0.0;                   // level of the intervals; 0.1 after a bootstrap
  double transition_share = 0.33;       // of simulated sequences
  int observed_polymorphic_sites = 0;   // the sample's
  int max_steps = 2000;                 // of the least-squares search
  double epsilon = 0.001;               // its convergence threshold

  // Fitted parameters.
  double theta0 = 0.0;
  double theta1 = 0.0;
  double tau = 0.0;

  // Results: observed SSD and raggedness, and the bootstrap's P values and quantiles.
  std::array<double, RESULT_COUNT> results{};
  double observed_ssd = 0.0;
  double observed_raggedness = 0.0;
  double p_ssd = 0.0;
  int failure = 0;          // 1 after an allocation failure
  int no_convergence = 0;   // 1 when the fit to the observed data did not converge
  int failed_replicates = 0;  // bootstrap attempts drawn again
  bool bootstrapped = false;  // a bootstrap kept at least half its replicates: its P values and quantiles hold
  RateModel rate_model;       // of solve_least_square_rates

  // Observed distribution (relative frequencies) and the model's, by index
  // 1 .. n for classes 0 .. n - 1, as the last analysis left them.
  ObservedMismatch observed;
  std::vector<double> expected;

 protected:
  // Observed relative frequencies in `observed` and the expected array; false
  // (logged, failure flag set) when they cannot be allocated.
  bool prepare_arrays();
  // Model frequencies of classes 0 .. n - 1 at indices 1 .. n.
  template <class Freq>
  void fill_expected(Freq freq) {
    for (int i = 1; i <= observed.n; ++i)
      expected[static_cast<std::size_t>(i)] = freq(static_cast<int>(observed.x[static_cast<std::size_t>(i)]));
  }
  // The table of observed and model frequencies.
  void write_plain_table(std::ostream& out, int dashes, const char* header) const;
  // Whether the bootstrap may run: each replicate simulates a genealogy of all the
  // sample's gene copies, whose time and memory grow with them, so from
  // simulated_copies_limit on (the bound of the neutrality tests' simulations) it is not
  // run. Then the result text and a WARNING say so, naming the size, and the plain table
  // follows: no P-values and no confidence intervals.
  bool bootstrap_within_bound(std::ostream& out, int dashes, const char* header, const char* analysis);
  // After a bootstrap run: nothing when it was stopped; a warning when it kept fewer
  // replicates than asked for; a line saying so and the plain table (and a log line)
  // when it kept no replicate; else its text, with P values, replicate count and alpha
  // stored. True when the run's quantiles are to be stored: it kept at least half the
  // replicates.
  bool finish_bootstrap(std::ostream& out, const BootstrapRun& run, const BootstrapLayout& layout,
                        const std::array<IntervalRow, 3>& rows, int dashes, const char* header,
                        const char* analysis);

  const MismatchSample& sample_;
  settings& www_;
  int class_limit_ = kMismatchClassLimit;

 private:
  void make_bootstrap(std::ostream& out);
};
