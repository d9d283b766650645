// The mismatch fit with rates varying among sites: the model's table from its
// H files, the least-squares fit on it and its report.
#include <algorithm>
#include <ostream>

#include "core/message_log.h"
#include "simulation/ann_missmatch.h"
#include "simulation/mismatch_simulation.h"

namespace {

// The model's heading on the summary stream while its matrix is built.
void write_heading(std::ostream* summary, const RateModel& m) {
  if (summary == nullptr) return;
  if (m.kind == 4) {
    *summary << "\nBuilding the four-rate matrix with:" << "\n\tm1=" << m.m1 << "\n\tm2=" << m.m2
             << "\n\tm3=" << m.m3 << "\n\tr1=" << m.r1 << "\n\tr2=" << m.r2 << "...";
  } else {
    *summary << (m.kind == 2 ? "\nBuilding the two-rate matrix with:" : "\nBuilding the tree-rate matrix with:")
             << "\n\tm1=" << m.m1 << "\n\tm2=" << m.m2 << "\n\tr=" << m.r << "...";
  }
}

}  // namespace

// The files are read before the heading is written, and || stops at the first one that fails, so a
// missing file gives one log line and no heading. With m1 = 400 and m2 = 0 the two-rate kinds need
// H400.txt and H0.txt.
bool RateModel::build_table(h_table& table) const {
  h_table first;
  h_table second;
  switch (kind) {
    case 2:
    case 3:
      if (!first.read_h_file(h_file_directory, m1) || !second.read_h_file(h_file_directory, m2)) return false;
      write_heading(summary, *this);
      return BinProb(m1 + m2, m1, m2, r, first, second, table);
    case 4: {
      h_table third;
      if (!first.read_h_file(h_file_directory, m1) || !second.read_h_file(h_file_directory, m2) ||
          !third.read_h_file(h_file_directory, m3)) {
        return false;
      }
      write_heading(summary, *this);
      return three_rate_matrix(m1, m2, m3, r1, r2, first, second, third, table);
    }
    case 5:
      // The gamma table is used as read: no classes are mixed, and the other rate fields play no
      // part.
      return table.read_gamma_h_file(h_file_directory, gamma_h_file);
    default:
      *log_stream << "Rate model " << kind << " unknown\n";
      return false;
  }
}

int ann_missmatch::solve_least_square_rates(std::ostream& out, int replicate_count) {
  RateModel& m = rate_model;
  // write_block prints the class sizes and alpha whatever the kind, so fields the chosen kind does
  // not use are set to neutral values first.
  if (m.kind == 2 || m.kind == 3) {
    m.m3 = 0;
    m.gamma_shape = -1.0;
  } else if (m.kind == 4) {
    m.gamma_shape = -1.0;
  } else if (m.kind == 5) {
    m.m2 = 0;
    m.m3 = 0;
  }
  replicates = replicate_count;
  if (!prepare_arrays()) return failure;
  // Ten classes are added beyond the observed ones, 20 becoming 30, but n stays below class_limit_
  // because print_rate_estimates writes expected[n] itself.
  observed.n = std::min(observed.n + 10, class_limit_ - 1);
  h_table table;
  if (!m.build_table(table)) return failure;

  // The search starts from theta0 = 1, theta1 = 5 and tau = 3.
  SuddenExpansionParams p{1.0, 5.0, 3.0};
  // Reads p by reference, so the same block prints the starting values before the fit and the
  // fitted ones after it. With theta1 = 5, mu is 2.5 divided by the population scale.
  auto write_block = [&](double ssd) {
    out << "\t m1:\t" << m.m1 << "\n\t m2:\t" << m.m2 << "\n\t m3:\t" << m.m3 << "\n";
    if (m.kind == 4)
      out << "\t r1:\t" << m.r1 << "\n\t r2:\t" << m.r2 << "\n";
    else
      out << "\t r:\t" << m.r << "\n";
    out << "\t alpha:\t" << m.gamma_shape << "\n\t Transition rate:\t" << transition_share << "\n\t mu:\t"
        << p.theta1 / 2 / kMismatchPopulationScale << "\n\t n:\t" << observed.sample_size_from_pairs
        << "\n\t N:\t" << kMismatchPopulationScale << "\n\t Tau:\t" << p.tau << "\n\t Theta0:\t" << p.theta0
        << "\n\t Theta1:\t" << p.theta1 << "\n\t SSd:\t" << ssd << "\n\n";
  };
  if (m.kind > 4)
    out << "We used the gamarate-rate model with following H-file: " << m.gamma_h_file;
  else
    out << "We used the " << m.kind << "-rate model";
  out << "\n" << "Initial parameter values:\n";
  // The argument is evaluated before the block is printed, so the parameters shown already have
  // the model's bounds applied.
  write_block(ssd_rates(p, table, observed.x, observed.y, observed.n, m.summary));

  const LeastSquareFit fit =
      fit_least_square_rates(p, table, observed.x, observed.y, observed.n, max_steps, epsilon, m.summary);
  // A search that ran out of steps only sets the flag: its parameters are still stored and
  // printed. The members must be set before print_rate_estimates, which reads them and not p.
  if (fit.converged == 0) no_convergence = 1;
  observed_ssd = fit.ssd;
  theta0 = p.theta0;
  theta1 = p.theta1;
  tau = p.tau;
  out << "After estimation:\n";
  write_block(observed_ssd);
  print_rate_estimates(out, table);
  // The bootstrap compares its replicates with the observed raggedness.
  observed_raggedness = raggedness(observed.y, observed.n);
  if (replicates != 0 && failure == 0) make_bootstrap(out);
  return failure;
}

// Works on a local copy of the parameters, since building the distribution may apply bounds to it.
// The precision is that of ssd_rates, so the expected classes come from the same kind of
// distribution as the fit; here class n is filled too, which the sum of squares leaves out.
void ann_missmatch::print_rate_estimates(std::ostream& out, const h_table& table) {
  out << "Estimated parameters:" << "\n"
      << "\t" << "Tau=\t" << tau << "\t" << "Theta0=\t" << theta0 << "\t" << "Theta1=\t" << theta1 << "\n\n";
  SuddenExpansionParams p{theta0, theta1, tau};
  const std::vector<double> distribution = fill_mutation_distribution(p, 5e-6, rate_model.summary);
  for (int i = 1; i <= observed.n; ++i) {
    expected[static_cast<std::size_t>(i)] =
        expected_freq_rates(distribution, table, static_cast<int>(observed.x[static_cast<std::size_t>(i)]));
  }
}
