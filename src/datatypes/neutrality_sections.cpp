/*
 * Runs the neutrality tests shared by the data types: Tajima's D, Ewens-Watterson, Chakraborty and
 * Fu's Fs. A NeutralityFlavour supplies the texts and small differences of a data type, and
 * NeutralitySteps computes the observed values for Tajima and Fu, whose P-values then come from
 * samples simulated under neutrality at the observed theta. Results go to the result file, to
 * optional batch rows and into fields of the sample. A section returns false only when a stop was
 * asked for; a refused or skipped test returns true. Once a section has started a batch row, its
 * refusals must still finish that row.
 */
#include "datatypes/neutrality_sections.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <iomanip>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/restore_on_exit.h"
#include "datatypes/dna_simulated_diversity.h"
#include "datatypes/neutrality_simulation.h"
#include "input/batch_row_project.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"
#include "output/sum_stats.h"
#include "stats/bnum_mat.h"
#include "stats/chakraborty.h"
#include "stats/fu_fs.h"
#include "stats/gene_diversity.h"
#include "stats/pop_genetics.h"
#include "stats/tajima_d.h"
#include "stats/theta_estimators.h"

namespace {
// Shared by the DNA, RFLP and microsatellite flavours; the standard flavour has its own wording.
const char* const kNoBnbFile = "\t\tFile 500k100.bnb not found... skipping task !\n";
}  // namespace

// The values are matched to the fields by position, so a field added to NeutralityFlavour needs
// its value at the same place in all four tables. The 2 is the least number of replicates for
// which Tajima's batch row gets its simulation cells: with one replicate they are left off.
const NeutralityFlavour dna_neutrality{kNucleotideModel,
                                      "\n\t\tComputing Tajima's D ...\n",
                                      true,
                                      2,
                                      nullptr,
                                      "Ewens-Watterson tests cannot be computed \n",
                                      kNoBnbFile,
                                      true,
                                      "\t\tFile not found... skipping task !\n",
                                      nullptr,
                                      true,
                                      false,
                                      false,
                                      nullptr,
                                      "PopulDNA::test_methods()"};

// Differs from DNA in the binary mutation model and in writing the simulation cells from one
// replicate on. It also names locations for the simulated standard deviations, so a variance that
// is not positive is reported, where DNA passes null and stays silent.
const NeutralityFlavour rflp_neutrality{kBinaryModel,
                                       "\tComputing Tajima's D ...\n",
                                       false,
                                       1,
                                       "PopulRFLP::test_methods#Tajima's test()",
                                       "Ewens-Watterson test cannot be computed \n",
                                       kNoBnbFile,
                                       true,
                                       "\t\t\tFile not found... skipping task !\n",
                                       nullptr,
                                       false,
                                       true,
                                       true,
                                       "PopulRFLP::test_methods#Fu's test()",
                                       "PopulRFLP::test_methods()"};

// The Chakraborty notice is set, so chakraborty_section writes it with an N.A. row and returns
// before it looks at the phase or the table.
const NeutralityFlavour microsat_neutrality{kNucleotideModel,
                                           "",
                                           false,
                                           0,
                                           nullptr,
                                           "Ewens-Watterson test cannot be computed \n",
                                           kNoBnbFile,
                                           true,
                                           "\t\t\tFile not found... skipping task !\n",
                                           "\n\n Chakraborty's test is not possible for Microsatellite data\n\n",
                                           false,
                                           false,
                                           false,
                                           nullptr,
                                           "PopulMicrosat::test_methods(settings& www)"};

// Here the notice is null, so Chakraborty's test does run, with this flavour's own texts for a
// missing table.
const NeutralityFlavour standard_neutrality{kNucleotideModel,
                                           "",
                                           false,
                                           0,
                                           nullptr,
                                           "Ewens-Watterson test cannot be computed \n",
                                           "\t\t\tFile *.bnb not found... skipping task !\n",
                                           false,
                                           "\tFile not found... skipping task !\n",
                                           nullptr,
                                           false,
                                           false,
                                           false,
                                           nullptr,
                                           "PopulStandard::test_methods(settings& www)"};

