/*
 * Turns a finished bootstrap into result-file text, and also writes the parameter lines and the
 * plain frequency table on their own. The full report runs in a fixed order: goodness-of-fit test,
 * mean simulated distribution, then one block of intervals and confidence region for each of three
 * levels. The parts share the stream's format flags, so one that sets only its precision relies on
 * the fixed and showpoint left by an earlier one. Bounds are picked from sorted bootstrap values
 * by percentile index, and one test on the number of kept replicates decides whether P-values and
 * bounds are printed or replaced by "N.A.".
 */
#include "simulation/mismatch_report.h"

#include <cstdio>
#include <iomanip>
#include <string>

#include "output/xml_tag.h"

namespace {

std::string dashes(int count) { return std::string(static_cast<std::size_t>(count), '-'); }

// Both tag helpers test the same xml_output flag, so the opening and closing tags appear together
// or not at all. The caller has to pass the same element text to both.
void open_element(std::ostream& out, const std::string& element, const std::string& sample_name) {
  if (!xml_output) return;
  XmlTag tag{my_string(element)};
  tag.attribute_name = "pop";
  tag.attribute_value = my_string(sample_name);
  out << tag.open_text() << "\n";
}

void close_element(std::ostream& out, const std::string& element) {
  if (xml_output) out << xml_close_to_data_text(my_string(element)) << "\n";
}

// A P-value of the run, and on how many replicates it rests when that is not all of
// them; "N.A." when it rests on fewer than half.
void write_p_value(std::ostream& out, double p, const BootstrapRun& run) {
  // With the 8 decimals set by the caller, a P-value such as 0.12000000 fills the field of 10
  // exactly. If 990 of 1000 replicates were kept, " (990 of 1000 replicates kept)" follows it.
  if (rests_on_enough_replicates(run))
    out << std::setw(10) << p;
  else
    out << std::setw(10) << "N.A.";
  if (run.accepted >= run.requested) return;
  out << " (" << run.accepted << " of " << run.requested << " replicates kept";
  if (!rests_on_enough_replicates(run)) out << ": fewer than half";
  out << ")";
}

void write_goodness_of_fit(std::ostream& out, const BootstrapRun& run, double observed_ssd,
                           double observed_raggedness) {
  // write_p_value sets no format of its own, so this line governs both P-values as well as the two
  // statistics.
  out << std::fixed << std::showpoint << std::right << std::setprecision(8);
  out << "\nTest of goodness-of-fit:" << "\n------------------------\n";
  out << "\n         Sum of Squared deviation: " << std::setw(10) << observed_ssd;
  out << "\n          P(Sim. Ssd >= Obs. Ssd): ";
  write_p_value(out, run.p_ssd, run);
  out << "\n    Harpending's Raggedness index: " << std::setw(10) << observed_raggedness;
  out << "\n        P(Sim. Rag. >= Obs. Rag.): ";
  write_p_value(out, run.p_raggedness, run);
  out << std::endl;
}

// Two bounds of `width` each: the values, or "N.A." twice without enough replicates.
void write_bounds(std::ostream& out, int width, bool enough, double low, double high) {
  // A setw holds for one output only, so it is repeated before each value. "N.A." takes the same
  // width, which keeps the later columns aligned.
  if (enough)
    out << std::setw(width) << low << std::setw(width) << high;
  else
    out << std::setw(width) << "N.A." << std::setw(width) << "N.A.";
}

void write_mean_distribution_table(std::ostream& out, const BootstrapLayout& layout,
                                   const BootstrapRun& run, std::span<const double> x,
                                   std::span<const double> E, int n, double T,
                                   const std::string& sample_name) {
  out << "\nMismatch distributions:" << layout.distributions_rule;
  open_element(out, layout.table_element, sample_name);
  const std::string rule = dashes(53);
  out << std::fixed << std::right << std::showpoint << std::setprecision(1);
  out << rule << "\n" << "        #Diff     Observed    Simulated   Model Freq.\n" << rule << "\n";
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // A class past the end of mean_simulated counts as frequency 0, so the table still reaches
    // index n.
    const double simulated = k < run.mean_simulated.size() ? run.mean_simulated[k] : 0.0;
    // A frequency of 0.2 with T = 45 is printed as 9.0 pairs.
    out << std::setw(13) << x[k] << std::setw(13) << run.observed[k] * T << std::setw(13)
        << simulated * T << std::setw(13) << E[k] * T << "\n";
  }
  out << rule << "\n";
  close_element(out, layout.table_element);
}

void write_interval_row(std::ostream& out, const char* label, double estimate,
                        const std::vector<double>& sorted, int lo, int hi, bool enough) {
  out << std::setw(26) << label << std::setw(16) << estimate;
  // Both bounds are read from sorted before write_bounds looks at enough, so lo and hi must be
  // valid indices even when "N.A." is printed.
  write_bounds(out, 16, enough, sorted[static_cast<std::size_t>(lo)], sorted[static_cast<std::size_t>(hi)]);
  out << std::setw(16) << mean_of(sorted) << "\n";
}

