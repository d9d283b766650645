/*
 * Formats the text of the selection scan as fixed-width tables on streams the caller supplies, and
 * keeps no state between calls. The model block prints the parameters and leaves the per-locus
 * table open under its titles; one row call per locus follows, then the table end draws the
 * closing rule. Those calls need the same hierarchical flag, or the rules differ in length. The
 * quantile table stands apart: it evaluates the kernel estimate on a grid of heterozygosities and
 * sets its own number format.
 */
#include "comparisons/selection_report.h"

#include <iomanip>
#include <string>

#include "comparisons/fdist2_kernel.h"
#include "core/diagnostics.h"
#include "input/settings.h"

namespace {

std::string rule(bool hierarchical) { return std::string(hierarchical ? 84 : 53, '='); }

// These widths (8, 15, 15, 20, 20) are repeated in write_selection_locus_row; change both together
// or the titles no longer stand over their values.
void column_titles(std::ostream& out) {
  out << std::setw(8) << "Locus" << std::setw(15) << "Obs. Het. BP" << std::setw(15) << "Obs. FST"
      << std::setw(20) << "FST P-value" << std::setw(20) << "1-FST quantile";
}

}  // namespace

void write_selection_model_block(std::ostream& out, bool hierarchical, int demes, int groups, int num_sims) {
  // Right alignment stays set on the stream, whereas setw holds for one output only and so is
  // repeated before each number.
  out << std::right;
  if (!hierarchical) {
    out << "--------------------\n"
        << "Finite island model:\n"
        << "--------------------\n"
        << "No. of simulated demes:       " << std::setw(8) << demes << "\n"
        << "No. of coalescent simulations performed: " << std::setw(8) << num_sims << "\n\n"
        << rule(false) << "\n";
    column_titles(out);
    out << "\t(if P-value=2 -> uncomputed value due to Obs.Het.BP out. of simulated bounds)\n" << rule(false) << "\n";
    return;
  }
  out << "--------------------------\n"
      << "Hierarchical island model:\n"
      << "--------------------------\n"
      << "No. of simulated groups:                 " << std::setw(8) << groups << "\n"
      << "No. of simulated demes per groups:       " << std::setw(8) << demes << "\n"
      << "No. of coalescent simulations performed: " << std::setw(8) << num_sims << "\n\n"
      << rule(true) << "\n";
  column_titles(out);
  out << "\t(if P-value=2 -> uncomputed value due to Obs.Het.BP out of simulated bounds)\n" << rule(true) << "\n";
}

void write_selection_locus_row(std::ostream& result, std::ostream& file, int locus, double hbp, double fst, double p,
                               double quantile, bool hierarchical) {
  // Only the finite island model gets the short form; a hierarchical P-value of 2 or more is
  // printed as an ordinary number.
  const bool out_of_bounds = !hierarchical && p >= 2.0;
  // Fixed notation is set again for each row because the row ends in scientific notation, which
  // would otherwise carry over to the next locus.
  result << std::right << std::fixed << std::setprecision(8) << std::setw(8) << locus << std::setw(15) << hbp
         << std::setw(15) << fst << std::scientific;
  // Written as text, since the number 2 would come out as 2.00000000e+00 under the scientific
  // format now in force.
  if (out_of_bounds)
    result << std::setw(20) << "2";
  else
    result << std::setw(20) << p;
  result << std::setw(20) << quantile << "\n";
  file << locus << "\t" << hbp << "\t" << fst;
  if (out_of_bounds)
    file << "\t2";
  else
    file << "\t" << p << "\t" << quantile;
  file << "\n";
}

void write_selection_table_end(std::ostream& out, bool hierarchical) { out << rule(hierarchical) << "\n\n"; }

void write_selection_quantile_table(std::ostream& out, const my_vector<double>& H, const my_vector<double>& F,
                                    double h_min, double h_max) {
  const double levels[7] = {0.01, 0.05, 0.1, 0.5, 0.9, 0.95, 0.99};
  my_vector<double> probabilities(7, 10);
  for (double q : levels) probabilities.add(q);
  out << std::right << std::string(94, '-') << "\n"
      << std::setw(10) << "Het. BP." << std::setw(60) << "FST null distribution quantiles" << "\n"
      << std::setw(15) << "-" << std::string(79, '-') << "\n"
      << std::setw(22) << "0.01";
  for (const char* label : {"0.05", "0.10", "0.50", "0.90", "0.95", "0.99"}) out << std::setw(12) << label;
  out << "\n" << std::setw(95) << std::string(91, '-') << "\n";
  // Twenty points span 19 intervals, so both ends are included: from 0 to 0.38 the step is 0.02
  // and k = 19 gives 0.38.
  const double step = (h_max - h_min) / 19.0;
  for (int k = 0; k < 20; ++k) {
    const double h = h_min + k * step;
    my_vector<double> quantiles(7, 10);
    FDist2_kernel_quantiles(H, F, 0.025, h, 0.04, 400, probabilities, quantiles);
    // Each line is 10 + 7 * 12 = 94 characters wide, the length of the rules above and below.
    out << std::fixed << std::setprecision(6) << std::setw(10) << h;
    for (long i = 0; i < quantiles.count(); ++i) {
      // An FST quantile above 1 is shown as a blank cell of full width, so the later columns keep
      // their places.
      if (quantiles[i] > 1.0)
        out << std::setw(12) << " ";
      else
        out << std::setw(12) << quantiles[i];
    }
    out << "\n";
  }
  out << std::string(94, '-') << "\n\n";
}

void write_selection_file_notes(std::ostream& out) {
  out << "Additional results can be found in files \"fdist2_ObsOut.txt\" and  \"fdist2_simOut.txt\"\n"
      << "File \"fdist2_ObsOut.txt\" contains observed F-statistics and their associated p-values\n"
      << "File \"fdist2_simOut.txt\" contains all simulated heterozygosities and F-statistics\n"
      << "These files can be used to produce graphical representations of observed  vs. simulated data\n\n";
}

void warn_selection_not_run(const settings& www, const std::string& reason) {
  www.diagnostics().warn_on_standard_error("detection of loci under selection is not run: " + reason);
}