namespace {

// The chakra.sum row of a sample the test does not run on (values N.A.).
void write_chakraborty_na_row(const settings& www, const PopGenetics& sample) {
  // The switch and the open stream are both required, since the stream is dereferenced in the next
  // statement.
  BatchSummaryStreams& batch = www.batch();
  if (batch.switches.chakraborty && batch.chakra)
    write_chakraborty_untested_row(*batch.chakra, batch_row_project(www), std::string(sample.name.view()));
}

// Log and result lines of a neutrality test skipped because the sample holds a
// single haplotype; `test` names it.
void write_single_haplotype_warning(std::ostream& out, const char* test) {
  *log_stream << "\t\tWarning: " << test << " of selective neutrality cannot be performed \n"
              << "\t\twhen there is a single haplotype in the sample. Skipping task...\n"
              << std::endl;
  out << "Warning: " << test << " of selective neutrality cannot be performed \n"
      << "when there is a single haplotype in the sample. Skipping task...\n"
      << std::endl;
}

// Haplotype counts in descending order; among equal counts the earlier stays first.
std::vector<double> descending_counts(std::span<const double> counts) {
  std::vector<double> sorted;
  // Space for all the counts is taken at once, so the insertions below move elements but do not
  // allocate again.
  sorted.reserve(counts.size() + 1);
  // Counts 2, 5, 2, 7 become 7, 5, 2, 2. Searching for the upper bound puts a count behind those
  // equal to it, which keeps their order.
  for (double c : counts) sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), c, std::greater<>()), c);
  return sorted;
}

// The haplotype counts of the tests: the sample's own list, the one that K and H count
// (with InferHaplotypeDefinitionFromDistanceMatrix, the list as merged before the runs).
// In decreasing order; none when they do not fit in memory (reported from `location`).
std::vector<double> test_counts(const PopGenetics& sample, const char* location) {
  try {
    return descending_counts(sample.list_counts());
  } catch (const std::bad_alloc&) {
    // Lack of memory is reported and turned into an empty list; it does not leave the section as
    // an exception.
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return {};
  }
}

// Standard deviation of a simulated statistic over N replicates: 0 for fewer than two,
// and for a variance that is not positive, which is reported from `location` when one
// is given.
double simulated_sd(const Moments& m, long N, const char* location) {
  // One replicate has no spread to estimate, so N = 1 gives 0 before the moments are consulted,
  // and nothing is reported for it.
  if (N < 2) return 0.0;
  // The report depends on a location being given, but the value returned does not: a null location
  // only makes the same case silent.
  if (location && m.variance(N) <= 0.0)
    message_log.report(WARNING, location, MessageCode::attempt_compute_negative_sqrt);
  return m.sd(N);
}

// Tajima's P-value is simulated for samples of fewer than simulated_copies_limit only.
std::string tajima_limit_text() {
  return "its simulation takes fewer than " + std::to_string(simulated_copies_limit) + " gene copies";
}

// What standard error says where a test of Ewens' sampling formula did not run on a
// sample of `n` gene copies in `k` alleles, beyond what the Stirling table takes.
std::string beyond_limits_text(const char* test, const PopGenetics& sample, double n, long k) {
  // The number of copies is cast because to_string of a double would add six decimals: 5000 copies
  // would read 5000.000000.
  return std::string(test) + " of sample \"" + sample.name.str() + "\" is not computed (N.A.): " +
         neutrality_limits_text + "; the sample has " + std::to_string(static_cast<long long>(n)) + " gene copies and " +
         std::to_string(k) + (k == 1 ? " allele" : " alleles");
}

void warn_beyond_limits(const settings& www, const char* test, const PopGenetics& sample, double n, long k) {
  www.diagnostics().warn_user(beyond_limits_text(test, sample, n, k));
}