void write_level(std::ostream& out, const BootstrapLayout& layout, const BootstrapRun& run,
                 const std::array<IntervalRow, 3>& rows, double alpha, double q1, double q2,
                 std::span<const double> x, std::span<const double> E, int n, double T,
                 const std::string& sample_name, int observed_polymorphic_sites) {
  const int N = run.accepted;
  // lo and hi depend only on the level and the number of accepted replicates. They index each
  // sorted vector of this block, so every non-empty one must be ascending and reach at least index
  // hi.
  const int lo = percentile_index(q1, N);
  const int hi = percentile_index(q2, N);
  // Only the precision changes here; fixed and showpoint still stand from the mismatch table
  // written before.
  out << std::setprecision(3);
  out << "\n\nConfidence intervals (Percentile method):\t alpha=\t" << alpha << "\nBased on " << N
      << " replicates\n"
      << std::endl;
  const std::string rule = dashes(91);
  out << rule << "\n"
      << "                  Variable:       Est. val:     Low. bound:      Up. bound:     Mean Value:\n"
      << rule << "\n";
  const bool enough = rests_on_enough_replicates(run);
  for (const IntervalRow& row : rows) write_interval_row(out, row.label, row.fitted, *row.sorted, lo, hi, enough);
  write_interval_row(out, "Mean No. of pairwise diff.", run.observed_mean, run.means, lo, hi, enough);
  const auto& sites = run.polymorphic_sites;
  out << std::setw(26) << "No. pol. sites:" << std::setw(16) << observed_polymorphic_sites;
  // The bounds are cast to long so that site counts print as whole numbers, while their mean below
  // keeps 3 decimals.
  if (enough)
    out << std::setw(16) << static_cast<long>(sites[static_cast<std::size_t>(lo)]) << std::setw(16)
        << static_cast<long>(sites[static_cast<std::size_t>(hi)]);
  else
    write_bounds(out, 16, false, 0.0, 0.0);
  out << std::setw(16) << mean_of(sites) << "\n";
  out << rule << "\n" << layout.region_heading;
  char suffix[64];
  // The format gives six decimals, so the level 0.01 ends the element name in "_0.010000". The
  // name is built once and used for both tags.
  std::snprintf(suffix, sizeof suffix, "_%f", alpha);
  const std::string region_element = std::string(layout.region_element) + suffix;
  open_element(out, region_element, sample_name);
  const std::string region_rule = dashes(65);
  out << std::setprecision(1);
  out << region_rule << "\n"
      << "        #Diff     Observed    Low. bound  Up. bound   Model Freq.\n"
      << region_rule << "\n";
  // The region stops at n - 1, one index before the last row of the mismatch table, so
  // class_values must reach index n - 1.
  for (int i = 1; i <= n - 1; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::vector<double>& values = run.class_values[k];
    // A class without values has nothing at lo or hi, so its bounds are taken as 0 instead of
    // being read.
    const double low = values.empty() ? 0.0 : values[static_cast<std::size_t>(lo)];
    const double high = values.empty() ? 0.0 : values[static_cast<std::size_t>(hi)];
    out << std::setw(13) << x[k] << std::setw(13) << run.observed[k] * T;
    write_bounds(out, 13, enough, low * T, high * T);
    out << std::setw(13) << E[k] * T << "\n";
  }
  out << region_rule << "\n";
  close_element(out, region_element);
}

}  // namespace

void write_parameter_lines(std::ostream& out,
                           std::span<const std::pair<const char*, double>> lines) {
  out << std::fixed << std::right << std::showpoint << std::setprecision(3);
  // The labels are written as they come, so a label has to bring its own leading line break; only
  // the last line is ended here.
  for (const auto& [label, value] : lines) out << label << std::setw(12) << value;
  out << std::endl;
}

void write_plain_mismatch_table(std::ostream& out, int dash_count, const char* header,
                                std::span<const double> x, std::span<const double> y,
                                std::span<const double> E, int n, double T) {
  const std::string rule = dashes(dash_count);
  out << std::fixed << std::right << std::showpoint << std::setprecision(1);
  // The header must end in a line break, because the rule follows it directly.
  out << rule << "\n" << header << rule << "\n";
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    out << std::setw(13) << x[k] << std::setw(13) << y[k] * T << std::setw(13) << E[k] * T << "\n";
  }
  out << rule << "\n";
}

void write_bootstrap_results(std::ostream& out, const BootstrapLayout& layout,
                             const BootstrapRun& run, const std::array<IntervalRow, 3>& rows,
                             double observed_ssd, double observed_raggedness,
                             std::span<const double> x, std::span<const double> E, int n,
                             double T, const std::string& sample_name,
                             int observed_polymorphic_sites) {
  write_goodness_of_fit(out, run, observed_ssd, observed_raggedness);
  write_mean_distribution_table(out, layout, run, x, E, n, T, sample_name);
  struct Level {
    double alpha, q1, q2;
  };
  // Each level leaves alpha / 2 in either tail: 0.05 takes the quantiles 0.025 and 0.975.
  const Level levels[] = {{0.01, 0.005, 0.995}, {0.05, 0.025, 0.975}, {0.1, 0.05, 0.95}};
  for (const Level& level : levels)
    write_level(out, layout, run, rows, level.alpha, level.q1, level.q2, x, E, n, T, sample_name,
                observed_polymorphic_sites);
  out << std::endl;
}
