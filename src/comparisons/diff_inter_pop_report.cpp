/*
 * Formats the pieces of the exact test's section; the caller decides their order. No state is kept
 * here, but std::fixed and the precision stay set on the stream, so each function that writes P
 * values or levels sets the precision it needs. A pair's P value has three forms: N.A. when the
 * test did not run, an upper bound when no counted step hit, and otherwise P with its standard
 * deviation.
 */
#include "comparisons/diff_inter_pop_report.h"

#include <iomanip>
#include <sstream>

#include "comparisons/contingency_table.h"
#include "comparisons/report_cells.h"
#include "core/tri_mat.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"

namespace {

using pairwise_cells::column_header;
using pairwise_cells::label;

std::string rule(std::size_t length, char c = '-') { return std::string(length, c); }

std::string loci_left_out(const MissingDataLeftOut& report) {
  // A stream of its own keeps the default number format, so the allowed level is not written with
  // the fixed notation and precision left on the result file.
  std::ostringstream text;
  text << "Loci left out (more missing data than the allowed level of " << report.allowed_level << "):";
  if (report.loci.empty()) text << " none";
  for (int locus : report.loci) text << " " << locus;
  return text.str();
}

constexpr const char* individuals_left_out = " individuals left out (missing data at a locus kept)";

}  // namespace

void write_exact_test_head(std::ostream& out, bool haplotype_frequencies) {
  out << "\n" << rule(80, '=')
      << (haplotype_frequencies ? "\n== Exact Test of Sample Differentiation Based on Haplotype Frequencies"
                                : "\n== Exact Test of Sample Differentiation Based on Genotype Frequencies")
      << "\n" << rule(80, '=') << "\n";
  write_reference(out, my_string("Raymond_and_Rousset_1995"), 0);
  write_reference(out, my_string("Guo_and_Thompson_1992"), 2);
}

void write_exact_test_labels(std::ostream& out, const std::vector<std::string>& names) {
  out << "\nList of labels for population samples used below:" << "\n" << rule(49) << "\n";
  // The opening and closing tags hang on the same condition and must stay paired.
  if (xml_output) out << XmlTag(my_string("exactTestPopLabels")).open_text() << "\n";
  out << "Label  \tPopulation name\n" << "-----  \t---------------\n";
  for (std::size_t k = 0; k < names.size(); ++k) out << "  " << k + 1 << "\t" << as_markup(names[k]) << "\n";
  out << "\n";
  if (xml_output) out << xml_close_to_data_text(my_string("exactTestPopLabels")) << "\n";
}

std::string below_one_in(std::int64_t steps) {
  std::int64_t scale = 100000;
  int decimals = 5;
  // Ends with scale at least as large as steps, so the quotient is 1 or more and the bound never
  // shows as 0.
  while (scale < steps) {
    scale *= 10;
    ++decimals;
  }
  // Integer division rounded up, so that the bound is not below 1 / steps. For 250000 steps, scale
  // is 1000000 with 6 decimals, 1249999 / 250000 gives 4, and five zeros are put before it:
  // "<0.000004".
  const std::string digits = std::to_string((scale + steps - 1) / steps);
  return "<0." + std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
}

namespace {

// The comparison with 0 is exact, so the -1 of an untestable table does not pass. The check on
// steps also keeps a zero divisor out of below_one_in.
bool without_hit(double p_value, std::int64_t steps) { return p_value == 0.0 && steps > 0; }

}  // namespace

void write_global_exact_test(std::ostream& out, double p_value, double standard_deviation, std::int64_t steps) {
  out << "\n" << rule(74) << "\nGlobal test of differentiation among sample:" << "\n" << rule(44) << "\n";
  out << std::fixed << "\n Non-differentiation: Exact P value = ";
  // There is no N.A. form here: a global test that did not run shows its -1.00000 +- 1.00000.
  if (without_hit(p_value, steps))
    out << below_one_in(steps);
  else
    out << std::setprecision(5) << p_value << " +- " << std::setw(5) << standard_deviation;
  out << "  (" << steps << " Markov steps done)";
}

void write_pair_exact_tests_head(std::ostream& out, std::int64_t chain_length, int n) {
  out << "\n\n" << rule(74) << "\nDifferentiation test between all pairs of samples:" << "\n" << rule(50) << "\n"
      << "\nMarkov chain length : " << chain_length << " steps)\n\n"
      << "Non-differentiation exact P values :\n\n";
  // Only pairs with j < i are written, so the last sample has no column: 4 samples give columns 1
  // to 3 and labelled rows 2 to 4.
  column_header(out, n - 1, 17, 18);
}

void write_pair_exact_tests_row(std::ostream& out, int i) {
  if (i > 0) label(out, i + 1, 12);
}