// The end of Tajima's or Fu's section where the sample is beyond a bound of the test:
// the result's line `notice`, the batch row's simulation columns N.A. where `row_cells`
// asks for them, and the WARNING `warning` on standard error.
void refuse_beyond_bound(settings& www, std::ostream& out, BatchFile* row, bool row_cells, const std::string& notice,
                         const std::string& warning, std::clock_t start) {
  // The notice is flushed before the warning goes to standard error, so the result file already
  // holds the explanation when the user sees the warning.
  out << notice << std::flush;
  // Three cells, matching those of a simulated row: the P-value, the share of statistics at or
  // below 0, and the number of replicates, here 0.
  if (row && row_cells) *row << "\tN.A.\tN.A.\t0";
  if (row) *row << "\n";
  www.diagnostics().warn_user(warning);
  log_done(start);
}

// Fs of a simulated sample; a fresh sample's Fs is 0 until a value is computed for it.
double simulated_fs(double theta, int k, double n, bool report) {
  // A replicate without a value counts as Fs = 0. It is therefore always among the non-positive
  // ones, and among those at or below the observed Fs whenever that is 0 or more: an observed 1.5
  // counts it, an observed -2 does not.
  return ::fu_fs(stirling_table, stirling_table_ready, theta, k, n, report).fs.value_or(0.0);
}

}  // namespace

