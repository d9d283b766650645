/*
 * Fits a sudden-expansion model to one sample's mismatch distribution and reports the fit, with a
 * parametric bootstrap when replicates are asked for. solve_least_square_rh prepares the observed
 * frequencies, runs the fit, fills the model's frequencies and then calls make_bootstrap or writes
 * the plain table. make_bootstrap passes its steps as callbacks to run_mismatch_bootstrap, and
 * finish_bootstrap decides from the outcome what is written and stored. The object's fields carry
 * the state between these steps, so summary_values and batch_fields are meaningful only after the
 * analysis.
 */
#include "simulation/ann_missmatch.h"

#include <new>
#include <sstream>
#include <string>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "input/settings.h"
#include "simulation/mismatch_bootstrap.h"
#include "simulation/mismatch_simulation.h"
#include "simulation/simulated_sample.h"

// Only references are kept, so the sample and the settings must outlive this object.
ann_missmatch::ann_missmatch(const MismatchSample& sample, settings& www)
    : sample_(sample), www_(www) {}

// solve_least_square_rh starts from its own fixed point and overwrites the three parameters; from
// here it takes only max_steps and epsilon.
void ann_missmatch::init_parameters(double theta0_value, double theta1_value, double tau_value) {
  theta0 = theta0_value;
  theta1 = theta1_value;
  tau = tau_value;
  max_steps = 2000;
  epsilon = 0.001;
}

bool ann_missmatch::prepare_arrays() {
  try {
    observed = compute_observed_mismatch(sample_.counts, sample_.class_bound,
                                         sample_.largest_difference, class_limit_);
    // Sized like observed.x because fill_expected writes by the same indices without a bounds
    // check.
    expected.assign(observed.x.size(), 0.0);
  } catch (const std::bad_alloc&) {
    *log_stream << "Unable to allocate enough memory for covar and alpha matrices\n" << "exiting\n";
    failure = 1;
    return false;
  }
  // Turns the counts into relative frequencies: a 30 with observed.T at 120 becomes 0.25. When
  // observed.T is 0 the division is skipped and the values stay as they were.
  if (observed.T > 0) {
    for (int i = 0; i <= observed.n; ++i)
      observed.y[static_cast<std::size_t>(i)] /= static_cast<double>(observed.T);
  }
  // A negative count would pass the `replicates != 0` test and start a bootstrap; as 0 it selects
  // the plain table.
  if (replicates < 0) replicates = 0;
  return true;
}

void ann_missmatch::write_plain_table(std::ostream& out, int dashes, const char* header) const {
  write_plain_mismatch_table(out, dashes, header, observed.x, observed.y, expected, observed.n,
                             static_cast<double>(observed.T));
}

bool ann_missmatch::bootstrap_within_bound(std::ostream& out, int dashes, const char* header,
                                           const char* analysis) {
  // A sample of exactly simulated_copies_limit copies is already refused.
  if (sample_.sample_size < simulated_copies_limit) return true;
  const std::string bound = "its simulation takes fewer than " + std::to_string(simulated_copies_limit) +
                            " gene copies; the sample has " + std::to_string(sample_.sample_size) + " gene copies";
  out << "\nBootstrap not run: " << bound << "; no P-values and no confidence intervals\n";
  www_.diagnostics().warn_user(std::string(analysis) + " of the mismatch distribution of sample \"" + name +
                               "\": its bootstrap is not run (N.A.): " + bound);
  replicates = 0;
  write_plain_table(out, dashes, header);
  return false;
}

