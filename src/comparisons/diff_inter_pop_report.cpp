#include "comparisons/diff_inter_pop_report.h"

#include <iomanip>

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
  if (xml_output) out << XmlTag(my_string("exactTestPopLabels")).open_text() << "\n";
  out << "Label  \tPopulation name\n" << "-----  \t---------------\n";
  for (std::size_t k = 0; k < names.size(); ++k) out << "  " << k + 1 << "\t" << as_markup(names[k]) << "\n";
  out << "\n";
  if (xml_output) out << xml_close_to_data_text(my_string("exactTestPopLabels")) << "\n";
}

void write_global_exact_test(std::ostream& out, double p_value, double standard_deviation, std::int64_t steps) {
  out << "\n" << rule(74) << "\nGlobal test of differentiation among sample:" << "\n" << rule(44) << "\n";
  out << std::fixed << "\n Non-differentiation: Exact P value = " << std::setprecision(5) << p_value << " +- "
      << std::setw(5) << standard_deviation << "  (" << steps << " Markov steps done)";
}

void write_pair_exact_tests_head(std::ostream& out, std::int64_t chain_length, int n) {
  out << "\n\n" << rule(74) << "\nDifferentiation test between all pairs of samples:" << "\n" << rule(50) << "\n"
      << "\nMarkov chain length : " << chain_length << " steps)\n\n"
      << "Non-differentiation exact P values :\n\n";
  column_header(out, n - 1, 17, 18);
}

void write_pair_exact_tests_row(std::ostream& out, int i) {
  if (i > 0) label(out, i + 1, 12);
}

void write_pair_exact_test(std::ostream& out, double p_value, double standard_deviation) {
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
      const char sign = i == j ? ' ' : significantly_different(p_values(i, j), level) ? '+' : '-';
      out << "         " << sign;
    }
    out << "\n";
  }
}

void write_significance_histogram(std::ostream& out, TriMat& p_values, int n, double level) {
  out << std::fixed << "\n\n" << rule(60)
      << "\nHistogram of the number of significant different populations (significance level="
      << std::setprecision(4) << level << "):" << "\n" << rule(60) << "\n\n";
  const std::string line = rule(11 * static_cast<std::size_t>(n) + 2);
  out << line << "\n|";
  for (int i = 0; i < n; ++i) out << std::setw(10) << i + 1 << "|";
  out << "\n" << line << "\n|";
  for (int i = 0; i < n; ++i) {
    int different = 0;
    for (int j = 0; j < n; ++j)
      if (j != i && significantly_different(p_values(i, j), level)) ++different;
    out << std::setw(10) << different << "|";
  }
  out << "\n" << line << "\n";
}

void write_untestable_pairs_note(std::ostream& out) {
  out << "\nAt for one population pair the test was not possible to\n"
      << "be done. This is indicated by an absurde P-value of -1:";
}
