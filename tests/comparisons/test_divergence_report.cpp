/*
 * Checks the text of the divergence part of the pairwise report: the tau, k and theta0 tables,
 * their P values and the batch row that goes to a second stream. Nothing is fitted here; the
 * fixture fills the matrices by hand, a test adjusts options or cells, then calls write() and
 * compares strings. Matrix indices count from 0 and printed pairs from 1, so (2, 0) is pair (3,
 * 1). Adjustments have to come before write(), and the batch stream is read after it. The format
 * depends on the global xml_output, so each test sets it first.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "comparisons/pairwise_report.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"

namespace {

// n must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Three samples whose pair (3, 1) did not converge; no permutation test.
struct DivergenceReport {
  std::vector<my_string> labels{"a", "b", "c"};
  PairwiseMatrices m{3};
  PairwiseReportOptions options;
  std::ostringstream tau_uneq, out, log;
  SumStats stats;

  DivergenceReport() {
    options.unequal_pop_size_div = 1;
    options.print_differences = 1;
    // The matrices are optional and have to exist before the reference below is bound to them.
    m.divergence.emplace(3);
    DivergenceMatrices& d = *m.divergence;
    // The values differ between the three matrices, so a table filled from the wrong one fails the
    // comparison.
    d.tau(1, 0) = 1.25;
    d.k(1, 0) = 0.4;
    d.theta0(1, 0) = 2.0;
    d.tau(2, 0) = -0.5;
    d.k(2, 0) = 1.5;
    d.theta0(2, 0) = 3.0;
    d.not_converged(2, 0) = 1.0;
  }
  // Returns all that `out` has received so far, so a second call on the same object would also
  // return the first report.
  std::string write() {
    PairwiseReportInput in;
    in.labels = labels;
    in.matrices = &m;
    in.options = options;
    in.project_path = "proj.zep";
    in.batch.tau_uneq = &tau_uneq;
    write_pairwise_report(out, log, in, stats);
    return out.str();
  }
};

TEST(DivergenceReport, TablesMarkTheFitsThatDidNotConverge) {
  xml_output = false;
  DivergenceReport r;
  r.options.print_fst_values = 1;  // writes the head of the batch row
  const std::string text = r.write();
  const std::string b9 = sp(9);
  const std::string note = "\nAn * denotes the cases where the estimation of divergence time did not converge\n";
  // Width base 11: labels in 13, cells in 11, the first column head in 24.
  const std::string tau = "\n\n----------\ntau values\n----------\n\n" + sp(23) + "1" + sp(10) + "2" + sp(10) +
                          "3\n" + sp(12) + "1" + sp(4) + "0.00000" + b9 + "\n" + sp(12) + "2" + sp(4) + "1.25000" +
                          b9 + sp(4) + "0.00000" + b9 + "\n" + sp(12) + "3" + sp(3) + "-0.50000" + b9 + "*" +
                          sp(4) + "0.00000" + b9 + sp(4) + "0.00000" + b9 + "\n" + note;
  EXPECT_NE(text.find(tau), std::string::npos) << text;
  // One not_converged flag marks the pair in all three tables, not just in that of tau.
  EXPECT_NE(text.find(sp(12) + "3" + sp(4) + "1.50000" + b9 + "*"), std::string::npos) << text;
  EXPECT_NE(text.find(sp(12) + "3" + sp(4) + "3.00000" + b9 + "*"), std::string::npos) << text;
  EXPECT_EQ(text.find("P values"), std::string::npos);  // no permutation test
  // The batch row has plain numbers, 1.25 and not 1.25000, and no mark for pair (3, 1). The tau
  // triangle stays on one line; those of k and theta0 break after each row.
  EXPECT_EQ(r.tau_uneq.str(),
            "\"proj.zep\"\t"
            "0\t1.25\t0\t-0.5\t0\t0\t\n"
            "0\t\n0.4\t0\t\n1.5\t0\t0\t\n"
            "0\t\n2\t0\t\n3\t0\t0\t\n"
            "\n");
}

TEST(DivergenceReport, WrittenOnlyWithThePairwiseDifferences) {
  xml_output = false;
  DivergenceReport r;
  r.options.print_differences = 0;
  const std::string text = r.write();
  EXPECT_EQ(text.find("tau values"), std::string::npos);
  EXPECT_EQ(r.tau_uneq.str(), "");
}

TEST(DivergenceReport, XmlElementsAndPValueTables) {
  xml_output = true;
  DivergenceReport r;
  r.options.test_on = true;  // width base 13
  r.m.divergence->p_k(2, 1) = 0.75;
  const std::string text = r.write();
  // The flag outlives the test, so it is put back before the checks.
  xml_output = false;
  for (const char* name : {"tauMatrix", "ancestralPopSize"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(text.find(std::string("<") + name), std::string::npos);
    EXPECT_NE(text.find(std::string("</") + name + "> <data>\n"), std::string::npos);
  }
  // P tables have no diagonal: rows start at sample 2 and columns end at 2. The dashes number 12
  // although the title has 10 characters.
  const std::string k_p = "\n\n------------\nk P values\n------------\n\n" + sp(27) + "1" + sp(12) + "2\n\n" + sp(14) +
                          "2      0.00000\n" + sp(14) + "3      0.00000      0.75000\n";
  EXPECT_NE(text.find(k_p), std::string::npos) << text;
  EXPECT_NE(text.find("\n---------------\ntheta0 P values\n---------------\n"), std::string::npos);
  EXPECT_EQ(text.find("A # denotes"), std::string::npos);  // every pair was fitted
}

// Pair (3, 2) was not fitted and pair (3, 1) had no converged permutation: their cells
// are marked and their P values are no result; tau_uneq.sum keeps the numbers.
TEST(DivergenceReport, PairsNotEstimatedAreMarkedAndHaveNoPValues) {
  xml_output = false;
  DivergenceReport r;
  r.options.test_on = true;  // width base 13
  DivergenceMatrices& d = *r.m.divergence;
  // Two separate flags: not_estimated puts the "#" in the value tables, p_not_computed the N.A. in
  // the P tables.
  d.not_estimated(2, 1) = 1.0;
  d.p_not_computed(2, 1) = 1.0;
  d.p_not_computed(2, 0) = 1.0;
  d.p_tau(1, 0) = 0.5;
  d.p_k(1, 0) = 0.25;
  d.p_theta0(1, 0) = 0.125;
  const std::string text = r.write();
  const std::string b9 = sp(9);
  const std::string notes =
      "\nAn * denotes the cases where the estimation of divergence time did not converge\n"
      "A # denotes the cases not estimated, as the mean number of pairwise differences within a sample or between "
      "the samples is 0\n";
  struct Table {
    const char* value_head;
    const char* first;  // cell (3, 1), not converged
    const char* p_head;
    const char* p;  // P value of pair (2, 1)
  };
  const Table tables[] = {
      {"\ntau values\n----------\n\n", "-0.50000", "\ntau P values\n------------\n\n", "0.50000"},
      {"\nUnequal population sizes (k)\n", "1.50000", "\nk P values\n------------\n\n", "0.25000"},
      {"\nAncestral population sizes (theta0)\n", "3.00000", "\ntheta0 P values\n---------------\n\n",
       "0.12500"},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.value_head);
    const std::size_t at = text.find(t.value_head);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string first(t.first);
    // Padding depends on the length of the value: 13 - 8 = 5 blanks for -0.50000, 6 for 1.50000.
    // The mark comes after the nine blanks, directly before the next cell.
    const std::string row3 = sp(14) + "3" + sp(13 - first.size()) + first + b9 + "*" + sp(6) + "0.00000" + b9 + "#" +
                             sp(6) + "0.00000" + b9 + "\n" + notes;
    EXPECT_NE(text.find(row3, at), std::string::npos) << text.substr(at);
    const std::string p_table = std::string(t.p_head) + sp(27) + "1" + sp(12) + "2\n\n" + sp(14) + "2" + sp(6) + t.p +
                                "\n" + sp(14) + "3" + sp(9) + "N.A." + sp(9) + "N.A.\n";
    EXPECT_NE(text.find(p_table, at), std::string::npos) << text.substr(at);
  }
  // With the test on, each triangle is followed by an empty line and its P values without a
  // diagonal; the two pairs shown as N.A. in the tables appear here as 0.
  EXPECT_EQ(r.tau_uneq.str(),
            "\"proj.zep\"\t0\t1.25\t0\t-0.5\t0\t0\t\n"
            "\n0.5\t\n0\t0\t\n"
            "0\t\n0.4\t0\t\n1.5\t0\t0\t\n"
            "\n0.25\t\n0\t0\t\n"
            "0\t\n2\t0\t\n3\t0\t0\t\n"
            "\n0.125\t\n0\t0\t\n"
            "\n");
}

}  // namespace
