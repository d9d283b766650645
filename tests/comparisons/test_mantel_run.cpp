#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Integer value written after `label` in `text`, from `from` on.
double value_after(const std::string& text, const std::string& label, std::size_t from = 0) {
  const auto at = text.find(label, from);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// Pairwise FST and a Mantel test of a custom Y against X1 on four rows. By hand: both
// matrices have mean 3.5 and sum of squares 17.5 over their six pairs, Z = 88, the sum
// of products 14.5 and r = 14.5 / 17.5. Of the 24 arrangements of the rows, 2 give a Z
// of at least 88: the permutation P estimates 1/12.
TEST(MantelRun, CustomMatrixTestWithPairwiseFst) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "mantel_custom.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=66560\nXMLOutput=0\nComputePairwiseFST=1\nNumPermMantel=2000\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);

  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("Successful run of"), std::string::npos) << log;
  EXPECT_EQ(log.find(" #["), std::string::npos) << log;
  EXPECT_NE(log.find("\tReading mantel section ...\n\t\tReading Mantel distance matrix ...\n"), std::string::npos);
  EXPECT_NE(log.find("\nStarting 2000 permutations ...\n\ndone in "), std::string::npos) << log;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string rule(79, '=');
  const std::string section =
      rule + "\n== MATRIX CORRELATION ANALYSIS (MANTEL TESTS)\n" + rule +
      "\n\nLabels of Y matrix rows={\n   \"a\"\n   \"b\"\n   \"c\"\n   \"d\"\n}\n\nList of matrices:\n"
      "  X1={\n"
      "   0.000000 1.000000 2.000000 4.000000 \n"
      "   1.000000 0.000000 3.000000 5.000000 \n"
      "   2.000000 3.000000 0.000000 6.000000 \n"
      "   4.000000 5.000000 6.000000 0.000000 \n"
      "  }\n\n"
      "  Y (custom)={\n"
      "   0.000000 2.000000 1.000000 3.000000 \n"
      "   2.000000 0.000000 4.000000 6.000000 \n"
      "   1.000000 4.000000 0.000000 5.000000 \n"
      "   3.000000 6.000000 5.000000 0.000000 \n"
      "  }\n\n"
      "\nMean value Y                       : 3.500000"
      "\nSums of squares Y                  : 17.500000"
      "\nMean value  X1                     : 3.500000"
      "\nSums of squares X1                 : 17.500000"
      "\nZY1                                : 88.000000"
      "\nSum of products (SP(Y,X1))         : 14.500000"
      "\n\nRegression coefficient (bY1)     : 0.828571"
      "\n\nCorrelation coefficient (rY1)    : 0.828571"
      "\n\nDetermination of Y by X1         : 0.686531\n\n"
      "\n\nSignificance testing (2000 permutations for Mantel test)\n===================="
      "\n\nP(rY1 rand >= rY1 obs)            : ";
  const auto at = result.find(section);
  ASSERT_NE(at, std::string::npos) << result;
  EXPECT_LT(result.find("_pop_pairw_diff"), at);

  const double p = value_after(result, "\n\nP(rY1 rand >= rY1 obs)            : ", at);
  const double smaller = value_after(result, "\nNo. of smaller rand rY1           : ", at);
  const double equal = value_after(result, "\nNo. of equal rand rY1             : ", at);
  const double larger = value_after(result, "\nNo. of larger rand rY1            : ", at);
  EXPECT_EQ(smaller + equal + larger, 2000.0);
  EXPECT_NEAR(p, 1.0 - smaller / 2000.0, 1e-6);
  // 2000 draws: the standard error is about 0.006.
  EXPECT_NEAR(p, 1.0 / 12.0, 0.03);

  const std::string menu = zeltest::read_file(dir.path() / "p.res" / "p.js");
  EXPECT_NE(menu.find("Mantel test\", \"p.htm#"), std::string::npos) << menu;
  EXPECT_NE(menu.find("_pop_dm_correl"), std::string::npos) << menu;
}

// Runs the pairwise FSTs and the Mantel test of a copy of `fixture` (of
// tests/data/comparisons) in `dir`.
zeltest::RunResult run_fst_and_mantel(const fs::path& dir, const char* fixture) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / fixture, dir / "p.zep");
  std::ofstream(dir / "zel_run.zes") << "TaskNumber=66560\nXMLOutput=0\nComputePairwiseFST=1\nNumPermMantel=100\n";
  std::ofstream(dir / "ssdefs.txt") << "POP_LEVEL\n";
  return zeltest::run_zelsumstat(dir, {"p.zep", "out.txt"});
}