bool ann_missmatch::finish_bootstrap(std::ostream& out, const BootstrapRun& run,
                                     const BootstrapLayout& layout,
                                     const std::array<IntervalRow, 3>& rows, int dashes,
                                     const char* header, const char* analysis) {
  // A stopped run writes nothing and leaves `bootstrapped` false, so no P value or quantile
  // reaches the summary.
  if (run.stopped) return false;
  failed_replicates = run.failed;
  if (run.gave_up) {
    *log_stream << "\t" << analysis << ": bootstrap abandoned after " << run.failed
                << " failed attempts (simulation refused or refit without convergence); "
                << run.accepted << " of " << replicates << " replicates kept\n";
  }
  if (run.accepted < run.requested) {
    std::string text = std::string(analysis) + " of the mismatch distribution of sample \"" + name + "\": its bootstrap kept " +
                       std::to_string(run.accepted) + " of " + std::to_string(run.requested) +
                       " replicates (the others could not be simulated or refitted)";
    if (run.accepted == 0)
      text += ": no P-values and no confidence intervals";
    else if (!rests_on_enough_replicates(run))
      text += ", fewer than half: its P-values and confidence bounds are N.A.";
    else
      text += ": its P-values and confidence bounds rest on these " + std::to_string(run.accepted);
    www_.diagnostics().warn_user(text);
  }
  if (run.accepted == 0) {
    out << "\nBootstrap abandoned: none of the " << replicates
        << " replicates could be simulated and refitted; no P-values and no confidence intervals\n";
    // Cleared only after the text above has printed the number asked for.
    replicates = 0;
    write_plain_table(out, dashes, header);
    return false;
  }
  // Too few replicates: the text says so, and the summary shows no P-value and no bound.
  bootstrapped = rests_on_enough_replicates(run);
  // From here `replicates` is the number kept. With 1000 asked for and 700 kept it becomes 700 and
  // the quantiles are stored; with 400 kept the results text is still written, but the false
  // return keeps the caller from storing quantiles.
  replicates = run.accepted;
  p_ssd = run.p_ssd;
  results[P_SSD] = run.p_ssd;
  results[P_RAGGEDNESS] = run.p_raggedness;
  write_bootstrap_results(out, layout, run, rows, observed_ssd, observed_raggedness, observed.x,
                          expected, observed.n, static_cast<double>(observed.T), name,
                          observed_polymorphic_sites);
  alpha = 0.1;
  return bootstrapped;
}

namespace {

const char* const kPlainHeader = "        #Diff     Observed    Model Freq.\n";

const BootstrapLayout kSuddenLayout{"\n---------------------\n", "mismatchDemogExp",
                                    "mismatchDemogExpCI",
                                    "\nConfidence region for the observed mismatch:\n\n"};

// Fills four consecutive slots from `first`, so it relies on each parameter's Q025, Q05, Q95 and
// Q975 standing together in Result: TAU_Q025 is 4, and tau's quantiles go to slots 4 to 7.
void copy_quantiles(std::array<double, ann_missmatch::RESULT_COUNT>& results, int first,
                    const std::vector<double>& sorted) {
  const std::array<double, 4> q = stored_quantiles(sorted);
  for (int k = 0; k < 4; ++k) results[static_cast<std::size_t>(first + k)] = q[static_cast<std::size_t>(k)];
}

}  // namespace

int ann_missmatch::solve_least_square_rh(std::ostream& out) {
  if (!prepare_arrays()) return failure;
  // The search starts at theta0 1, theta1 5 and tau 3, and the fit leaves its estimates in `p`.
  SuddenExpansionParams p{1.0, 5.0, 3.0};
  const LeastSquareFit fit =
      fit_least_square_rh(p, observed.x, observed.y, observed.n, max_steps, epsilon);
  // Lack of convergence is only flagged and reported: the estimates reached are still used for the
  // table and the bootstrap.
  if (fit.converged == 0) no_convergence = 1;
  theta0 = p.theta0;
  theta1 = p.theta1;
  tau = p.tau;
  observed_ssd = fit.ssd;
  if (failure == 0 && out.good()) {
    const std::pair<const char*, double> lines[] = {
        {"\nTau                                 : ", tau},
        {"\nTheta0                              : ", theta0},
        {"\nTheta1                              : ", theta1}};
    write_parameter_lines(out, lines);
    if (no_convergence != 0) {
      out << "\nLeast-square procedure to fit expected and observed"
          << "\nmismatch distribution did not converge after " << max_steps << "steps \n"
          << std::endl;
    }
  }
  // Computed from relative frequencies, hence after prepare_arrays has divided the counts.
  observed_raggedness = raggedness(observed.y, observed.n);
  results[SSD] = observed_ssd;
  results[RAGGEDNESS] = observed_raggedness;
  // Has to come before the bootstrap or the plain table, since both print `expected`.
  fill_expected([&](int i) { return expected_freq_rh(p, i); });
  theta0 = p.theta0;
  theta1 = p.theta1;
  tau = p.tau;
  if (replicates != 0 && failure == 0)
    make_bootstrap(out);
  else
    write_plain_table(out, 41, kPlainHeader);
  return failure;
}

