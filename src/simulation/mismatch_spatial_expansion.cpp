/*
 * Fits the spatial expansion to an observed mismatch distribution, with one deme size or with two,
 * and writes a section for each fit. An analysis first prepares its arrays, then searches from the
 * constant-size start, stores the estimates, statistics and expected frequencies in the object,
 * and ends with a bootstrap or a plain table. Only the constant-size section can run the
 * bootstrap, which simulates and refits through callbacks sharing one set of working parameters.
 * The sections write to the same members, so the summary values describe whichever ran last.
 */
#include "simulation/mismatch_spatial_expansion.h"

#include <new>
#include <sstream>
#include <system_error>

#include "core/message_log.h"
#include "core/written_file.h"
#include "input/settings.h"
#include "simulation/mismatch_bootstrap.h"
#include "simulation/mismatch_simulation.h"

namespace {

const char* const kPlainHeader = "          #Diff     Observed    Model Freq.\n";
constexpr int kPlainDashes = 43;

const BootstrapLayout kSpatialLayout{"\n---------------------\n\n", "mismatchSpatialExp",
                                     "mismatchSpatialExpCI",
                                     "\nConfidence region for the observed mismatch:\n"};

void copy_quantiles(std::array<double, 4>& target, const std::vector<double>& sorted) {
  target = stored_quantiles(sorted);
}

}  // namespace

std::string ensure_glob_res_file(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing. Such a file is then treated as
  // absent, and the append mode asks for its content to be kept rather than cut.
  if (std::filesystem::exists(file, ec)) return "";
  WrittenFile out(file.string(), std::ios::app);
  out << "Data file\tTau\tC.I. Tau\tTheta1\tC.I. Theta1\tTheta0\tC.I. Theta0\tP-value\tSignif. 5%\tTau (R-H)"
      << "\tTheta1 (R-H)\tTheta0 (R-H)\n";
  return out.close_checked();
}

mismatchSpatialExpansion::mismatchSpatialExpansion(const MismatchSample& sample, settings& www)
    : ann_missmatch(sample, www) {
  // The name is joined without a separator, so ResultDir has to end in one for the file to land
  // inside that folder.
  const std::string file = www.ResultDir + "glob_res.xl";
  www.diagnostics().note_unwritten_file(file, ensure_glob_res_file(file));
}

void mismatchSpatialExpansion::init_parameters(double theta0_value, double theta1_value,
                                               double tau_value, double M_value) {
  ann_missmatch::init_parameters(theta0_value, theta1_value, tau_value);
  M = M_value;
}

void mismatchSpatialExpansion::set_params(const SpatialExpansionParams& p) {
  theta0 = p.theta0;
  theta1 = p.theta1;
  tau = p.tau;
  M = p.M;
}

mismatchSpatialExpansion::ConstantFit mismatchSpatialExpansion::fit_constant() const {
  ConstantFit c;
  // The values are theta0, theta1, tau and M in that order. They are only the start: the search
  // overwrites them with its estimates, which is why the parameters and the search's end are
  // returned together.
  c.params = SpatialExpansionParams{1.0, 5.0, 3.0, 2.0};
  c.fit = fit_least_square(c.params, observed.x, observed.y, observed.n, max_steps, epsilon);
  return c;
}

int mismatchSpatialExpansion::estimate_parameters(std::ostream& out) {
  if (!prepare_arrays()) return failure;
  return report_constant(out, fit_constant());
}

int mismatchSpatialExpansion::estimate_parameters_2theta(std::ostream& out) {
  if (!prepare_arrays()) return failure;
  return fit_two_sizes(out, fit_constant());
}