// Computes the observed D through steps.tajima_observed, writes the start of the batch row, then
// compares D with that of NumSimulFuTest simulated samples. Three cases end the test early with
// true: unknown phase, no observed values, and a D or a sample size for which no P-value is
// simulated.
bool tajima_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour,
                    const NeutralitySteps& steps) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Tajima's test cannot be computed \n");
    return true;
  }
  write_section_banner(out, "== Tajima's test of selective neutrality : (", sample.name, 42);
  write_reference(out, my_string("Tajima_1989"), 0);
  write_reference(out, my_string("Tajima_1993"), 2);
  if (status_and_stop(www, "Testing neutrality: Computing Tajima's D ...")) return false;
  const std::clock_t start = std::clock();
  *log_stream << flavour.tajima_log;
  // The lambda is called on the spot so that `keep` lives just as long as the step: the sample's
  // own pi is back before the lines below run, and the test's pi survives only in the returned
  // value.
  const std::optional<TajimaObserved> observed = [&] {
    // Tajima's pi (indels left out) is the test's own: the sample keeps the pi of its
    // molecular diversity, which the summary gives whichever tests run.
    const RestoreOnExit keep(sample.mean_pairwise_diff, sample.mean_pairwise_diff_sd);
    return steps.tajima_observed(call);
  }();
  if (!observed) {
    log_done(start);
    return true;
  }
  sample.tajima_pi = observed->pi;
  const std::int64_t n = observed->n;
  const double theta_obs = *sample.calc_theta_S(n, observed->S);
  BatchSummaryStreams& batch = www.batch();
  BatchFile* row = batch.switches.tajima ? batch.tajima.get() : nullptr;
  // The row is started here without its line break. The branches below that return true each have
  // to end it, or the next sample would continue on the same line.
  if (row) {
    *row << batch_prefix(www, sample.name) << n << "\t" << observed->S << "\t" << std::fixed << std::setprecision(6)
         << theta_obs << "\t" << observed->pi << "\t";
    if (std::isnan(observed->d))
      *row << "N.A.";
    else
      *row << observed->d;
    *row << "\t" << sample.tajima_d_p;
  }

  // The number of replicates set for Fu's test also serves Tajima's.
  const long N = www.NumSimulFuTest;
  if (std::isnan(observed->d)) {
    // Every replicate's D would be the same 0/0: there is nothing to compare with.
    out << "\nP(D simul &lt; D obs) is not computed (N.A.): D takes at least " << tajima_min_copies
        << " gene copies\n\n";
    // N > 0 is tested as well because tajima_columns_from may be 0: without replicates the row has
    // no simulation cells, just as on the normal path below.
    if (row && N > 0 && N >= flavour.tajima_columns_from) *row << "\tN.A.\tN.A.\t0";
    if (row) *row << "\n";
    log_done(start);
    return true;
  }
  // With N = 0 nothing is simulated, so a large sample is not refused and only its observed values
  // are written.
  if (N > 0 && n >= simulated_copies_limit) {
    // Each replicate simulates a genealogy of all n copies: time and memory grow with n,
    // as Fu's test, which stops at the same size, does not let them.
    refuse_beyond_bound(www, out, row, N >= flavour.tajima_columns_from,
                        std::string("\nP(D simul &lt; D obs) is not computed (N.A.): ") + tajima_limit_text() + "\n\n",
                        "Tajima's test of sample \"" + sample.name.str() + "\": its P-value is not computed (N.A.): " +
                            tajima_limit_text() + "; the sample has " + std::to_string(n) + " gene copies",
                        start);
    return true;
  }
  // Only a sample that is simulated sizes a genealogy: past the bound its size need not
  // even be an int.
  if (N > 0) sample.tree.set_sample_size(static_cast<int>(n));
  // The null samples are drawn at the theta estimated from the observed segregating sites, so the
  // settings can be made once, before the loop.
  const MutationSettings m = neutral_mutations(theta_obs, sample.num_usable_loci, flavour.mutation_model, 0.0);
  long below = 0;
  long non_positive = 0;
  Moments d_sim;
  Moments theta_sim;
  SimulationWork work;
  for (long i = 1; i <= N; ++i) {
    // Some flavours look at the stop flag before each replicate, in addition to the progress check
    // at the end of the loop.
    if (flavour.stop_before_each_tajima_replicate && www.StopFlag) return false;
    sample.simulate_neutral_sample(m);
    const SimulatedDiversity div = simulated_diversity(sample.tree, sample.sample_size, work);
    const double d = ::calc_tajima_D_simulated(n, div.mean_pairwise_differences, div.segregating_sites).d;
    // Adding the comparison counts a tie as below. With an observed D of -1.2 and simulated values
    // of -1.5, -1.2 and 0.3, both counters end at 2, and the P-value is 2/3.
    below += d <= observed->d;
    non_positive += d <= 0.0;
    d_sim.add(d);
    theta_sim.add(::calc_theta_S(n, div.segregating_sites).theta);
    // A stop leaves without a P-value: the replicates done so far are not turned into a result.
    if (simulation_progress_point(i, www)) return false;
  }
  reset_mutation_counters(sample.tree);
  // With no replicates there is nothing to divide by, so tajima_d_p is left as it was and the
  // summary is not written.
  if (N > 0) {
    sample.tajima_d_p = static_cast<double>(below) / static_cast<double>(N);
    const double theta_sd = simulated_sd(theta_sim, N, flavour.tajima_sd_location);
    const double d_sd = simulated_sd(d_sim, N, flavour.tajima_sd_location);
    // The result file shows the simulation for any N above 0, but the batch cells appear only from
    // the flavour's threshold on: with a threshold of 2 and N = 1 the row goes without them.
    if (row && N >= flavour.tajima_columns_from)
      *row << "\t" << sample.tajima_d_p << "\t" << static_cast<double>(non_positive) / static_cast<double>(N) << "\t"
           << N;
    out << std::fixed << std::setprecision(5) << "\nNo. of simulations                    : " << std::setw(8) << N
        << "\nObs. Theta(S)                         : " << std::setw(8) << theta_obs
        << "\nMean Theta(S)                         : " << std::setw(8) << theta_sim.mean(N)
        << "\nS.D. Theta(S)                         : " << std::setw(8) << theta_sd
        << "\nMean D                                : " << std::setw(8) << d_sim.mean(N)
        << "\nS.D. D                                : " << std::setw(8) << d_sd
        << "\n\nP(D simul &lt; D obs)                    : " << std::setw(8) << sample.tajima_d_p << "\n\n";
  }
  if (row) *row << "\n";
  log_done(start);
  return true;
}

