#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "stats/bnum_mat.h"
#include "stats/mean_sd_accumulator.h"

// Ewens-Watterson homozygosity test and Slatkin's exact test: the observed
// configuration of allele counts against random configurations of the same
// number of genes n and alleles k drawn from Ewens' sampling distribution.

// Size of one allele class of a configuration of n genes in k classes, for a
// uniform deviate u: the first j whose sum of B(n - j, k - 1) / j reaches u B(n, k),
// at most n - k + 1; 0 when the target is not positive or n < k.
int draw_ewens_class_size(const BnumMat& table, int k, int n, double u);

// Slatkin's statistic of a configuration: - sum over sizes i of a_i ln i, where
// a_i is the number of classes of size i (sizes outside 1..n are not counted).
double slatkin_statistic(std::span<const int> class_sizes, int n);

// Counts of simulated statistics at or below the observed ones.
struct EwensCounters {
  long f_at_most_observed = 0;
  long slatkin_at_most_observed = 0;
};

// One random configuration of n genes in k classes: draws k - 1 sizes (the last
// class takes the remaining genes), adds each size to the accumulator of its
// rank and counts F and (when `slatkin_on`) T against the observed values; F is
// compared through the sum of squared class sizes, so that ties count exactly.
// Returns its F.
double simulate_ewens_samples(const BnumMat& table, int k, int n,
                              long long observed_square_sum, double observed_t, bool slatkin_on,
                              std::vector<MeanSdAccumulator>& accumulators, EwensCounters& counters,
                              const std::function<double()>& uniform);

// What the Ewens-Watterson test needs of the sample, the settings and the output.
struct EwensTestInput {
  std::string project_path;
  std::string sample_name;
  double n = 0.0;                    // gene copies
  std::span<const double> values;    // the allele (haplotype) counts or frequencies
  int num_simulations = 0;           // NumIterationsNeutralityTests
  bool stop_requested = false;       // the settings' stop flag at entry
  bool real_haplotypes = false;      // InferHaplotypeDefinitionFromDistanceMatrix
  bool haplotypic = false;           // haplotypic sample (or known phase)
  int original_haplotypes = 0;       // number of original haplotypes of the sample
  bool slatkin_on = true;
  // Section texts in XML mode (empty: HTML mode).
  std::string xml_obs_open, xml_obs_close, xml_exp_open, xml_exp_close;
};

// Result members the test sets; none leaves a member as it was.
struct EwensTestResult {
  std::optional<double> list_sum_sq_freq;
  std::optional<double> slatkin_obs_stat;
  std::optional<double> ewens_mean_f;
  std::optional<double> ewens_p;
  std::optional<double> slatkin_p;
  bool beyond_limits = false;  // n or k beyond what the Stirling table takes: no test
};

// Runs both tests and writes their result text to `out` and their row to the
// "ewens.sum" stream `batch` (when not null). `tick` is called at every hundredth
// simulation (the first included) and returns true to stop the test silently.
EwensTestResult neutrality_tests(const EwensTestInput& in, BnumMat& table, int& table_ready,
                                 std::ostream& out, std::ostream* batch,
                                 const std::function<double()>& uniform,
                                 const std::function<bool()>& tick);

// "Observed haplotype frequencies" table of a value list.
void print_obs_hapl_freq(std::ostream& os, std::span<const double> values, int n,
                         const std::string& xml_open, const std::string& xml_close);

// "Expected haplotype frequencies" table of finished accumulators.
void print_exp_hapl_freq(std::ostream& os, std::span<const MeanSdAccumulator> accumulators,
                         const std::string& xml_open, const std::string& xml_close);

// Prefix of a batch summary row: the project path and the sample name, quoted,
// each followed by a tab.
std::string batch_row_prefix(const std::string& project_path, const std::string& sample_name);
