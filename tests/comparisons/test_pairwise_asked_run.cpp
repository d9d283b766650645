#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

const std::string kPairwiseSwitches =
    "PrintFstVals=1\nComputeDeltaMuSqr=1\nNumPermutationsFST=100\n";
const char* const kPairwiseKeys = "POP_LEVEL GLOBAL_FSTAT PAIRWISE_FST PAIRWISE_PI PAIRWISE_DMUSQR\n";

zeltest::RunResult run(const zeltest::TempDir& dir, const std::string& settings) {
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\n" << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << kPairwiseKeys;
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
}

void expect_no_comparison(const fs::path& dir) {
  const std::string result = zeltest::read_file(dir / "p.res" / "p.htm");
  for (const char* section : {"Comparisons of pairs of population samples", "FST P values", "Delta mu-square"})
    EXPECT_EQ(result.find(section), std::string::npos) << section << "\n" << result;
  EXPECT_EQ(zeltest::read_file(dir / "p.res" / "Zelmoran_log.txt").find("and test significance"), std::string::npos);
}

// Bit 512 alone, every pairwise switch on: only the AMOVA runs. Samples A {100, 100},
// B {100, 102}, C {110, 110} of one microsatellite locus in one group, a difference 1
// where two sizes differ: 11 of the 15 pairs of copies differ, SSD total 11/6, within
// 1/2, among 4/3; n0 = (6 - 12/6) / 2 = 2, Vb = (1/2) / 3 = 1/6, Va = (2/3 - 1/6) / 2 = 1/4,
// FST = (1/4) / (1/4 + 1/6) = 0.6.
TEST(PairwiseAskedRun, WithoutBit1024NoPairIsCompared) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "three_sizes_no_structure.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "p.zep", std::ios::app)
      << "  [[Structure]]\n    StructureName=\"one group\"\n    NbGroups=1\n    Group={ \"A\" \"B\" \"C\" }\n";
  const auto r = run(dir, "TaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputeDistanceMatrixAMOVA=1\n"
                          "DistanceMethodAMOVA=0\nComputePairwiseFST=1\nPrintMissIntermatchs=1\n" +
                              kPairwiseSwitches);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\n0.6\t\n");
  expect_no_comparison(dir.path());
}

// The Mantel test alone (bit 65536) takes the pairwise FSTs its Y matrix needs, whatever
// ComputePairwiseFST says, without their permutation test, the pairwise section or a
// pairwise column. north {ACGT x2}, east {ACGT, ACGA}, south {TCGA x2}; by the pairwise
// estimator (N = 4, n_c = 2, Vb = (S_i/2 + S_j/2) / 2): north-east S 0 and 1, B 2, Va 0,
// FST 0; north-south B 8, Va 1, Vb 0, FST 1; east-south S 1 and 0, B 6, Va 1/2, Vb 1/4,
// FST 2/3. Against X1 = 10, 20, 30: r = 6.66667 / sqrt(0.518519 x 200) = 0.654654.
TEST(PairwiseAskedRun, TheMantelTestTakesItsFstsAlone) {
  for (const char* compute :
       {"ComputePairwiseFST=0\nPrintMissIntermatchs=0\n", "ComputePairwiseFST=1\nPrintMissIntermatchs=1\n"}) {
    SCOPED_TRACE(compute);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "mantel_section.zep", dir.path() / "p.zep");
    const auto r = run(dir, "TaskNumber=65536\nNumPermMantel=100\n" + kPairwiseSwitches + compute);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "\n\n");
    expect_no_comparison(dir.path());
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("Correlation coefficient (rY1)    : 0.654654\n"), std::string::npos) << result;
  }
}

}  // namespace