// pop1 and pop2 hold the same copies (2 x AAAA, 2 x TAAA): their FST is negative, by hand
// from the AMOVA of the two: sigma2 within 2 / 6 = 1/3 (each sample's sum of squared
// differences is 8 / 8 = 1), among (0 - 1/3) / 4 = -1/12, FST -1/12 / (3/12) = -1/3.
// The logarithm of FST is not defined there: the test is left out and said so, in the
// section, the log and on standard error, where a stand-in number would decide r alone.
TEST(MantelRun, LogarithmOfANegativeFstLeavesTheTestOut) {
  zeltest::TempDir dir;
  const auto r = run_fst_and_mantel(dir.path(), "mantel_close_samples.zep");
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("Labels of population samples={\n   \"pop1\"\n   \"pop2\"\n   \"pop3\"\n   \"pop4\"\n}\n"
                        "Y (log_fst) is not defined for 1 pair: log_fst needs a pairwise FST above 0\n"
                        "   \"pop1\" and \"pop2\": FST = -0.333333\n"
                        "Computations were not performed...\n"),
            std::string::npos)
      << result;
  EXPECT_EQ(result.find("Correlation coefficient"), std::string::npos);
  const std::string warning =
      "WARNING: the Mantel test was not performed: YMatrix=\"log_fst\" needs a pairwise FST above 0, and the FST "
      "of \"pop1\" and \"pop2\" is -0.333333";
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find(warning + "\n"), std::string::npos);
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
}

// pop3 and pop4 hold one and the same haplotype: their FST is not computed (no variation
// to divide by) and the result file writes N.A. The Mantel test takes it as 0, where nm
// is not defined, and says so as the result file does, not as an FST of 0 (every other
// pair is fixed for different bases: FST 1, nm 0).
TEST(MantelRun, AnFstThatWasNotComputedIsNamedAsSuch) {
  zeltest::TempDir dir;
  const auto r = run_fst_and_mantel(dir.path(), "mantel_fixed_samples.zep");
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("Y (nm) is not defined for 1 pair: nm needs a pairwise FST above 0\n"
                        "   \"pop3\" and \"pop4\": FST = N.A. (taken as 0)\n"
                        "Computations were not performed...\n"),
            std::string::npos)
      << result;
  const std::string warning =
      "WARNING: the Mantel test was not performed: YMatrix=\"nm\" needs a pairwise FST above 0, and the FST of "
      "\"pop3\" and \"pop4\" is N.A. (taken as 0)";
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
}

// Three samples of four DNA copies each (their SampleData lines given) and a Mantel test
// of YMatrix "fst" against X1, pairs (2,1), (3,1), (3,2).
std::string three_sample_mantel_project(const std::array<const char*, 3>& data, const char* x1) {
  std::string text =
      "[Profile]\n  Title=\"Mantel of three samples\"\n  NbSamples=3\n  DataType=DNA\n  GenotypicData=0\n"
      "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n";
  for (std::size_t s = 0; s < data.size(); ++s)
    text += "    SampleName=\"p" + std::to_string(s + 1) + "\"\n    SampleSize=4\n    SampleData={\n" + data[s] +
            "    }\n";
  return text + "[[Mantel]]\n  YMatrix=\"fst\"\n  MatrixSize=3\n  MatrixNumber=2\n  YMatrixLabels={\"p1\" \"p2\" \"p3\"}\n"
                "  DistMatMantel={\n    0\n    " + x1 + "\n  }\n  UsedYMatrixLabels={\"p1\" \"p2\" \"p3\"}\n";
}

