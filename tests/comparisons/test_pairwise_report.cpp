/*
 * Builds small pairwise matrices by hand, has the report writers turn them into text, and compares
 * that text with literal strings. A Report object carries what a run needs: labels, matrices,
 * options, one stream per batch row, the summary statistics, and the output and log streams. A
 * test fills the lower or upper cells of the matrices, sets the options, then either calls write
 * for the whole report or passes input to a single table writer. Batch rows and statistics are
 * side effects of the writers, so they are read only after the call. The global xml_output selects
 * plain text or XML elements and has to be set before writing. The last test checks the delta
 * mu-square distance on plain vectors.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "comparisons/pairwise_report.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"

namespace {

// Spaces are counted out so that column widths stay visible in the expected text: a right-aligned
// cell of width 10 holding the seven characters of 0.00000 is sp(3) and the number, and a
// one-digit label of width 12 is sp(11) and the digit.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The report of a project, with its own batch rows and summary-statistics object.
struct Report {
  // Must stay declared before m. Members are initialised in declaration order, and the constructor
  // takes the order of the matrices from labels.size() after names has been moved from.
  std::vector<my_string> labels;
  PairwiseMatrices m;
  PairwiseReportOptions options;
  std::ostringstream pairdist, FSTdist, VCompdist, pairdiff, tau_uneq, coanst_c, slatkin, NM_value;
  SumStats stats;
  std::ostringstream out, log;

  // FST values are switched on for each report, as most tables checked here are the FSTs or derive
  // from them; a test that wants them absent sets the option back to 0.
  explicit Report(std::vector<my_string> names) : labels(std::move(names)), m(static_cast<int>(labels.size())) {
    options.print_fst_values = 1;
    options.compute_distance_matrix = 1;
  }
  // The result points at the matrices and streams of this Report, so it must not outlive it.
  // Options are copied at the call: a test that changes them afterwards has to ask for a new
  // input.
  PairwiseReportInput input(bool batch) {
    PairwiseReportInput in;
    in.labels = labels;
    in.matrices = &m;
    in.options = options;
    in.project_path = "proj.zep";
    // The streams are matched to the batch members by position and all have the same type, so two
    // swapped entries would still compile and merely send rows to the wrong place. Without batch
    // the member keeps its default value.
    if (batch)
      in.batch = {&pairdist, &FSTdist, &VCompdist, &pairdiff, &tau_uneq, &coanst_c, &slatkin, &NM_value};
    return in;
  }
  // Returns everything gathered in out so far, so a second call on the same Report would give both
  // reports one after the other. Each test therefore writes its full report once.
  std::string write(bool batch = true) {
    write_pairwise_report(out, log, input(batch), stats);
    return out.str();
  }
};

// Switches on the tables together so that one exact comparison fixes their order, blank lines and
// widths. With differences and the permutation test both on, the width base W is 13, which the
// delta mu-square, coancestry, Slatkin and M tables build on.
TEST(PairwiseReport, TwoSamplesWithEveryTable) {
  xml_output = false;
  Report r({"pop A", "pop B"});
  r.m.fst(1, 0) = 0.5;
  r.m.va(1, 0) = 0.25;
  r.m.p_fst(1, 0) = 0.04;
  r.m.sd_fst(1, 0) = 0.0123;
  // The square matrix holds three quantities: PiX on the diagonal, PiXY above it and the corrected
  // value below it. The numbers agree with each other: 3.0 - (1.5 + 0.5) / 2 = 2.0.
  r.m.differences(0, 0) = 1.5;
  r.m.differences(0, 1) = 3.0;
  r.m.differences(1, 1) = 0.5;
  r.m.differences(1, 0) = 2.0;
  r.m.p_pi_xy(1, 0) = 0.1;
  r.m.p_corrected(1, 0) = 0.2;
  r.m.delta_mu_square(1, 0) = 4.0;
  r.options.test_on = true;
  r.options.permutations = 110;
  r.options.print_differences = 1;
  r.options.compute_delta_mu_square = 1;
  r.options.print_coancestry = 1;
  r.options.print_slatkin = 1;
  for (auto f : {SumStats::PAIRWISE_FST, SumStats::PAIRWISE_PI, SumStats::PAIRWISE_DMUSQR}) r.stats.set(f);

  // In the P-value table a cell such as 0.04000+-0.0123 is 15 characters in a column of 18, hence
  // sp(3). The diagonal star takes 12 characters, which puts it under its own heading: 12 + 12 =
  // 24 in the first row, and 12 + 18 + 12 = 42 = 24 + 18 in the second.
  const std::string expected =
      "\n======================================================================================"
      "\n== Comparisons of pairs of population samples"
      "\n======================================================================================\n"
      "\nList of labels for population samples used below:"
      "\n-------------------------------------------------\n"
      "Label  \tPopulation name\n-----  \t---------------\n  1:\tpop A\n  2:\tpop B\n"
      // FST, widths 12 and 10
      "\n------------------------\nPopulation pairwise FSTs\n------------------------\n\n"
      "\nDistance method: Pairwise difference\n" +
      sp(21) + "1" + sp(9) + "2\n" +                                  //
      sp(11) + "1" + sp(3) + "0.00000\n" +                            //
      sp(11) + "2" + sp(3) + "0.50000" + sp(3) + "0.00000\n" +        //
      "\n\n------------\nFST P values\n------------\n\nNumber of permutations : 110\n\n" +  //
      sp(23) + "1" + sp(17) + "2\n" +                                 //
      sp(11) + "1" + sp(9) + "  *\n" +                                //
      sp(11) + "2" + sp(3) + "0.04000+-0.0123" + sp(9) + "  *\n" +    //
      // The level keeps the 4 decimals of the last standard deviation.
      "\n\n------------\nMatrix of significant Fst P values\nSignificance Level=0.0500\n------------\n\n"
      "Number of permutations : 110\n\n" +
      sp(21) + "1" + sp(9) + "2\n" +                  //
      sp(11) + "1" + sp(9) + " " + sp(9) + "+\n" +    //
      sp(11) + "2" + sp(9) + "+" + sp(9) + " \n" +    //
      // Pairwise differences, widths 13 and 11, then the P-value triangles
      "\n\n---------------------------------------\nPopulation average pairwise differences"
      "\n----------------------------------------\n"
      "\nAbove diagonal    : Average number of pairwise differences between populations (PiXY)"
      "\nDiagonal elements : Average number of pairwise differences within population (PiX)"
      "\nBelow diagonal    : Corrected average pairwise difference (PiXY-(PiX+PiY)/2)\n\n"
      "Distance method: Pairwise difference\n" +
      sp(23) + "1" + sp(10) + "2\n" +                                 //
      sp(12) + "1" + sp(4) + "1.50000" + sp(4) + "3.00000\n" +        //
      sp(12) + "2" + sp(4) + "2.00000" + sp(4) + "0.50000\n" +        //
      "\n\n-----------\nPXY P value\n-----------\n\n" + sp(25) + "1\n\n" + sp(13) + "2" + sp(5) + "0.10000\n" +
      "\n\n---------------------\nCorrected PXY P value\n---------------------\n\n" + sp(27) + "1\n\n" + sp(14) +
      "2" + sp(6) + "0.20000\n" +
      // Delta mu square with W = 13: header 38 and 18, labels 20, cells 18
      "\n\n---------------------------------------------------------\n"
      "Delta mu-square distance between all pairs of populations"
      "\n---------------------------------------------------------\n\n" +
      sp(37) + "1" + sp(17) + "2\n" +                                 //
      sp(19) + "1" + sp(11) + "0.00000\n" +                           //
      sp(19) + "2" + sp(11) + "4.00000" + sp(11) + "0.00000\n" +      //
      // Coancestry: -ln(1 - 0.5) = ln 2
      "\n---------------------------------------------------\n"
      "Matrix of coancestry coefficients as t/M=-ln(1-FST)\n(M=N for haploid data, M=2N for diploid data)"
      "\n---------------------------------------------------\n\n"
      "Reference: <i>Reynolds, J., B.S. Weir and C.C. Cockerham (1983).</i>\n" +
      sp(27) + "1" + sp(12) + "2\n" +                                 //
      sp(14) + "1" + sp(6) + "0.00000\n" +                            //
      sp(14) + "2" + sp(6) + "0.69315" + sp(6) + "0.00000\n" +        //
      // Slatkin: 0.5 / 0.5 = 1; M: 0.5 / 1 = 0.5
      "\n\n----------------------------------------------------\n"
      "Matrix of Slatkin linearized FSTs as t/M=FST/(1-FST)\n(M=N for haploid data, M=2N for diploid data)"
      "\n----------------------------------------------------\n\n"
      "Reference: <i>Slatkin, M. (1995).</i>\n" +
      sp(27) + "1" + sp(12) + "2\n" +                                 //
      sp(14) + "1" + sp(6) + "0.00000\n" +                            //
      sp(14) + "2" + sp(6) + "1.00000" + sp(6) + "0.00000\n" +        //
      "\n\n------------------------------------------------------------------\n"
      "Matrix of M values (M=Nm for haploid data, M=2Nm for diploid data)"
      "\n------------------------------------------------------------------\n\n" +
      sp(27) + "1" + sp(12) + "2\n" +                                 //
      sp(14) + "1\n" +                                                //
      sp(14) + "2" + sp(6) + "0.50000\n\n";
  EXPECT_EQ(r.write(), expected);

  // The same lower triangle with its diagonal goes to two rows in different shapes: here one line
  // per sample, followed by the P values, and in FSTdist all on a single line.
  EXPECT_EQ(r.pairdist.str(), "\"proj.zep\"\t0\t\n0.5\t0\t\np-Values matrix : No of permutations : 110\n\n0.04\t\n\n");
  EXPECT_EQ(r.FSTdist.str(), "\"proj.zep\"\t0\t0.5\t0\t\n");
  // Each cell of the lower triangle gives two numbers, Va and then FST: 0 and 0 for (0,0), 0.25
  // and 0.5 for (1,0), 0 and 0 for (1,1).
  EXPECT_EQ(r.VCompdist.str(), "\"proj.zep\"\t0\t0\t0.25\t0.5\t0\t0\t\n");
  // The whole square comes first, row by row, then the P value of PiXY (0.1) and that of the
  // corrected value (0.2). Batch numbers have up to six significant digits, not the five fixed
  // decimals of the report.
  EXPECT_EQ(r.pairdiff.str(), "\"proj.zep\"\t1.5\t3\t\n2\t0.5\t\n\n0.1\t\n\n0.2\t\n\n");
  EXPECT_EQ(r.tau_uneq.str(), "");  // no divergence times asked for: no row
  EXPECT_EQ(r.coanst_c.str(), "\"proj.zep\"\t0\t0.693147\t0\t\n");
  EXPECT_EQ(r.slatkin.str(), "\"proj.zep\"\t0\t1\t0\t\n");
  // M has no diagonal, in the table or in the row, so two samples leave a single value.
  EXPECT_EQ(r.NM_value.str(), "\"proj.zep\"\t0.5\t\n");
  EXPECT_EQ(r.log.str(), "\nAll FST distances have been computed and written to file\n\n");
  ASSERT_EQ(r.stats.pairwise_FST_values.count(), 1);
  EXPECT_EQ(r.stats.pairwise_FST_values[0], 0.5);
  ASSERT_EQ(r.stats.pairwise_PI_values.count(), 1);
  // The summary takes PiXY from above the diagonal, 3.0, not the corrected 2.0 below it.
  EXPECT_EQ(r.stats.pairwise_PI_values[0], 3.0);
  ASSERT_EQ(r.stats.pairwise_DMUSQ_values.count(), 1);
  EXPECT_EQ(r.stats.pairwise_DMUSQ_values[0], 4.0);
}

// Cells of the derived tables at the limits of FST, with W = 10.
TEST(PairwiseReport, DerivedTablesAtTheLimits) {
  xml_output = false;
  // Each quantity has two forms: the report cell padded to the width of 10, and the batch cell,
  // unpadded and closed by a tab.
  struct Case {
    double fst;
    const char* coancestry;
    const char* coancestry_batch;
    const char* slatkin;
    const char* slatkin_batch;
    const char* m;
    const char* m_batch;
  };
  // For FST 0.2: -ln(0.8) = 0.22314, 0.2 / 0.8 = 0.25 and 0.8 / (2 x 0.2) = 2. Outside 0 to 1 the
  // formulas are not printed as they come out: 1.5 would give a Slatkin value of -3 and is shown
  // as inf, with M as 0; -0.2 would give an M of -3 and is shown as inf, while coancestry and
  // Slatkin become a bare 0 without decimals.
  const Case cases[] = {
      {1.0, "       inf", "inf\t", "       inf", "inf\t", "   0.00000", "0\t"},
      {1.5, "       inf", "inf\t", "       inf", "inf\t", "   0.00000", "0\t"},
      {0.0, "   0.00000", "0\t", "   0.00000", "0\t", "       inf", "inf\t"},
      {-0.2, "         0", "0\t", "         0", "0\t", "       inf", "inf\t"},
      {0.2, "   0.22314", "0.223144\t", "   0.25000", "0.25\t", "   2.00000", "2\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fst);
    Report r({"a", "b"});
    r.m.fst(1, 0) = c.fst;
    const PairwiseReportInput in = r.input(true);
    std::ostringstream co, sl;
    // Called directly, the table writers leave the project name out of the batch rows, which is
    // why the rows below start with the diagonal 0 and not with the quoted path.
    write_coancestry(co, in, 10);
    write_slatkin_and_m(sl, in, 10);
    const std::string diagonal = "   0.00000";
    EXPECT_NE(co.str().find(sp(11) + "2" + c.coancestry + diagonal + "\n"), std::string::npos) << co.str();
    EXPECT_NE(sl.str().find(sp(11) + "2" + c.slatkin + diagonal + "\n"), std::string::npos) << sl.str();
    // Both tables are in the same stream. The line end right after the value, with no diagonal
    // cell between, ties this match to the M table and not to the Slatkin one.
    EXPECT_NE(sl.str().find(sp(11) + "2" + c.m + "\n\n"), std::string::npos) << sl.str();
    EXPECT_EQ(r.coanst_c.str(), std::string("0\t") + c.coancestry_batch + "0\t");
    EXPECT_EQ(r.slatkin.str(), std::string("0\t") + c.slatkin_batch + "0\t");
    EXPECT_EQ(r.NM_value.str(), c.m_batch);
  }
}

// Three samples are the fewest that have an order of pairs to check. The three P values lie on,
// just under and far above the level of 0.05, and only the one strictly below it earns a plus.
TEST(PairwiseReport, SignificanceMarksAndSummaryOrder) {
  xml_output = false;
  Report r({"a", "b", "c"});
  // FST of (2,1) first in the triangle order (1,0), (2,0), (2,1).
  r.m.fst(1, 0) = 0.1;
  // Distinct values show which pair each summary entry came from: entry i of the FST vector and
  // entry i of the PI vector belong to the same two samples.
  r.m.fst(2, 0) = 0.2;
  r.m.fst(2, 1) = 0.3;
  r.m.differences(0, 1) = 1.0;
  r.m.differences(0, 2) = 2.0;
  r.m.differences(1, 2) = 3.0;
  r.m.differences(2, 1) = -9.0;  // corrected values never reach the vector
  r.m.p_fst(1, 0) = 0.05;        // equal to the level: not significant
  r.m.p_fst(2, 0) = 0.0499;
  r.m.p_fst(2, 1) = 0.9;
  r.options.test_on = true;
  r.options.permutations = 110;
  r.options.print_differences = 1;
  r.stats.set(SumStats::PAIRWISE_FST);
  r.stats.set(SumStats::PAIRWISE_PI);
  // Has to be dropped before the new values are stored; otherwise the count below would be 4 and
  // the first entry 42.
  r.stats.pairwise_FST_values.add(42.0);  // left from an earlier pass
  const std::string text = r.write(false);
  // Only the lower triangle of P values was filled, yet the marks are symmetric: (2,0) at 0.0499
  // gives the plus in row 1 as well as in row 3. The diagonal stays blank.
  const std::string marks = sp(11) + "1" + sp(9) + " " + sp(9) + "-" + sp(9) + "+\n" +  //
                            sp(11) + "2" + sp(9) + "-" + sp(9) + " " + sp(9) + "-\n" +  //
                            sp(11) + "3" + sp(9) + "+" + sp(9) + "-" + sp(9) + " \n";
  EXPECT_NE(text.find(marks), std::string::npos) << text;
  const std::vector<double> fst = {0.1, 0.2, 0.3}, pi = {1.0, 2.0, 3.0};
  ASSERT_EQ(r.stats.pairwise_FST_values.count(), 3);
  ASSERT_EQ(r.stats.pairwise_PI_values.count(), 3);
  // Each family in a block of just its pairs, not one that grew.
  EXPECT_EQ(r.stats.pairwise_FST_values.capacity(), 3);
  EXPECT_EQ(r.stats.pairwise_PI_values.capacity(), 3);
  for (long i = 0; i < 3; ++i) {
    EXPECT_EQ(r.stats.pairwise_FST_values[i], fst[static_cast<std::size_t>(i)]);
    EXPECT_EQ(r.stats.pairwise_PI_values[i], pi[static_cast<std::size_t>(i)]);
  }
}

// A lone sample has no pair, so no standard deviation is printed and nothing lowers the stream's
// precision to 4. The level then appears as 0.05000, where two samples give 0.0500.
TEST(PairwiseReport, OneSampleKeepsTheFstDecimalsForTheLevel) {
  xml_output = false;
  Report r({"only"});
  r.options.test_on = true;
  r.options.permutations = 2;
  const std::string text = r.write(false);
  EXPECT_NE(text.find(sp(11) + "1" + sp(3) + "0.00000\n"), std::string::npos);
  EXPECT_NE(text.find("Number of permutations : 2\n\n" + sp(23) + "1\n" + sp(11) + "1" + sp(9) + "  *\n"),
            std::string::npos);
  EXPECT_NE(text.find("Significance Level=0.05000\n"), std::string::npos);
  EXPECT_NE(text.find(sp(21) + "1\n" + sp(11) + "1" + sp(9) + " \n"), std::string::npos);
}

// A table not written gives no batch row, not even the project alone.
TEST(PairwiseReport, WithoutFstValuesTheRowsStayEmpty) {
  xml_output = false;
  Report r({"a", "b"});
  r.options.print_fst_values = 0;
  r.options.test_on = true;
  r.options.print_coancestry = 1;
  r.options.print_slatkin = 1;
  r.stats.set(SumStats::PAIRWISE_FST);
  r.stats.pairwise_FST_values.add(7.0);
  const std::string text = r.write();
  // One search covers several tables, since the coancestry and Slatkin headings contain these
  // letters too. M has no such heading and is checked through its batch row.
  EXPECT_EQ(text.find("FST"), std::string::npos);
  for (const std::ostringstream* row : {&r.pairdist, &r.FSTdist, &r.VCompdist, &r.pairdiff, &r.coanst_c, &r.NM_value})
    EXPECT_EQ(row->str(), "");
  // With the FST table switched off the writer does not touch the vector, even though the
  // statistic is set. In the next test the table is on but has no values, and there the vector is
  // emptied.
  EXPECT_EQ(r.stats.pairwise_FST_values.count(), 1);  // kept
}

TEST(PairwiseReport, FstsNotComputedGiveANoteInsteadOfZeros) {
  xml_output = false;
  Report r({"a", "b", "c"});
  r.options.fst_computed = false;
  r.options.print_coancestry = 1;
  r.options.print_slatkin = 1;
  r.stats.set(SumStats::PAIRWISE_FST);
  r.stats.pairwise_FST_values.add(7.0);  // an earlier pass's value
  const std::string text = r.write();
  // Comparing from the heading to the end of the text also proves that nothing follows the note:
  // neither coancestry nor Slatkin is written, though both were asked for.
  EXPECT_EQ(text.substr(text.find("\n------------------------\nPopulation pairwise FSTs")),
            "\n------------------------\nPopulation pairwise FSTs\n------------------------\n\n"
            "Pairwise FSTs were not computed (ComputePairwiseFST is 0)\n");
  EXPECT_EQ(r.stats.pairwise_FST_values.count(), 0);
  // No FST, no row of the FSTs or of what is derived from them.
  EXPECT_EQ(r.FSTdist.str(), "");
  EXPECT_EQ(r.coanst_c.str(), "");
  EXPECT_EQ(r.log.str(), "\nPairwise FSTs were not computed (ComputePairwiseFST is 0)\n\n");
}

// The permutation test widens the base only when the differences are printed as well: 11 becomes
// 13 with it, while 10 stays 10.
TEST(PairwiseReport, WidthBaseAndDistanceLines) {
  struct Case {
    int differences;
    bool test;
    int width;
  };
  for (const Case& c : {Case{0, true, 10}, Case{0, false, 10}, Case{1, false, 11}, Case{1, true, 13}}) {
    PairwiseReportOptions o;
    o.print_differences = c.differences;
    o.test_on = c.test;
    EXPECT_EQ(pairwise_width_base(o), c.width);
  }
  // Delta mu square with W = 10: header 32 and 15, labels 17, cells 15.
  Report r({"a", "b"});
  r.m.delta_mu_square(1, 0) = 2.5;
  std::ostringstream dm;
  write_delta_mu_square(dm, r.input(false), 10, r.stats);
  EXPECT_NE(dm.str().find(sp(31) + "1" + sp(14) + "2\n" + sp(16) + "1" + sp(8) + "0.00000\n" + sp(16) + "2" +
                          sp(8) + "2.50000" + sp(8) + "0.00000\n"),
            std::string::npos)
      << dm.str();
  // Conventional F-statistics and a microsatellite method name, in both forms.
  r.options.conventional_fst = 1;
  std::ostringstream conventional;
  // The conventional line takes the place of the distance method, and the column heading follows
  // it directly.
  write_fst_matrix(conventional, r.input(false), r.stats);
  EXPECT_NE(conventional.str().find("------\n\nComputing conventional F-Statistics from haplotype frequencies\n" +
                                    sp(21) + "1"),
            std::string::npos);
  r.options.conventional_fst = 0;
  r.options.data_type = 2;  // microsatellites
  r.options.distance_method = 1;
  std::ostringstream fst, diff;
  write_fst_matrix(fst, r.input(false), r.stats);
  write_pairwise_differences(diff, r.input(false), r.stats);
  // The method line has two blank lines before it in the FST table but only one in the differences
  // table, so the two searches differ in their leading line ends.
  EXPECT_NE(fst.str().find("\n\n\nDistance method: Sum of squared size difference (RST)\n"), std::string::npos);
  EXPECT_NE(diff.str().find("(PiXY-(PiX+PiY)/2)\n\nDistance method: Sum of squared size difference (RST)\n"),
            std::string::npos);
  r.options.data_type = 4;  // no name for frequency data
  std::ostringstream none;
  write_pairwise_differences(none, r.input(false), r.stats);
  // The line end belongs to the method name. Without a name the column heading continues on the
  // same line, its first column 24 characters wide.
  EXPECT_NE(none.str().find("\n\nDistance method: " + sp(23) + "1"), std::string::npos);
}

TEST(PairwiseReport, XmlElementsFrameTheTables) {
  xml_output = true;
  Report r({"a", "b"});
  r.options.test_on = true;
  r.options.print_differences = 1;
  const std::string text = r.write(false);
  // Restored before the checks, as the flag is global and would otherwise carry over into whatever
  // runs next in this process.
  xml_output = false;
  for (const char* name : {"pairDistPopLabels", "PairFstMat", "PairFstPvalMat", "pairwiseDifferenceMatrix"}) {
    SCOPED_TRACE(name);
    // The opening tag is matched without its closing bracket, which leaves room for attributes.
    // The end tag must be followed by a reopened data element, so that plain text can go on after
    // the table.
    EXPECT_NE(text.find(std::string("<") + name), std::string::npos);
    EXPECT_NE(text.find(std::string("</") + name + "> <data>\n\n"), std::string::npos);
  }
}

// A mean of 0 marks a locus as absent from that sample. In the first call loci 0 and 3 are common,
// with squared differences 4 and 9, and the sum is divided by 2, not by 4.
TEST(DeltaMuSquare, CommonLociOnly) {
  EXPECT_DOUBLE_EQ(delta_mu_square(std::vector<double>{10.0, 0.0, 20.0, 5.0}, std::vector<double>{12.0, 3.0, 0.0, 8.0}),
                   (4.0 + 9.0) / 2.0);
  // No locus is common here, and the result is 0 instead of a division by zero.
  EXPECT_EQ(delta_mu_square(std::vector<double>{1.0, 0.0}, std::vector<double>{0.0, 4.0}), 0.0);
  // Vectors of unequal length are compared over the shorter one: only (1 - 2)^2 = 1 counts, and
  // the 3.0 is ignored.
  EXPECT_DOUBLE_EQ(delta_mu_square(std::vector<double>{1.0, 3.0}, std::vector<double>{2.0}), 1.0);
}

}  // namespace
