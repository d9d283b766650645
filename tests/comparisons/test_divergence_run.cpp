#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// The value of the second row's first cell in the table after `title`, whose layout
// (width base 13: labels in 15, cells in 13, each followed by nine blanks) is checked.
double second_row_value(const std::string& result, const std::string& title) {
  const std::size_t at = result.find(title);
  if (at == std::string::npos) return -1.0;
  const std::string blanks(9, ' ');
  const std::regex rows(std::string(27, ' ') + "1" + std::string(12, ' ') + "2\n" + std::string(14, ' ') +
                        "1      0\\.00000" + blanks + "\n" + std::string(14, ' ') + "2 +([0-9]+\\.[0-9]{5})" +
                        blanks + "      0\\.00000" + blanks +
                        "\n\nAn \\* denotes the cases where the estimation of divergence time did not converge\n");
  std::smatch m;
  const std::string after = result.substr(at);
  if (!std::regex_search(after, m, rows) || m.position(0) > 200) return -1.0;
  return std::stod(m[1].str());
}

// Two samples of two DNA copies: west AAAA, AAAT and east TTAA, TTTA. PiX = PiY = 1
// and PiXY = (2 + 3 + 3 + 4) / 4 = 3. By symmetry k = 1/2, and theta0 solves
// theta0 (1 + exp(-2 (3 - theta0) / theta0)) / 2 = 1 with tau = 3 - theta0:
// theta0 = 1.6650267 and tau = 1.3349733 (bisection). The solver stops once the
// residuals, scaled by the largest input 3, are below 1e-4.
TEST(DivergenceRun, TablesOfTheObservedFitAndTheirBatchRow) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "two_diverged.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nPrintFstVals=1\nPrintMissIntermatchs=1\n"
         "UnequalPopSizeDiv=1\nNumPermutationsFST=3\nComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n"
         "TransitionWeight=1\nTranversionWeight=1\nDeletionWeight=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_ 1\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  ASSERT_EQ(r.status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("\n\n" + std::string(60, '-') +
                        "\nDivergence times allowing for unequal population sizes (tau)\n" + std::string(60, '-') +
                        "\n\n"
                        "\n\n----------\ntau values\n----------\n\n"),
            std::string::npos)
      << result;
  const double tau = second_row_value(result, "\ntau values\n");
  const double k = second_row_value(result, "\nUnequal population sizes (k)\n");
  const double theta0 = second_row_value(result, "\nAncestral population sizes (theta0)\n");
  EXPECT_NEAR(tau, 1.3349733, 3e-4) << result;
  EXPECT_DOUBLE_EQ(k, 0.5) << result;
  EXPECT_NEAR(theta0, 1.6650267, 3e-4) << result;
  EXPECT_NEAR(tau + theta0, 3.0, 1e-5);
  // Each table is followed by its P values, one pair here, a share of the converged
  // permutations.
  for (const char* head : {"\n------------\ntau P values\n------------\n\n",
                           "\n------------\nk P values\n------------\n\n",
                           "\n---------------\ntheta0 P values\n---------------\n\n"}) {
    const std::regex table(std::string(head) + std::string(27, ' ') + "1\n\n" + std::string(14, ' ') +
                           "2 +([0-9]\\.[0-9]{5})\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(result, m, table)) << head << result;
    EXPECT_LE(std::stod(m[1].str()), 1.0);
  }

  // The batch row: the tau triangle on one line, its P values, the k and theta0
  // triangles one row per line, each with its P values, and the closing line end.
  const std::string batch = zeltest::read_file(dir.path() / "tau_uneq.sum");
  const std::regex row("\"[^\"]*p\\.zep\"\t0\t1\\.33[0-9]+\t0\t\n"
                       "\n[0-9.]+\t\n"
                       "0\t\n0\\.5\t0\t\n"
                       "\n[0-9.]+\t\n"
                       "0\t\n1\\.66[0-9]+\t0\t\n"
                       "\n[0-9.]+\t\n"
                       "\n$");
  EXPECT_TRUE(std::regex_search(batch, row)) << batch;
}