void write_pair_exact_test(std::ostream& out, double p_value, double standard_deviation, std::int64_t steps) {
  // The cell keeps its width: "N.A." or the bound in the place of P +- s.d.
  if (!exact_test_ran(p_value)) {
    // 10 + 8 characters, the width of a full cell: 10 for P, 2 for "+-" and 6 for a standard
    // deviation such as 0.0123, which overruns its setw(5). The column header uses the same 18.
    out << std::fixed << std::setw(10) << "N.A." << std::string(8, ' ');
    return;
  }
  if (without_hit(p_value, steps)) {
    // The bound takes 3 characters plus its decimals, so it fits the 10 up to 10000000 steps.
    out << std::setw(10) << below_one_in(steps) << std::string(8, ' ');
    return;
  }
  out << std::fixed << std::setprecision(5) << std::setw(10) << p_value << "+-" << std::setprecision(4)
      << std::setw(5) << standard_deviation;
}

void write_significance_table(std::ostream& out, TriMat& p_values, int n, double level) {
  out << std::fixed << "\n\n" << rule(32) << "\nTable of significant differences (significance level="
      << std::setprecision(4) << level << "):" << "\n" << rule(32) << "\n\n";
  column_header(out, n, 22, 10);
  for (int i = 0; i < n; ++i) {
    label(out, i + 1, 12);
    for (int j = 0; j < n; ++j) {
      // The whole square is read although the analysis stores only j < i, so this relies on TriMat
      // giving one value for (i, j) and (j, i). The diagonal holds no test and is not looked up.
      if (i != j && !exact_test_ran(p_values(i, j))) {
        out << std::setw(10) << "N.A.";
        continue;
      }
      const char sign = i == j ? ' ' : significantly_different(p_values(i, j), level) ? '+' : '-';
      // Nine spaces and the sign make 10 characters, as wide as the N.A. cell.
      out << "         " << sign;
    }
    out << "\n";
  }
}

void write_significance_histogram(std::ostream& out, TriMat& p_values, int n, double level) {
  out << std::fixed << "\n\n" << rule(60)
      << "\nHistogram of the number of significant different populations (significance level="
      << std::setprecision(4) << level << "):" << "\n" << rule(60) << "\n\n";
  // Each sample takes 10 characters and a bar: 3 samples give a rule of 35 dashes over a row of 34
  // characters.
  const std::string line = rule(11 * static_cast<std::size_t>(n) + 2);
  out << line << "\n|";
  for (int i = 0; i < n; ++i) out << std::setw(10) << i + 1 << "|";
  out << "\n" << line << "\n|";
  for (int i = 0; i < n; ++i) {
    int different = 0;
    // A significant pair counts for both of its samples: if only samples 1 and 2 of three differ,
    // the row reads 1, 1, 0.
    for (int j = 0; j < n; ++j)
      if (j != i && significantly_different(p_values(i, j), level)) ++different;
    out << std::setw(10) << different << "|";
  }
  out << "\n" << line << "\n";
}

void write_untestable_pairs_note(std::ostream& out) {
  out << "\nAt for one population pair the test was not possible to\n"
      << "be done. This is indicated by N.A.:";
}

void write_missing_data_left_out(std::ostream& out, const MissingDataLeftOut& report,
                                 const std::vector<std::string>& names, const std::vector<long>& left_out,
                                 const std::vector<long>& sizes) {
  out << loci_left_out(report) << "\n";
  // The three vectors run in parallel by sample, and the shortest one ends the loop.
  for (std::size_t k = 0; k < names.size() && k < left_out.size() && k < sizes.size(); ++k)
    out << "Sample " << as_markup(names[k]) << ": " << left_out[k] << " of " << sizes[k] << individuals_left_out
        << "\n";
  out << "\n";
}

// Returned without a line end, which the caller adds.
std::string missing_data_left_out_log_line(const MissingDataLeftOut& report, long left_out, long total) {
  std::ostringstream text;
  text << "Exact test of differentiation: " << loci_left_out(report) << "; " << left_out << " of " << total
       << individuals_left_out;
  return text.str();
}

// With column totals of 1 every cell is 0 or 1, so all tables with these margins are equally
// probable and all count as no more probable than the observed one. Samples of 2 and 1 individuals
// with 3 genotypes have 3 tables of probability 1/3 each, which add up to P = 1.
std::string all_genotypes_distinct_warning() {
  return "all multi-locus genotypes are different: every table of the exact test of differentiation has each "
         "genotype once, so every P value is 1 and the test cannot show differentiation with these data; a "
         "project of fewer loci (one locus) gives a test per locus";
}

std::string all_haplotypes_distinct_warning(bool merged) {
  std::string text =
      "all haplotypes are different: every table of the exact test of differentiation has each haplotype once, "
      "so every P value is 1 and the test cannot show differentiation with these data";
  // With the merge already on, the advice to turn it on would be of no use.
  if (!merged)
    text += "; InferHaplotypeDefinitionFromDistanceMatrix=1 makes identical sequences written on lines of their "
            "own one haplotype";
  return text;
}

void write_exact_test_warning(std::ostream& out, const std::string& text) {
  // Only the result file gets the text through as_markup; the caller passes the plain text to the
  // diagnostics.
  out << "WARNING: " << as_markup(text) << "\n\n";
}