// Needs arrays that prepare_arrays has already filled. The estimates, observed_ssd and
// observed_raggedness must be stored before make_bootstrap, which reads them as the fitted model
// and as the values to compare the replicates with.
int mismatchSpatialExpansion::report_constant(std::ostream& out, const ConstantFit& constant) {
  variant_fitted = true;
  SpatialExpansionParams p = constant.params;
  const LeastSquareFit& fit = constant.fit;
  set_params(p);
  observed_ssd = fit.ssd;
  no_convergence = fit.converged != 0 ? 0 : 1;
  if (out.good()) {
    const std::string rule(63, '=');
    out << "\n\n" << rule << "\n" << "Parameters of the spatial expansion assuming constant deme size\n"
        << rule << "\n\n";
  }
  if (no_convergence != 0) {
    out << "\nLeast-square procedure to fit expected to observed mismatch distribution\n"
        << "did not converge after " << max_steps << " steps\n"
        << std::endl;
  }
  const std::pair<const char*, double> lines[] = {
      {"\nTau                                 : ", tau},
      {"\nTheta                               : ", theta1},
      {"\nM                                   : ", M}};
  write_parameter_lines(out, lines);
  observed_raggedness = raggedness(observed.y, observed.n);
  results[SSD] = observed_ssd;
  results[RAGGEDNESS] = observed_raggedness;
  fill_expected([&](int i) { return expected_freq(p, i); });
  set_params(p);
  // The bootstrap is tried only when replicates were asked for and nothing has failed so far;
  // otherwise the section ends with the plain table.
  if (replicates != 0 && failure == 0)
    make_bootstrap(out);
  else
    write_plain_table(out, kPlainDashes, kPlainHeader);
  // A bootstrap that ran out of memory has set the flag. Clearing it lets the fit reported above
  // still count as a success.
  failure = 0;
  return failure;
}

int mismatchSpatialExpansion::fit_two_sizes(std::ostream& out, const ConstantFit& constant) {
  variant_fitted = true;
  SpatialExpansionParams p{1.0, 5.0, 3.0, 2.0};
  LeastSquareFit fit =
      fit_least_square_2theta(p, observed.x, observed.y, observed.n, max_steps, epsilon, constant.params);
  // The constant size is the two sizes' model with theta0 = theta1: where no search ends
  // below the constant-size fit, that fit is kept.
  if (constant.fit.ssd < fit.ssd) {
    p = constant.params;
    p.theta0 = p.theta1;
    fit = constant.fit;
  }
  set_params(p);
  observed_ssd = fit.ssd;
  no_convergence = fit.converged != 0 ? 0 : 1;
  if (out.good()) {
    out << "\n\nParameters of the spatial expansion assuming different deme size before (theta0) "
           "and after (theta1) expansion\n"
        << std::string(109, '-') << "\n\n";
    if (no_convergence != 0) {
      out << "\nLeast square procedure to fit model mismatch distribution\n"
          << "and observed distribution did not converge after " << max_steps << std::endl
          << "steps\n"
          << std::endl;
    }
    const std::pair<const char*, double> lines[] = {
        {"\nTau                                 : ", tau},
        {"\nTheta0                              : ", theta0},
        {"\nTheta1                              : ", theta1},
        {"\nM                                   : ", M}};
    write_parameter_lines(out, lines);
  }
  observed_raggedness = raggedness(observed.y, observed.n);
  results[SSD] = observed_ssd;
  results[RAGGEDNESS] = observed_raggedness;
  fill_expected([&](int i) { return expected_freq_2theta(p, i); });
  set_params(p);
  // This section ends with the table whatever replicates says.
  write_plain_table(out, kPlainDashes, kPlainHeader);
  failure = 0;
  return failure;
}

int mismatchSpatialExpansion::estimate_selected_variants(int num_params, std::ostream& out) {
  switch (num_params) {
    case 2: {
      // The two sizes start from the constant-size fit that its own section reports.
      if (!prepare_arrays()) return failure;
      const ConstantFit constant = fit_constant();
      fit_two_sizes(out, constant);
      // Reporting the constant size last leaves its estimates and results in the members. Reusing
      // the same fit also avoids a second search, whose random start points could end elsewhere.
      report_constant(out, constant);
      break;
    }
    case 3:
      // The return value can be dropped, since the same failure flag is returned at the end.
      estimate_parameters(out);
      break;
    case 4:
      estimate_parameters_2theta(out);
      break;
    default:
      out << "\nNo spatial expansion fitted: MismatchSpatialExpNumParams is " << num_params
          << " (3 fits tau, theta and M; 4 tau, theta0, theta1 and M; 2 both)\n";
      *log_stream << "WARNING: MismatchSpatialExpNumParams is " << num_params << ": no spatial expansion fitted to "
                  << "the mismatch distribution of sample \"" << name << "\" (use 3, 4 or 2)" << std::endl;
      break;
  }
  return failure;
}