// Tests the sample's own haplotype counts through neutrality_tests, which needs the table from
// compute_BMat. Unknown phase, a single haplotype and a missing table each end the section with
// true and without a test.
bool ewens_watterson_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, flavour.ewens_refusal);
    return true;
  }
  write_section_banner(out, "== Ewens-Watterson tests of selective neutrality : (", sample.name, 50);
  write_reference(out, my_string("Ewens_1972"), 0);
  write_reference_line(out, "Watterson_1975");
  write_reference_line(out, "Watterson_1978");
  write_reference_line(out, "Slatkin_1994");
  write_reference(out, my_string("Slatkin_1996"), 2);
  // status_and_stop stands first in the condition so that it is called whatever the flavour. Where
  // ewens_stop_test is false, a stop asked for at this point does not end the section.
  if (status_and_stop(www, "Testing neutrality: Ewens-Watterson tests ...") && flavour.ewens_stop_test) return false;

  const bool single = sample.num_entries < 2;
  if (single) write_single_haplotype_warning(out, "Ewens-Watterson's test");
  *log_stream << "\t\tComputing BMat ..." << "\n";
  std::clock_t start = std::clock();
  // The table is asked for even with a single haplotype. Its result is looked at only after the
  // return for that case, so a single haplotype does not also get the line about a missing table.
  const int table = PopGenetics::compute_BMat();
  if (single) return true;
  if (!table) {
    *log_stream << flavour.ewens_no_table;
    return true;
  }
  log_done(start, "\t\t");
  start = std::clock();
  *log_stream << "\tTesting neutrality (Ewens-Watterson )..." << "\n";

  const std::vector<double> counts = test_counts(sample, flavour.location);
  sample.neutrality_tests(www, out, counts);
  // The flag is read after neutrality_tests has run on this sample. The warning gives the number
  // of counts tested as the number of alleles.
  if (sample.ewens_beyond_limits)
    warn_beyond_limits(www, "Ewens-Watterson test", sample, sample.sample_size, static_cast<long>(counts.size()));
  log_done(start);
  return true;
}

// Runs Chakraborty's test, or writes why it does not run. Refusals made here (the flavour's
// notice, unknown phase, no table, a single haplotype where the flavour checks for it) also write
// an N.A. row, so the sample still appears in the batch file. A stop returns false without such a
// row.
bool chakraborty_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // A lambda because two paths need the banner at different points: the flavour's notice goes
  // under it, while the refusal for unknown phase is written without it.
  auto write_banner = [&] {
    write_section_banner(out, "== Chakraborty's test of selective neutrality : (", sample.name, 47);
    write_labelled_reference(out, my_string("Chakraborty_1990"));
  };
  if (flavour.chakraborty_notice) {
    write_banner();
    out << flavour.chakraborty_notice << std::endl;
    write_chakraborty_na_row(www, sample);
    return true;
  }
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Chakraborty's test cannot be computed \n");
    write_chakraborty_na_row(www, sample);
    return true;
  }
  write_banner();
  if (status_and_stop(www, "Testing neutrality: Chakraborty's test ...")) return false;

  if (!compute_bmat_logged("\t\t", flavour.chakraborty_no_table)) {
    write_chakraborty_na_row(www, sample);
    return true;
  }
  const std::clock_t start = std::clock();
  *log_stream << "\tPerforming Chakraborty's neutrality and amalgamation test ..." << "\n";

  // Used only in the warning at the end. It starts as the number of list entries and is replaced
  // below when the test is given a separate list of counts.
  long k = sample.num_entries;
  if (!www.InferHaplotypeDefinitionFromDistanceMatrix) {
    sample.chakraborty_test(www, out);
  } else if (flavour.chakraborty_single_warning && sample.num_entries < 2) {
    write_single_haplotype_warning(out, "Chakraborty's test");
    write_chakraborty_na_row(www, sample);
  } else {
    const std::vector<double> counts = test_counts(sample, flavour.location);
    // Taken from the list that is tested, so the warning names the number of alleles the test saw,
    // which is 0 if the list could not be allocated.
    k = static_cast<long>(counts.size());
    sample.chakraborty_test_real_hapl(www, out, counts);
  }
  // Read only after the branches above, since it reports on the test that may just have run.
  if (sample.chakraborty_beyond_limits) warn_beyond_limits(www, "Chakraborty's test", sample, sample.sample_size, k);
  log_done(start);
  return true;
}