// Samples 1 and 2 hold two copies of AAAA each (PiX 0), 3 and 4 are the two samples of
// the test above. Every pair with sample 1 or 2 is not fitted: its 0s are marked "#" and
// its P values are no result; only pair (4, 3) is estimated.
TEST(DivergenceRun, PairsWithoutDifferencesAreMarkedNotEstimated) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "four_divergence.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nPrintFstVals=1\nPrintMissIntermatchs=1\n"
         "UnequalPopSizeDiv=1\nNumPermutationsFST=20\nComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n"
         "TransitionWeight=1\nTranversionWeight=1\nDeletionWeight=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_ 1\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  ASSERT_EQ(r.status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");

  // Width base 13: labels in 15, cells in 13, each followed by nine blanks and its mark.
  const std::string b9(9, ' ');
  const std::string zero = "      0\\.00000" + b9;
  const std::string notes =
      "\nAn \\* denotes the cases where the estimation of divergence time did not converge\n"
      "A # denotes the cases not estimated, as the mean number of pairwise differences within a sample or "
      "between the samples is 0\n";
  struct Table {
    const char* title;
    const char* value;  // of pair (4, 3)
  };
  const Table tables[] = {{"\ntau values\n", "1\\.33[0-9]{3}"},
                          {"\nUnequal population sizes \\(k\\)\n", "0\\.50000"},
                          {"\nAncestral population sizes \\(theta0\\)\n", "1\\.66[0-9]{3}"}};
  for (const Table& t : tables) {
    SCOPED_TRACE(t.title);
    const std::regex table(std::string(t.title) + "[\\s\\S]*?" + std::string(27, ' ') + "1" + std::string(12, ' ') +
                           "2" + std::string(12, ' ') + "3" + std::string(12, ' ') + "4\n" +  //
                           std::string(14, ' ') + "1" + zero + "\n" +                          //
                           std::string(14, ' ') + "2" + zero + "#" + zero + "\n" +             //
                           std::string(14, ' ') + "3" + zero + "#" + zero + "#" + zero + "\n" +
                           std::string(14, ' ') + "4" + zero + "#" + zero + "# +" + t.value + b9 + zero + "\n" +
                           notes);
    EXPECT_TRUE(std::regex_search(result, table)) << result;
  }
  for (const char* head : {"\n------------\ntau P values\n------------\n\n",
                           "\n------------\nk P values\n------------\n\n",
                           "\n---------------\ntheta0 P values\n---------------\n\n"}) {
    const std::string na = std::string(9, ' ') + "N\\.A\\.";
    const std::regex table(std::string(head) + std::string(27, ' ') + "1" + std::string(12, ' ') + "2" +
                           std::string(12, ' ') + "3\n\n" +  //
                           std::string(14, ' ') + "2" + na + "\n" + std::string(14, ' ') + "3" + na + na + "\n" +
                           std::string(14, ' ') + "4" + na + na + " +[01]\\.[0-9]{5}\n");
    EXPECT_TRUE(std::regex_search(result, table)) << head << result;
  }

  // The batch row keeps the numbers: 0 for every pair not estimated, and the P values
  // as counted.
  const std::string batch = zeltest::read_file(dir.path() / "tau_uneq.sum");
  const std::string p = "[0-9.]+\\t";
  const std::regex row("\"[^\"]*p\\.zep\"\t0\t0\t0\t0\t0\t0\t0\t0\t1\\.33[0-9]+\t0\t\n"
                       "\n" + p + "\n" + p + p + "\n" + p + p + p + "\n"
                       "0\t\n0\t0\t\n0\t0\t0\t\n0\t0\t0\\.5\t0\t\n"
                       "\n" + p + "\n" + p + p + "\n" + p + p + p + "\n"
                       "0\t\n0\t0\t\n0\t0\t0\t\n0\t0\t1\\.66[0-9]+\t0\t\n");
  EXPECT_TRUE(std::regex_search(batch, row)) << batch;
}

// "mixed1" and "mixed2" hold the same two sequences, 10 sites apart, 3 copies each:
// PiX = PiY = 9 x 10 / 15 = 6 and PiXY = 18 x 10 / 36 = 5, below both, where the model
// (PiXY = tau + theta0, each PiX at most theta0) has no solution with tau >= 0 and
// 0 < k < 1: tau, k and theta0 of the pair are N.A., and so are their P values.
// "far" (3 x 10 A and 10 G, 3 x the same with a T last) has PiX 9 / 15 = 0.6 and PiXY
// 540 / 36 = 15 with either: theta0 = 6.460268, k = 0.907125 (the share of the sample
// of the column, the first of the pair), tau = 8.539732 (Newton's method on the two
// equations with tau = 15 - theta0).
TEST(DivergenceRun, PairsWithoutASolutionAreNotAvailable) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "divergence_no_solution.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nPrintMissIntermatchs=1\nUnequalPopSizeDiv=1\n"
         "NumPermutationsFST=20\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: divergence times with unequal population sizes: the model has no "
                       "solution for the pair \"mixed1\" and \"mixed2\" (a solution has tau >= 0 and 0 < k < 1, which "
                       "needs a mean number of differences between the two samples above the mean within each): "
                       "their tau, k and theta0 and the P-values of them are N.A.\n"),
            std::string::npos)
      << r.err;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string b9(9, ' ');
  const std::string zero = std::string(6, ' ') + "0.00000" + b9;
  struct Table {
    const char* head;
    double far;       // pairs (3, 1) and (3, 2)
    double accuracy;  // the solver stops at residuals of 1e-4 of the largest input, 15
  } const tables[] = {{"\ntau values\n", 8.539732, 3e-3},
                      {"\nUnequal population sizes (k)\n", 0.907125, 5e-4},
                      {"\nAncestral population sizes (theta0)\n", 6.460268, 3e-3}};
  for (const Table& t : tables) {
    SCOPED_TRACE(t.head);
    const std::size_t at = result.find(t.head);
    ASSERT_NE(at, std::string::npos);
    const std::string pair_2_1 = std::string(14, ' ') + "2" + std::string(9, ' ') + "N.A." + b9 + zero + "\n";
    const std::size_t row_2 = result.find(pair_2_1, at);
    ASSERT_NE(row_2, std::string::npos) << result.substr(at, 900);
    double first = 0.0, second = 0.0;
    std::istringstream(result.substr(row_2 + pair_2_1.size() + 15)) >> first >> second;
    EXPECT_NEAR(first, t.far, t.accuracy);
    EXPECT_EQ(first, second);
    EXPECT_NE(result.find("N.A. denotes the cases where the model has no solution", at), std::string::npos);
  }
  for (const char* head : {"\ntau P values\n", "\nk P values\n", "\ntheta0 P values\n"}) {
    const std::size_t at = result.find(head);
    ASSERT_NE(at, std::string::npos) << head;
    EXPECT_NE(result.find("\n" + std::string(14, ' ') + "2" + std::string(9, ' ') + "N.A.\n", at), std::string::npos)
        << head << result.substr(at, 400);
  }
  // The batch row: N.A. where the table has it, the P values of the pair too.
  const std::string batch = zeltest::read_file(dir.path() / "tau_uneq.sum");
  EXPECT_NE(batch.find("\"p.res/p.zep\"\t0\tN.A.\t0\t8.53"), std::string::npos) << batch;
  EXPECT_NE(batch.find("\nN.A.\t\n"), std::string::npos) << batch;
}

}  // namespace