void mismatchSpatialExpansion::make_bootstrap(std::ostream& out) {
  if (!bootstrap_within_bound(out, kPlainDashes, kPlainHeader, "Spatial expansion")) return;
  try {
    const SpatialExpansionParams fitted = params();
    SpatialExpansionParams current = fitted;
    BootstrapModel model;
    // A refit writes its estimates into current, so the fitted values have to be put back before
    // the next data set is simulated. Without this, each replicate would be drawn from the
    // previous one's estimates.
    model.restore = [&] {
      current.theta1 = fitted.theta1;
      current.tau = fitted.tau;
      current.M = fitted.M;
    };
    const int simulated_sites = bootstrap_sites(sample_.sites, sample_.sample_size);
    model.simulate = [&](std::vector<double>& x, std::vector<double>& y, double& sites) {
      // Without a tree there is nothing to simulate into, and 0 is returned just as for a theta1
      // that is not positive.
      if (sample_.tree == nullptr) return 0;
      return simulate_spatial_data_set(*sample_.tree, static_cast<int>(sample_.sample_size), current,
                                       transition_share, simulated_sites, x, y, class_limit_, sites);
    };
    model.refit = [&](std::span<const double> x, std::span<const double> y, int n, double& ssd_value) {
      const LeastSquareFit refit = fit_least_square(current, x, y, n, max_steps, epsilon);
      ssd_value = refit.ssd;
      return refit.converged;
    };
    // This order fixes the indices into run.parameters used below: 0 is theta1, 1 is M and 2 is
    // tau. A change here must be carried into the rows and the quantiles.
    model.parameters = [&] { return std::array<double, 3>{current.theta1, current.M, current.tau}; };
    // The run works on copies, so the observed distribution stays intact for the tables and later
    // fits.
    std::vector<double> x = observed.x;
    std::vector<double> y = observed.y;
    const BootstrapRun run = run_mismatch_bootstrap(model, x, y, class_limit_, replicates,
                                                    observed_ssd, observed_raggedness, www_.StopFlag);
    // The rows point into run, which therefore has to outlive them.
    const std::array<IntervalRow, 3> rows{IntervalRow{"Tau:", tau, &run.parameters[2]},
                                          IntervalRow{"M:", M, &run.parameters[1]},
                                          IntervalRow{"Theta:", theta1, &run.parameters[0]}};
    // When this returns false, no quantiles are stored.
    if (!finish_bootstrap(out, run, kSpatialLayout, rows, kPlainDashes, kPlainHeader,
                          "Spatial expansion"))
      return;
    std::array<double, 4> q{};
    copy_quantiles(q, run.parameters[2]);
    // The four quantiles go to consecutive slots, so the result indices after TAU_Q025, and
    // likewise after THETA0_Q025, must stay adjacent.
    for (int k = 0; k < 4; ++k) results[static_cast<std::size_t>(TAU_Q025 + k)] = q[static_cast<std::size_t>(k)];
    copy_quantiles(q, run.parameters[0]);
    // These slots receive the quantiles of theta1, the single deme size of this model.
    for (int k = 0; k < 4; ++k) results[static_cast<std::size_t>(THETA0_Q025 + k)] = q[static_cast<std::size_t>(k)];
    copy_quantiles(M_quantiles, run.parameters[1]);
  } catch (const std::bad_alloc&) {
    *log_stream << "mismatchSpatialExpansion::make_bootstrap: Unable to allocate enough memory...\n"
                << "exiting\n";
    failure = 1;
  }
}

std::array<double, 19> mismatchSpatialExpansion::summary_values() const {
  std::array<double, 19> v{};
  if (!variant_fitted) {
    v.fill(kNotComputed);
    return v;
  }
  const auto all = ann_missmatch::summary_values();  // the bootstrap's entries already checked
  v[0] = tau;
  v[1] = theta0;
  v[2] = M;
  // Entries 3 to 14 keep the position they have in the base class. The four M quantiles then take
  // 15 to 18, which fills the 19 places.
  for (int k = 0; k < 12; ++k) v[static_cast<std::size_t>(3 + k)] = all[static_cast<std::size_t>(3 + k)];
  for (int k = 0; k < 4; ++k)
    v[static_cast<std::size_t>(15 + k)] = bootstrapped ? M_quantiles[static_cast<std::size_t>(k)] : kNotComputed;
  return v;
}

std::string mismatchSpatialExpansion::batch_fields() const {
  std::ostringstream row;
  // The fresh stream uses default notation with 6 significant digits, whatever format the result
  // file has set. The final tab lets further fields follow directly.
  row << theta0 << "\t" << tau << "\t" << theta1 << "\t" << M << "\t";
  return row.str();
}