void ann_missmatch::make_bootstrap(std::ostream& out) {
  if (!bootstrap_within_bound(out, 41, kPlainHeader, "Sudden expansion")) return;
  try {
    const SuddenExpansionParams fitted{theta0, theta1, tau};
    // Shared by reference among the callbacks: simulate reads it and refit overwrites it with the
    // replicate's estimates. `restore` puts the fitted values back; without it the next replicate
    // would be drawn from the previous one's estimates.
    SuddenExpansionParams current = fitted;
    BootstrapModel model;
    model.restore = [&] { current = fitted; };
    const int simulated_sites = bootstrap_sites(sample_.sites, sample_.sample_size);
    model.simulate = [&](std::vector<double>& x, std::vector<double>& y, double& sites) {
      // Without a genealogy simulator the step returns 0 and leaves x, y and sites untouched.
      if (sample_.tree == nullptr) return 0;
      return simulate_sudden_data_set(*sample_.tree, static_cast<int>(sample_.sample_size), current,
                                      transition_share, simulated_sites, x, y, class_limit_, sites);
    };
    model.refit = [&](std::span<const double> x, std::span<const double> y, int n, double& ssd) {
      const LeastSquareFit refit = fit_least_square_rh(current, x, y, n, max_steps, epsilon);
      ssd = refit.ssd;
      return refit.converged;
    };
    // This order fixes the indices of run.parameters: 0 is theta1, 1 is theta0 and 2 is tau. The
    // interval rows and the copy_quantiles calls below depend on it.
    model.parameters = [&] { return std::array<double, 3>{current.theta1, current.theta0, current.tau}; };
    // Copies, so that the run works on its own arrays and `observed` stays intact for the tables
    // written afterwards.
    std::vector<double> x = observed.x;
    std::vector<double> y = observed.y;
    const BootstrapRun run = run_mismatch_bootstrap(model, x, y, class_limit_, replicates,
                                                    observed_ssd, observed_raggedness, www_.StopFlag);
    const std::array<IntervalRow, 3> rows{IntervalRow{"Tau:", tau, &run.parameters[2]},
                                          IntervalRow{"Theta0:", theta0, &run.parameters[1]},
                                          IntervalRow{"Theta1:", theta1, &run.parameters[0]}};
    if (!finish_bootstrap(out, run, kSuddenLayout, rows, 41, kPlainHeader, "Sudden expansion"))
      return;
    copy_quantiles(results, TAU_Q025, run.parameters[2]);
    copy_quantiles(results, THETA0_Q025, run.parameters[1]);
    copy_quantiles(results, THETA1_Q025, run.parameters[0]);
  } catch (const std::bad_alloc&) {
    *log_stream << "ann_missmatch::make_bootstrap: Unable to allocate enough memory...\n"
                << "exiting\n";
    failure = 1;
  }
}

std::array<double, 3 + ann_missmatch::RESULT_COUNT> ann_missmatch::summary_values() const {
  std::array<double, 3 + RESULT_COUNT> v{};
  v[0] = tau;
  v[1] = theta0;
  v[2] = theta1;
  for (int k = 0; k < RESULT_COUNT; ++k) {
    const bool of_bootstrap = k != SSD && k != RAGGEDNESS;
    // The result block starts at position 3, so SSD is v[3] and P_SSD is v[4]. Without a valid
    // bootstrap its slots may still hold their initial 0, which would read as a real P value;
    // kNotComputed replaces them, while SSD and RAGGEDNESS come from the fit itself and are passed
    // on.
    v[static_cast<std::size_t>(3 + k)] = of_bootstrap && !bootstrapped ? kNotComputed : results[static_cast<std::size_t>(k)];
  }
  return v;
}

// A fresh string stream keeps the numbers free of any precision set on the result file: six
// significant digits, so 3.1234567 gives 3.12346. The closing tab lets the caller append the next
// field directly.
std::string ann_missmatch::batch_fields() const {
  std::ostringstream row;
  row << theta0 << "\t" << tau << "\t" << theta1 << "\t";
  return row.str();
}
