/*
 * Prints a finished hierarchical analysis in two forms: a fixed-width table with histograms for
 * reading, and tab-separated values for batch runs. The batch line takes two calls, observed
 * values first and test results second, because just the second ends the line. Nothing is
 * estimated here apart from the percentages.
 */
#include "amova/hierarchical_report.h"

#include <iomanip>

#include "amova/hierarchical_amova.h"
#include "amova/one_group_report.h"
#include "amova/permutation_test.h"
#include "amova/report_number.h"
#include "amova/variance_ratio.h"

namespace {

const char* const dash_line = "----------------------------------------------------------------------";

}  // namespace

void write_hierarchical_table(std::ostream& os, const HierarchicalAmova& r, bool indices_fst_first) {
  // These flags stay set on the stream after the return.
  os.setf(std::ios::fixed | std::ios::showpoint | std::ios::right);
  os << dash_line << '\n'
     << " Source of                  Sum of      Variance         Percentage\n"
     << " variation      d.f.        squares     components       of variation\n"
     << dash_line << '\n';
  // Label and width add up to 19 characters in each row, 7 + 12 here, 12 + 7 for within
  // populations and 6 + 13 for the total, which keeps the d.f. column aligned.
  os << " Among\n"
     << " groups" << std::setw(12) << r.df_ag << Num{r.ssd_ag, 15, 3} << Num{r.va, 15, 5} << " Va"
     << Num{100.0 * variance_ratio(r.va, {r.va, r.vb, r.vc}), 17, 2} << "\n\n";
  // Percentages are built from the components, not from r.vt, which holds 1e-18 when they sum to
  // 0. Components 2, 1 and 7 print 20, 10 and 70.
  os << " Among\n"
     << " populations\n"
     << " within\n"
     << " groups" << std::setw(12) << r.df_apwg << Num{r.ssd_apwg, 15, 3} << Num{r.vb, 15, 5} << " Vb"
     << Num{100.0 * variance_ratio(r.vb, {r.va, r.vb, r.vc}), 17, 2} << "\n\n";
  os << " Within\n"
     << " populations" << std::setw(7) << r.df_wp << Num{r.ssd_wp, 15, 3} << Num{r.vc, 15, 5} << " Vc"
     << Num{100.0 * variance_ratio(r.vc, {r.va, r.vb, r.vc}), 17, 2} << '\n';
  os << dash_line << '\n';
  os << " Total" << std::setw(13) << r.df_total << Num{r.ssd_t, 15, 3} << Num{r.vt, 15, 5} << '\n';
  os << dash_line << '\n' << " Fixation Indices\n";
  const Num fsc{r.fsc, 12, 5}, fst{r.fst, 12, 5}, fct{r.fct, 12, 5};
  if (indices_fst_first)
    os << "      FST : " << fst << "\n      FSC : " << fsc << '\n';
  else
    os << "      FSC : " << fsc << "\n      FST : " << fst << '\n';
  os << "      FCT : " << fct << '\n';
  os << dash_line << std::endl;
}

void write_hierarchical_histogram(std::ostream& os, const NullHistogram& va_histogram,
                                  const NullHistogram& vb_histogram, const NullHistogram& vc_histogram,
                                  const HierarchicalAmova& r) {
  const HistogramColumn columns[] = {{"Va", &va_histogram, r.va}, {"Vb", &vb_histogram, r.vb}, {"Vc", &vc_histogram, r.vc}};
  write_null_histograms(os, columns);
}

void write_hierarchical_batch_values(std::ostream& os, const HierarchicalAmova& r) {
  // A literal 0 closes each run of three values, giving twelve fields in fixed positions.
  os << r.df_ag << '\t' << r.df_apwg << '\t' << r.df_wp << "\t0\t" << RatioText{r.va} << '\t' << RatioText{r.vb} << '\t' << RatioText{r.vc}
     << "\t0\t" << RatioText{r.fct} << '\t' << RatioText{r.fsc} << '\t' << RatioText{r.fst} << "\t0";
}

void write_hierarchical_batch_tests(std::ostream& os, long long permutations, double p_va, double p_vb,
                                    double p_vc) {
  // The leading tab continues the line that the observed values left open.
  os << '\t' << permutations << '\t' << RatioText{p_va} << '\t' << RatioText{p_vb} << '\t'
     << RatioText{p_vc} << "\t0\n";
}
