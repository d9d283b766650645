/*
 * Checks the report text of a one-group AMOVA piece by piece: variation table, population-specific
 * FST, significance lines, histogram, results banner and batch line. Each writer gets small
 * hand-made inputs and a string stream, and most results are compared character for character, so
 * column widths and blank lines are part of what is tested. No analysis is run here; the result
 * records are filled in directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "amova/one_group_amova.h"
#include "amova/one_group_batch_line.h"
#include "amova/one_group_report.h"
#include "amova/permutation_test.h"
#include "output/xml_tag.h"

namespace {

// Two populations of 4 copies, counts (3, 1) and (1, 3) of two haplotypes at distance 1.
OneGroupAmova hand_worked() {
  // The fields agree with one another, so keep them in step when changing one: Vb = 1.5 / 6 =
  // 0.25, Va = (0.5 / 1 - 0.25) / 4 = 0.0625, and FST = 0.0625 / 0.3125 = 0.2. The table's
  // percentages, 20.00 and 80.00, are the shares of Va and Vb in vt.
  OneGroupAmova r;
  r.df_a = 1;
  r.df_w = 6;
  r.df_total = 7;
  r.ssd_ap = 0.5;
  r.ssd_wp = 1.5;
  r.ssd_t = 2.0;
  r.n = 4.0;
  r.va = 0.0625;
  r.vb = 0.25;
  r.vt = 0.3125;
  r.fst = 0.2;
  r.pop_fst = {0.2, 0.2};
  return r;
}

const std::string dashes(70, '-');

TEST(OneGroupReport, TableOfVariation) {
  std::ostringstream os;
  write_one_group_table(os, hand_worked());
  EXPECT_EQ(os.str(), dashes + "\n" +
                          " Source of                  Sum of      Variance         Percentage\n"
                          " variation      d.f.        squares     components       of variation\n" +
                          dashes + "\n" +
                          " Among\n"
                          " populations      1          0.500        0.06250 Va            20.00\n\n"
                          " Within\n"
                          " populations      6          1.500        0.25000 Vb            80.00\n" +
                          dashes + "\n" +
                          " Total            7          2.000        0.31250\n" + dashes + "\n" +
                          " Fixation Index      FST :      0.20000\n" + dashes + "\n");
}

// Without variation there is no share of it and no FST.
TEST(OneGroupReport, NoVariationShowsNoPercentagesAndNoFst) {
  OneGroupAmova r;
  r.df_a = 2;
  r.df_w = 6;
  r.df_total = 8;
  // The total is tiny but not zero, so a plain division would print a share of 0.00. The expected
  // N.A. therefore cannot depend on a zero divisor, while the total itself still prints as
  // 0.00000.
  r.vt = 1e-18;
  r.fst = std::nan("");
  std::ostringstream os;
  write_one_group_table(os, r);
  EXPECT_NE(os.str().find(" populations      2          0.000        0.00000 Va             N.A.\n"),
            std::string::npos)
      << os.str();
  EXPECT_NE(os.str().find(" Total            8          0.000        0.00000\n"), std::string::npos);
  EXPECT_NE(os.str().find(" Fixation Index      FST :         N.A.\n"), std::string::npos);
}

// The name column is the longest name plus 2, but at least 10, and the rules are 16 wider: 13 + 2
// = 15 gives 31, and 10 gives 26. The rule above the title stays at 31 in both cases, the length
// of the title.
TEST(OneGroupReport, PopulationSpecificFstTableWidths) {
  const struct {
    std::vector<my_string> names;
    const char* text;
  } cases[] = {
      // Longest name 13: names in width 15, rules of 31.
      {{"pop1", "a_longer_name"},
       "\n-------------------------------\nPopulation specific FST indices\n"
       "-------------------------------\n"
       "  Pop#           Name      FST\n"
       "-------------------------------\n"
       "     1           pop1   0.20000\n"
       "     2  a_longer_name  -0.12346\n"
       "-------------------------------\n\n"},
      // Short names keep width 10: rules of 26.
      {{"a", "b"},
       "\n-------------------------------\nPopulation specific FST indices\n"
       "--------------------------\n"
       "  Pop#      Name      FST\n"
       "--------------------------\n"
       "     1         a   0.20000\n"
       "     2         b  -0.12346\n"
       "--------------------------\n\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    write_pop_specific_fst_table(os, c.names, std::vector<double>{0.2, -0.123456});
    EXPECT_EQ(os.str(), c.text);
  }
}

TEST(OneGroupReport, SignificanceLines) {
  const PermutationPlan plan = plan_permutations(4);
  PermutationTally t(plan);
  // Against the observed 1.0, three of the six values are greater (2, 3, 2) and one is equal, so
  // the P-value is 3/6 + 1/6 = 0.66667. The loop runs to plan.count, so this array must hold at
  // least that many values.
  const double permuted[] = {2.0, 0.5, 3.0, 1.0, 2.0, 0.0};
  for (long long i = 0; i < plan.count; ++i) t.add(i, permuted[i], 1.0);
  std::ostringstream os;
  write_va_significance(os, t);
  EXPECT_EQ(os.str(),
            "\nSignificance tests (6 permutations)\n"
            "------------------\n\n"
            "Va and FST : P(rand. value > obs. value)  =  0.50000\n"
            "             P(rand. value = obs. value)  =  0.16667\n"
            "                                  P-value =  0.66667+-0.33333\n\n");
}

TEST(OneGroupReport, HistogramAndObservedValue) {
  std::ostringstream os;
  os << std::fixed << std::setprecision(5);  // as the significance lines leave the stream
  // The values 1, 2, 2 and 3 are counted in the first row and 5 in the second; the empty third
  // class is still written.
  write_va_histogram(os, build_histogram(std::vector<double>{1, 2, 2, 3, 5}, 3), 0.0625);
  EXPECT_EQ(os.str(),
            "\n\nHistogram of variance components null distributions\n"
            "===================================================\n\n"
            "                  Va\n"
            "   3.00000         4\n"
            "   7.00000         1\n"
            "  11.00000         0\n"
            "\nObserved  values:"
            "\n-----------------"
            "\nVa : 0.06250000\n");
  // The observed Va is written with eight decimals, so the writer must put back the caller's
  // precision or later numbers on this stream would change their format.
  EXPECT_EQ(os.precision(), 5);
}

TEST(OneGroupReport, BannerAndReferences) {
  const std::string banner =
      "\n--------------------------\nAMOVA design and results :\n--------------------------\n\n";
  // The output mode is a global shared with other tests, so it is saved here and restored before
  // the last comparison.
  const bool saved = xml_output;
  xml_output = false;
  std::ostringstream html;
  write_amova_results_head(html);
  EXPECT_EQ(html.str(), banner +
                            "           <i>Weir, B.S. and C.C. Cockerham (1984).</i>\n"
                            "           <i>Weir, B.S. (1996).</i>\n");
  // In XML mode the references stand outside the data element: it is closed before them and
  // reopened after, so the caller must already have it open and can go on writing text into it.
  xml_output = true;
  std::ostringstream xml;
  write_amova_results_head(xml);
  xml_output = saved;
  EXPECT_EQ(xml.str(), banner +
                           "</data>\n"
                           "<Reference>Weir, B.S. and C.C. Cockerham (1984).</Reference>\n"
                           "<Reference>Weir, B.S. (1996).</Reference>\n<data>\n");
}

// The two calls, in this order, build one line of 17 tab-separated fields: 12 observed values,
// then the permutation count, the P-value and three zeros. The zeros hold columns that a one-group
// analysis does not fill, so dropping one would shift every field after it.
TEST(OneGroupBatchLine, ObservedAndTestFields) {
  std::ostringstream os;
  write_one_group_batch_values(os, hand_worked());
  write_batch_test_values(os, 1023, 0.5);
  EXPECT_EQ(os.str(), "1\t6\t0\t0\t0.0625\t0.25\t0\t0\t0.2\t0\t0\t0\t1023\t0.5\t0\t0\t0\n");
}

}  // namespace
