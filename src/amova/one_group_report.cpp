/*
 * Prints the result-file sections of a one-group analysis, from the variance table to the null
 * histograms. Real values that may be missing go through Num, which writes N.A. for them and
 * leaves fixed notation and its precision on the stream. The writers therefore share format state,
 * and some output depends on what was printed just before it. The Va and FST functions are thin
 * wrappers over general ones that take the label, index or columns as arguments.
 */
#include "amova/one_group_report.h"

#include <algorithm>
#include <iomanip>
#include <string>

#include "amova/one_group_amova.h"
#include "amova/permutation_test.h"
#include "amova/report_number.h"
#include "amova/variance_ratio.h"
#include "output/references.h"
#include "output/text_escape.h"

namespace {

const char* const dash_line = "----------------------------------------------------------------------";

// setf without a mask adds these flags and clears none, and they stay set after the calling writer
// returns.
void add_fixed_format(std::ostream& os) { os.setf(std::ios::fixed | std::ios::showpoint | std::ios::right); }

}  // namespace

void write_amova_results_head(std::ostream& os) {
  os << "\n--------------------------\n"
     << "AMOVA design and results :\n"
     << "--------------------------\n\n";
  write_reference(os, "amova_design", 0);
  write_reference(os, "Weir_and_Cockerham_1984", 1);
  write_reference(os, "Weir_1996", 2);
}

void write_one_group_table(std::ostream& os, const OneGroupAmova& r) {
  add_fixed_format(os);
  os << dash_line << '\n'
     << " Source of                  Sum of      Variance         Percentage\n"
     << " variation      d.f.        squares     components       of variation\n"
     << dash_line << '\n';
  // The percentages divide by the sum of Va and Vb, not by r.vt, which is 1e-18 when that sum is
  // 0; N.A. is printed then. Va 1 and Vb 3 give 25.00 and 75.00.
  os << " Among\n"
     << " populations" << std::setw(7) << r.df_a << Num{r.ssd_ap, 15, 3} << Num{r.va, 15, 5} << " Va"
     << Num{100.0 * variance_ratio(r.va, {r.va, r.vb}), 17, 2} << "\n\n";
  os << " Within\n"
     << " populations" << std::setw(7) << r.df_w << Num{r.ssd_wp, 15, 3} << Num{r.vb, 15, 5} << " Vb"
     << Num{100.0 * variance_ratio(r.vb, {r.va, r.vb}), 17, 2} << '\n';
  os << dash_line << '\n';
  os << " Total" << std::setw(13) << r.df_total << Num{r.ssd_t, 15, 3} << Num{r.vt, 15, 5} << '\n';
  os << dash_line << '\n';
  os << " Fixation Index      FST : " << Num{r.fst, 12, 5} << '\n';
  os << dash_line << std::endl;
}

// Longest names of 7 and 8 characters both give 10, and 12 gives 14; without names the width is
// 10.
int pop_specific_name_width(std::span<const my_string> names) {
  int longest = 0;
  for (const my_string& name : names) longest = std::max(longest, name.length());
  return longest + 2 > 9 ? longest + 2 : 10;
}

void write_pop_specific_table(std::ostream& os, const char* index, std::span<const my_string> names,
                              std::span<const double> values, bool not_available_marker) {
  const int w = pop_specific_name_width(names);
  const std::string rule(static_cast<std::size_t>(w + 16), '-');
  add_fixed_format(os);
  os << "\n-------------------------------"
     << "\nPopulation specific " << index << " indices\n"
     << rule << '\n';
  // The line end is part of the last 10-wide field, so "FST" and its newline count as 4 characters
  // and get 6 blanks before them.
  os << std::setw(6) << "Pop#" << std::setw(w) << "Name" << std::setw(10) << (std::string(index) + "\n");
  os << rule << '\n';
  for (std::size_t p = 0; p < names.size(); ++p) {
    os << std::setw(6) << p + 1 << std::setw(w) << as_markup(names[p].view());
    // Catches the numeric marker; a value that is not a number fails this comparison and becomes
    // N.A. through Num instead.
    if (not_available_marker && values[p] <= -9.99999)
      os << std::setw(10) << "N.A.";
    else
      os << Num{values[p], 10, 5};
    os << '\n';
  }
  os << rule << "\n\n";
}

void write_pop_specific_fst_table(std::ostream& os, std::span<const my_string> names,
                                  std::span<const double> values) {
  write_pop_specific_table(os, "FST", names, values, false);
}

void write_significance_heading(std::ostream& os, long long permutations) {
  os << "\nSignificance tests (" << permutations << " permutations)\n"
     << "------------------\n\n";
}

void write_va_significance(std::ostream& os, const PermutationTally& tally) {
  write_significance_heading(os, tally.count());
  write_significance_lines(os, tally, "Va and FST : P(rand. value > obs. value)  = ");
}

void write_significance_lines(std::ostream& os, const PermutationTally& tally, std::string_view label) {
  // Held as a double so that integer division does not cut the shares below to 0.
  const double count = static_cast<double>(tally.count());
  os << label << Num{tally.extreme() / count, 8, 5} << std::endl;
  os << "             P(rand. value = obs. value)  = " << Num{tally.equal() / count, 8, 5} << std::endl;
  // The standard deviation has no Num of its own and takes the fixed 5 decimals that the P-value
  // leaves on the stream.
  os << "                                  P-value = " << Num{tally.p_value(), 8, 5} << "+-"
     << tally.p_value_sd() << "\n\n";
}

void write_null_histograms(std::ostream& os, std::span<const HistogramColumn> columns, int observed_width) {
  os << "\n\nHistogram of variance components null distributions\n"
     << "===================================================\n"
     << std::endl;
  os << std::right;
  for (const HistogramColumn& c : columns) os << std::setw(10) << " " << std::setw(10) << c.name;
  os << std::endl;
  // The first column sets the number of rows for all of them, so a histogram with fewer bins would
  // be read past its end. Without columns no rows are written.
  const std::size_t bins = columns.empty() ? 0 : columns.front().histogram->counts.size();
  for (std::size_t j = 0; j < bins; ++j) {
    for (const HistogramColumn& c : columns)
      os << std::setw(10) << c.histogram->midpoint(j) << std::setw(10) << c.histogram->counts[j];
    os << std::endl;
  }
  os << "\nObserved  values:"
     << "\n-----------------";
  for (const HistogramColumn& c : columns) os << "\n" << c.name << " : " << Num{c.observed, observed_width, 8};
  // Precision stays on the stream, so the 8 decimals of the observed values are taken back for
  // later output.
  os << std::setprecision(5) << std::endl;
}

void write_va_histogram(std::ostream& os, const NullHistogram& histogram, double va) {
  const HistogramColumn column{"Va", &histogram, va};
  write_null_histograms(os, std::span<const HistogramColumn>(&column, 1));
}