namespace {

// Whether Fs is written in the notation of the summary line: an unbounded Fs (the
// largest float) is, not in 39 digits.
bool fs_unbounded(double fs) { return !std::isfinite(fs) || std::fabs(fs) >= infinite_theta; }

// The observed values of Fu's test of a sample of `n` gene copies and `k` alleles.
void write_fu_observed(std::ostream& out, PopGenetics& sample, int k, double n, double theta_obs, bool merged) {
  // The value comes from the sample, so fu_section has to store Fs, or not a number when it is
  // beyond the limits, before calling this.
  const double fs_obs = sample.fu_fs;
  if (!merged) {
    out << "Original No. of alleles(k)   :" << std::setw(12) << k << "\n";
  } else {
    // With merging, both numbers are shown: the haplotypes as read, and the k that the test uses.
    out << "Original No. of alleles      :" << std::setw(12) << sample.num_read_hapl << "\n"
        << "Actual No. of # alleles  (k) :" << std::setw(12) << k << "\n";
  }
  out << "Theta(Pi)                    :" << Fixed{theta_obs, 12, 5} << "\n"
      << "Exp. No. of alleles          :";
  // The expected number of alleles is taken at the same theta as Fs, for comparison with k; the
  // number of copies is passed as a whole number.
  out << Fixed{sample.calc_exp_no_alleles(theta_obs, static_cast<std::int64_t>(n)), 12, 5};
  out << "\n"
      << "Fs                           :";
  // Not a number is not finite, so an Fs beyond the limits also takes this branch and is not
  // written as a fixed-width number.
  if (fs_unbounded(fs_obs))
    out << std::setw(12) << format_sum_stat(fs_obs) << "\n";
  else
    out << Fixed{fs_obs, 12, 5} << "\n";
}

// The sample's row of the batch file of Fu's test, up to the observed Fs, where the
// switches ask for it; null where they do not.
BatchFile* start_fu_row(settings& www, const PopGenetics& sample, double n, double theta_obs) {
  BatchSummaryStreams& batch = www.batch();
  BatchFile* row = batch.switches.fu_fs ? batch.fu_fs.get() : nullptr;
  // Null covers both a switch that is off and a stream that is not open; callers test only the
  // pointer.
  if (!row) return nullptr;
  const double fs_obs = sample.fu_fs;
  *row << batch_prefix(www, sample.name) << static_cast<long>(n) << "\t" << sample.num_entries << "\t" << std::fixed
       << std::setprecision(6) << theta_obs << "\t";
  if (fs_unbounded(fs_obs))
    *row << format_sum_stat(fs_obs);
  else
    *row << fs_obs;
  // The row is handed back without its line break. Either simulate_fu_null or refuse_beyond_bound
  // adds the remaining cells and ends it.
  return row;
}

// The P-value of the observed Fs among NumSimulFuTest samples simulated under
// neutrality at `theta_obs`, with the simulated means and S.D.s, in the result file and
// the row. False when a stop was asked for.
bool simulate_fu_null(PopGenetics& sample, settings& www, std::ostream& out, const NeutralityFlavour& flavour,
                      double n, double theta_obs, BatchFile* row) {
  const double fs_obs = sample.fu_fs;
  const long N = www.NumSimulFuTest;
  // The cast to int relies on fu_section having already turned away samples beyond the limits of
  // Ewens' formula.
  if (N > 0) sample.tree.set_sample_size(static_cast<int>(n));
  const MutationSettings m = neutral_mutations(theta_obs, sample.num_usable_loci, flavour.mutation_model, 0.0);
  long below = 0;
  long non_positive = 0;
  Moments theta_sim;
  Moments k_sim;
  SimulationWork work;
  for (long i = 1; i <= N; ++i) {
    sample.simulate_neutral_sample(m);
    const SimulatedDiversity div = simulated_diversity(sample.tree, n, work);
    // Each replicate is treated like the observed sample: its theta comes from its own pairwise
    // differences, and Fs from that theta and its own number of haplotypes. Using theta_obs here
    // would compare values of a different kind.
    const double theta = ::calc_theta_pi(n, div.mean_pairwise_differences).theta;
    const double fs = simulated_fs(theta, div.num_haplotypes, n, flavour.report_simulated_fs);
    // Ties count as below. With an observed Fs of -1 and simulated values of -3, -1, 0 and 2,
    // below ends at 2 and non_positive at 3, giving 0.5 and 0.75.
    below += fs <= fs_obs;
    non_positive += fs <= 0.0;
    theta_sim.add(theta);
    k_sim.add(div.num_haplotypes);
    if (simulation_progress_point(i, www)) return false;
  }
  reset_mutation_counters(sample.tree);
  // Keeps the division below away from N = 0. The -1 cannot be mistaken for a P-value, which is a
  // share between 0 and 1.
  if (N == 0) {
    sample.fu_fs_p = -1.0;
  } else {
    sample.fu_fs_p = static_cast<double>(below) / static_cast<double>(N);
    const double theta_sd = simulated_sd(theta_sim, N, flavour.fu_sd_location);
    const double k_sd = simulated_sd(k_sim, N, flavour.fu_sd_location);
    out << std::fixed << std::setprecision(5) << "\nNo. of simulations           :" << std::setw(12) << N
        << "\nMean Theta(Pi)               :" << std::setw(12) << theta_sim.mean(N)
        << "\nS.D. Theta(Pi)               :" << std::setw(12) << theta_sd
        << "\nMean k                       :" << std::setw(12) << k_sim.mean(N)
        << "\nS.D. k                       :" << std::setw(12) << k_sd
        << "\n\nProb(sim_Fs &lt;=obs_Fs)        :" << std::setw(12) << sample.fu_fs_p << "\n\n";
    if (row)
      *row << "\t" << sample.fu_fs_p << "\t" << static_cast<double>(non_positive) / static_cast<double>(N) << "\t" << N;
  }
  // Outside the branches, so the row is ended with or without replicates; with N = 0 it stops
  // after the observed Fs.
  if (row) *row << "\n";
  return true;
}

}  // namespace