// A matrix whose pairs all hold one value has no correlation with another (0 / 0): the
// test is left out and said, in the section, the log and on standard error, never an r
// that is not a number. By hand:
// - three samples of one and the same haplotype: no pair has variation, every FST is
//   N.A. (and so is its P value, in the table and in pairdist.sum);
// - three samples fixed for haplotypes 4 differences apart: no variation within, every
//   FST is 1;
// - p1 fixed for AAAA, p2 half AAAA and half TTTT, p3 fixed for TTTT: FST 1/3, 1, 1/3
//   (p1-p2: within sums 0 and 16, between 32, N = 8: Vb = 4 / 6, n_c = 4,
//   Va = (48 / 8 - 4 - 2/3) / 4 = 1/3, FST 1/3), against an X1 of 5 for every pair.
TEST(MantelRun, AMatrixWithoutVariationLeavesTheTestOut) {
  struct Case {
    std::array<const char*, 3> data;
    const char* x1;
    std::string section;
    std::string warning;
  };
  const Case cases[] = {
      {{"      h1 4 AAAA\n", "      h2 4 AAAA\n", "      h3 4 AAAA\n"},
       "1 0\n    2 3 0",
       "Y (fst) is not defined: the pairwise FST of every pair of used samples is N.A.\n",
       "YMatrix=\"fst\" is made of the pairwise FSTs, and the FST of every pair of used samples is N.A. (not "
       "computed)"},
      {{"      h1 4 AAAA\n", "      h2 4 TTTT\n", "      h3 4 GGGG\n"},
       "1 0\n    2 3 0",
       "Y (fst) takes one value, 1.000000, for every pair: no correlation with it is defined (N.A.)\n",
       "Y (fst) takes one value, 1.000000, for every pair of used labels, and no correlation with it is defined"},
      {{"      h1 4 AAAA\n", "      h2 2 AAAA\n      h3 2 TTTT\n", "      h4 4 TTTT\n"},
       "5 0\n    5 5 0",
       "X1 takes one value, 5.000000, for every pair: no correlation with it is defined (N.A.)\n",
       "X1 takes one value, 5.000000, for every pair of used labels, and no correlation with it is defined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", three_sample_mantel_project(c.data, c.x1));
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=66560\nXMLOutput=0\nComputePairwiseFST=1\n"
                                                 "PrintFstVals=1\nNumPermutationsFST=100\nNumPermMantel=100\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
    std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_ 1\n";
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("Labels of population samples={\n   \"p1\"\n   \"p2\"\n   \"p3\"\n}\n" + c.section +
                          "Computations were not performed...\n"),
              std::string::npos)
        << result;
    for (const char* statistic : {"Correlation coefficient", "nan"})
      EXPECT_EQ(result.find(statistic), std::string::npos) << statistic;
    const std::string warning = "WARNING: the Mantel test was not performed: " + c.warning + "\n";
    EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find(warning), std::string::npos);
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    if (&c == &cases[0]) {
      const std::string p_row = std::string(11, ' ') + "3      N.A.       " + "      N.A.       " +
                                std::string(9, ' ') + "  *\n";
      EXPECT_NE(result.find("FST P values"), std::string::npos) << result;
      EXPECT_NE(result.find(p_row), std::string::npos) << result;
      // The level keeps the notation of a P-value's s.d., which an N.A. row does not write.
      EXPECT_NE(result.find("\nSignificance Level=0.0500\n"), std::string::npos) << result;
      EXPECT_NE(zeltest::read_file(dir.path() / "pairdist.sum")
                    .find("p-Values matrix : No of permutations : 110\n\nN.A.\t\nN.A.\tN.A.\t\n"),
                std::string::npos);
    }
  }
}

}  // namespace

namespace {

// The Mantel test of the pairwise FSTs holds what it correlates: the FSTs alone of the
// pairwise tables, the user matrices the section gives (no third one for a test of two),
// and Y and X1 as the statistics read them. With 1,000 samples a triangle takes 4 MB;
// the test held seven triangles and a square of pairwise tables, two more squares and
// two more triangles besides, some 60 MB above the reading, where it now holds about 20.
TEST(MantelRun, TestOfManySamplesHoldsTheMatricesItCorrelates) {
  const int n = 1000;
  std::string project = "[Profile]\n  NbSamples=" + std::to_string(n) +
                        "\n  DataType=MICROSAT\n  GenotypicData=0\n  LocusSeparator=WHITESPACE\n"
                        "  MissingData='?'\n[Data]\n  [[Samples]]\n";
  unsigned state = 7;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 5;
  };
  for (int s = 1; s <= n; ++s) {
    project += "    SampleName=\"p" + std::to_string(s) + "\"\n    SampleSize=4\n    SampleData={\n";
    for (int c = 0; c < 4; ++c)
      project += "      p" + std::to_string(s) + "c" + std::to_string(c) + " 1 " + std::to_string(100 + next()) + "\n";
    project += "    }\n";
  }
  std::string labels;
  for (int s = 1; s <= n; ++s) labels += " \"p" + std::to_string(s) + "\"";
  std::string x1;
  for (int i = 0; i < n; ++i) {
    x1 += "    ";
    for (int j = 0; j < i; ++j) x1 += std::to_string((i * 7 + j * 3) % 10 + 1) + " ";
    x1 += "0\n";
  }
  const std::string mantel = "[[Mantel]]\n  YMatrix=\"fst\"\n  MatrixSize=" + std::to_string(n) +
                             "\n  MatrixNumber=2\n  YMatrixLabels={" + labels + "}\n  DistMatMantel={\n" + x1 +
                             "  }\n  UsedYMatrixLabels={" + labels + "}\n";
  const auto peak = [&](const std::string& text, const char* tasks) {
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", text);
    std::ofstream(dir.path() / "zel_run.zes") << tasks << "XMLOutput=0\nNumPermMantel=10\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (std::string(tasks) != "TaskNumber=0\n") {
      EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm").find("Correlation coefficient (rY1)"),
                std::string::npos);
    }
    return r.max_rss_kb;
  };
  const long triangle_kb = 1000L * 1001 / 2 * 8 / 1024;
  const long without_section = peak(project, "TaskNumber=0\n");
  const long read = peak(project + mantel, "TaskNumber=0\n");
  const long tested = peak(project + mantel, "TaskNumber=65536\n");
  // Reading the section holds its one matrix.
  EXPECT_LT(read - without_section, 2 * triangle_kb) << without_section << " kB, " << read << " kB with the section";
  EXPECT_LT(tested - read, 7 * triangle_kb) << read << " kB to read, " << tested << " kB with the test";
}

}  // namespace
