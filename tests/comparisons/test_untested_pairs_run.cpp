#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::string run(const zeltest::TempDir& dir, const std::string& project, const std::string& settings) {
  zeltest::write_text(dir.path() / "p.zep", project);
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\n" << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return zeltest::read_file(dir.path() / "p.res" / "p.htm");
}

// A pair whose FST is not computed (pop1 {A, G} against pop2 {R x3}: a negative sum of
// squares) has no P value and no verdict in the matrix of significant P values.
TEST(UntestedPairsRun, FstMatrixOfSignificanceHasNoVerdictWithoutATest) {
  zeltest::TempDir dir;
  const std::string result =
      run(dir, zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "code_between_bases.zep"),
          "TaskNumber=1024\nComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=100\n"
          "ComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n");
  const std::string blank(10, ' ');
  const std::string matrix = "Matrix of significant Fst P values";
  const auto at = result.find(matrix);
  ASSERT_NE(at, std::string::npos) << result;
  EXPECT_NE(result.find("\n           1" + blank + "      N.A.\n           2      N.A." + blank + "\n", at),
            std::string::npos)
      << result.substr(at);
}

// Samples a and b of 10 typed individuals each; every individual of c lacks locus 2,
// which keeps (4 of 44 copies missing, below the level 0.2): c is left out of every
// table, its pairs have nothing to test and are N.A. in the P values and the table of
// significant differences, as is the untestable pair it would be.
TEST(UntestedPairsRun, ExactTestOfASampleLeftOutWhole) {
  const std::string project =
      "[Profile]\n  NbSamples=3\n  DataType=STANDARD\n  GenotypicData=1\n  GameticPhase=0\n"
      "  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"a\"\n    SampleSize=10\n    SampleData={\n      a1 10 1 5\n            1 5\n    }\n"
      "    SampleName=\"b\"\n    SampleSize=10\n    SampleData={\n      b1 10 2 5\n            2 5\n    }\n"
      "    SampleName=\"c\"\n    SampleSize=2\n    SampleData={\n      c1 2 1 ?\n           2 ?\n    }\n";
  zeltest::TempDir dir;
  const std::string result = run(dir, project,
                                 "TaskNumber=8192\nNumPermutPopDiff=1000\nNumDememoPopDiff=100\nPrintHistoPopDiff=1\n"
                                 "SignLevelPopDiff=0.05\nAllowedLevelOfMissingData=0.2\n");
  EXPECT_NE(result.find("Sample c: 2 of 2 individuals left out (missing data at a locus kept)\n"), std::string::npos)
      << result;
  const std::string not_tested = "      N.A.        ";
  const auto pairs = result.find("Non-differentiation exact P values :");
  ASSERT_NE(pairs, std::string::npos) << result;
  const auto row3 = result.find("\n           3", pairs);
  ASSERT_NE(row3, std::string::npos) << result;
  EXPECT_EQ(result.substr(row3 + 13, 36), not_tested + not_tested) << result.substr(pairs);
  // Pair 2-1: [[10, 0], [0, 10]], significant.
  const std::string table = std::string(21, ' ') + "1         2         3\n" +
                            "           1                   +      N.A.\n" +
                            "           2         +                N.A.\n" +
                            "           3      N.A.      N.A.          \n";
  EXPECT_NE(result.find(table, pairs), std::string::npos) << result.substr(pairs);
  EXPECT_NE(result.find("be done. This is indicated by N.A.:"), std::string::npos);
  EXPECT_EQ(result.find("-1.00000"), std::string::npos);
  EXPECT_EQ(result.find(" 1.00000+-"), std::string::npos) << result.substr(pairs);
}

}  // namespace