// Takes pi from steps.fu_diversity, derives theta and the observed Fs from it, then has
// simulate_fu_null find the P-value. The order matters: sample.fu_fs must be set before the
// observed values and the batch row are written, because both read it from the sample.
bool fu_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour, const NeutralitySteps& steps) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Marks a sample without a test: Fs is 0, and the P-value is -1, which a simulation cannot
  // produce. The fields are overwritten so that values from an earlier computation do not stay in
  // the sample.
  auto no_fs = [&sample] {
    sample.fu_fs = 0.0;
    sample.fu_fs_p = -1.0;
  };
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Fu's Fs test cannot be computed \n");
    no_fs();
    return true;
  }
  write_section_banner(out, "== Fu's Fs test of selective neutrality : (", sample.name, 47);
  write_labelled_reference(out, my_string("Fu_1997"));
  if (status_and_stop(www, "Testing neutrality: Fu's Fs test ...")) return false;
  const double n = sample.sample_size;
  // A single gene copy has no pair to compare, so neither pi nor Fs can be formed.
  if (n <= 1.0) {
    out << "Fu's Fs test cannot be computed if only one gene in sample\n" << std::endl;
    no_fs();
    return true;
  }
  // Comes before any diversity is computed, because the observed and the simulated Fs both depend
  // on the table. A missing table skips the test but is not a stop, hence true.
  if (!compute_bmat_logged("\t\t", "\t\tFile not found... skipping task !\n")) return true;
  const std::clock_t start = std::clock();
  *log_stream << "\tPerforming Fu's Fs neutrality test ..." << "\n";

  const std::optional<double> pi = [&] {
    // As Tajima's, Fu's pi is the test's own.
    const RestoreOnExit keep(sample.mean_pairwise_diff, sample.mean_pairwise_diff_sd);
    return steps.fu_diversity(call);
  }();
  // No diversity means no theta to test at. The batch row has not been started yet, so there is
  // none to finish.
  if (!pi) {
    no_fs();
    log_done(start);
    return true;
  }
  const double theta_obs = *sample.calc_theta_pi(*pi);
  const int k = sample.num_entries;
  // Fs is the logit of the probability of at least k alleles. For k = 1 that probability is 1 and
  // the logit is unbounded, so the test needs two alleles. This return also comes before the batch
  // row is started.
  if (k < 2) {
    out << "\nSample size                  :" << Fixed{n, 12, 5} << "\nObs. k                       :" << std::setw(12)
        << k << "\n"
        << "Fu's Fs test cannot be computed if only one allele in sample\n"
        << std::endl;
    no_fs();
    if (flavour.fu_logs_end_after_single_allele) log_done(start);
    return true;
  }
  const FuFs observed = ::fu_fs(stirling_table, stirling_table_ready, theta_obs, k, n, true);
  if (observed.fs) sample.fu_fs = *observed.fs;
  // Replaces any earlier value, so that the sample does not show an Fs for a test that was not
  // computed; the writers below recognise it as not finite.
  if (observed.beyond_limits) sample.fu_fs = std::numeric_limits<double>::quiet_NaN();
  write_fu_observed(out, sample, k, n, theta_obs, www.InferHaplotypeDefinitionFromDistanceMatrix != 0);
  BatchFile* row = start_fu_row(www, sample, n, theta_obs);
  if (observed.beyond_limits) {
    // Every simulated sample of this size is beyond the limits too: no P-value.
    sample.fu_fs_p = -1.0;
    // The cells are always asked for here, whatever the number of replicates, so the row ends with
    // N.A., N.A. and 0 after the observed part.
    refuse_beyond_bound(www, out, row, true, std::string("\nFs is not computed (N.A.): ") + neutrality_limits_text + "\n\n",
                        beyond_limits_text("Fu's Fs test", sample, n, k), start);
    return true;
  }
  // False here means that a stop came during the replicates, and it is passed on to the caller.
  if (!simulate_fu_null(sample, www, out, flavour, n, theta_obs, row)) return false;
  log_done(start);
  return true;
}

// Writes the sections of Tajima's and Fu's tests for data on which they are not possible: the
// usual banner and references, then the given notice in place of results. The two mask bits are
// tested separately, so only the tests that were asked for appear, and no field of the sample is
// changed.
void write_refused_tajima_and_fu(const PopGenetics& sample, DriverCall& call, const char* tajima_notice,
                                 const char* fu_notice) {
  std::ostream& out = call.out;
  if (call.mask & TASK_TAJIMA) {
    write_section_banner(out, "== Tajima's test of selective neutrality : (", sample.name, 42);
    write_reference(out, my_string("Tajima_1989"), 0);
    write_reference(out, my_string("Tajima_1993"), 2);
    out << tajima_notice << std::endl;
  }
  if (call.mask & TASK_FU_FS) {
    write_section_banner(out, "== Fu's Fs test of selective neutrality : (", sample.name, 42);
    write_labelled_reference(out, my_string("Fu_1997"));
    out << fu_notice << std::endl;
  }
}
