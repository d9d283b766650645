#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Runs the program on a copy of `fixture` (of tests/data/comparisons) with the settings
// and summary definitions given, and the batch rows of the pairwise comparisons and of
// `more_switches` on.
zeltest::RunResult run_pairs(const zeltest::TempDir& dir, const char* fixture, const std::string& settings,
                             const std::string& definitions, const std::string& more_switches) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / fixture, dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << definitions;
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_ 1\n" << more_switches;
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
}

// Two samples of two DNA copies: west AAAA, AAAT and east TTAA, TTTA. Within sums
// 1 and 1, between sum 2 + 3 + 3 + 4 = 12, N = 4: SSD total 14 / 4 = 3.5, SSD within
// 1/2 + 1/2 = 1, Vb = 1 / (N - 2) = 0.5, n_c = 4 - 8/4 = 2, Va = (3.5 - 1 - 0.5) / 2 = 1,
// so FST = 1 / 1.5 = 0.666667.
TEST(PairwiseRun, FstsThatWereNotComputedAreNeverShown) {
  struct Case {
    int compute_pairwise_fst;
    int print_differences;
    bool computed;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.compute_pairwise_fst) + " " + std::to_string(c.print_differences));
    zeltest::TempDir dir;
    const auto r = run_pairs(dir, "two_diverged.zep",
                             "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=" +
                                 std::to_string(c.compute_pairwise_fst) +
                                 "\nPrintMissIntermatchs=" + std::to_string(c.print_differences) +
                                 "\nPrintFstVals=1\nPrintConcestryCoeff=1\nPrintSlatkinsDist=1\n"
                                 "NumPermutationsFST=0\nComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n"
                                 "TransitionWeight=1\nTranversionWeight=1\nDeletionWeight=1\n",
                             "POP_LEVEL PAIRWISE_FST\n", "");
    ASSERT_EQ(r.status, 0);

    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    const std::string note = "Pairwise FSTs were not computed (ComputePairwiseFST is 0)\n";
    const std::string fst_head = "\n------------------------\nPopulation pairwise FSTs\n------------------------\n\n";
    const std::string fst_row = std::string(11, ' ') + "2   0.66667   0.00000\n";
    const std::string fst_batch_row = zeltest::read_file(dir.path() / "FSTdist.sum");
    if (c.computed) {
      EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST_2_1\t\n0.666667\t\n");
      EXPECT_NE(result.find(fst_row), std::string::npos) << result;
      EXPECT_NE(result.find("Matrix of coancestry coefficients"), std::string::npos);
      EXPECT_NE(log.find("\nAll FST distances have been computed and written to file\n\n"), std::string::npos);
      EXPECT_NE(fst_batch_row.find("p.zep\"\t0\t0.666667\t0\t\n"), std::string::npos) << fst_batch_row;
    } else {
      // No column: the summary line holds no value that was not computed.
      EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "\n\n");
      EXPECT_NE(result.find(fst_head + note), std::string::npos) << result;
      for (const char* derived : {"Matrix of coancestry", "Matrix of Slatkin", "Matrix of M values", "0.00000"})
        EXPECT_EQ(result.find(derived), std::string::npos) << derived;
      EXPECT_NE(log.find("\n" + note + "\n"), std::string::npos) << log;
      EXPECT_EQ(log.find("All FST distances have been computed"), std::string::npos);
      EXPECT_FALSE(fs::exists(dir.path() / "FSTdist.sum")) << fst_batch_row;
    }
  }
}

// pop1 holds A and G, pop2 three copies of R (A or G): A-G is a difference, R against
// either is none. Within sums 1 and 0, between sum 0, N = 5. The AMOVA: SSD within
// 1/2, SSD among 1/5 - 1/2 = -0.3, Vb = 1/6, n = (5 - 13/5) / 1 = 2.4, Va = (-0.3 - 1/6)
// / 2.4 = -0.194444: Va + Vb = -0.027778. The pair: w = 1/3, Vb = 1/2 x 1/3, n_c = 2.4,
// the same Va. No data give a negative sum of squares (the distances are not Euclidean):
// it, Va, the total variance and FST are not computed, and none is shown, anywhere.
TEST(PairwiseRun, FstOfVarianceComponentsSummingBelowZeroIsNotComputed) {
  zeltest::TempDir dir;
  const auto r = run_pairs(dir, "code_between_bases.zep",
                           "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputePairwiseFST=1\n"
                           "PrintFstVals=1\nPrintConcestryCoeff=1\nPrintSlatkinsDist=1\nNumPermutationsFST=0\n"
                           "ComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n",
                           "POP_LEVEL GLOBAL_FSTAT PAIRWISE_FST\n", "_AMOVA_RES_ 1\n");
  ASSERT_EQ(r.status, 0) << r.err;

  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\tFST_2_1\t\nN.A.\tN.A.\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* line : {" populations      1           N.A.           N.A. Va             N.A.\n",
                           " Total            4          0.200           N.A.\n",
                           " Fixation Index      FST :         N.A.\n"})
    EXPECT_NE(result.find(line), std::string::npos) << line << result;
  // The FST matrix and the coancestry, Slatkin and M tables derived from it.
  const std::string row = std::string(11, ' ') + "2      N.A.";
  std::size_t rows = 0;
  for (std::size_t at = result.find(row); at != std::string::npos; at = result.find(row, at + 1)) ++rows;
  EXPECT_EQ(rows, 4u) << result;
  EXPECT_EQ(result.find("nan"), std::string::npos);
  EXPECT_NE(zeltest::read_file(dir.path() / "FSTdist.sum").find("p.zep\"\t0\tN.A.\t0\t\n"), std::string::npos);
  EXPECT_NE(zeltest::read_file(dir.path() / "VCompdist.sum").find("\tN.A.\tN.A.\t"), std::string::npos);
  EXPECT_NE(zeltest::read_file(dir.path() / "amovares.sum").find("\t1\t3\t0\t0\tN.A.\t0.166667\t0\t0\tN.A.\t0\t0\t0"),
            std::string::npos);

  const std::string pair_warning =
      "WARNING: the pairwise FST of samples \"pop1\" and \"pop2\" is not computed (N.A.): the sum of squares among "
      "the two samples came out negative, so the distances between the gene copies are not Euclidean (an "
      "ambiguity code or a missing character counts no difference with any base it may stand for)\n";
  const std::string amova_warning =
      "WARNING: AMOVA: the sum of squares among populations came out negative: the distances between the gene "
      "copies are not Euclidean (an ambiguity code or a missing character counts no difference with any base it "
      "may stand for); it, the variance components computed from it and FST are not computed (N.A.)\n";
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  for (const std::string& warning : {pair_warning, amova_warning}) {
    EXPECT_NE(log.find(warning), std::string::npos) << warning << log;
    EXPECT_NE(r.err.find(warning), std::string::npos) << warning << r.err;
  }
}

// Twelve samples of the same two copies: every pair has Va = Vb = 0, so none of its 66
// FSTs is computed. One WARNING says them all, by their number and the first ten pairs,
// where each pair had a line of its own.
TEST(PairwiseRun, PairsWithoutFstAreSaidInOneWarning) {
  zeltest::TempDir dir;
  std::string project = "[Profile]\n  Title=\"same\"\n  NbSamples=12\n  DataType=DNA\n  GenotypicData=0\n"
                        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n";
  for (int s = 1; s <= 12; ++s)
    project += "    SampleName=\"pop" + std::to_string(s) + "\"\n    SampleSize=2\n    SampleData={\n      h1 2 ACGT\n    }\n";
  std::ofstream(dir.path() / "p.zep") << project;
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nPrintFstVals=1\n"
                                               "NumPermutationsFST=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string pairs;
  for (int s = 2; s <= 11; ++s) pairs += std::string(s > 2 ? ", " : "") + "\"pop1\" and \"pop" + std::to_string(s) + "\"";
  const std::string warning = "WARNING: the pairwise FSTs of 66 pairs of samples are not computed (N.A.): their variance "
                              "components Va + Vb sum to 0 or less; the pairs: " + pairs + " and 56 more\n";
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("pairwise FST"), r.err.rfind("pairwise FST")) << r.err;
  // Va, kept for its batch row alone, is not read without it.
  EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find("array out of bounds"), std::string::npos);
}

// Samples A {100, 100}, B {100, 102} and C {110, 110} of one microsatellite locus (a
// difference is 1 where two sizes differ). By hand, for a pair of n_i + n_j = 4 copies:
// n_c = 2, Vb = (S_i / 2 + S_j / 2) / 2, Va = ((S_i + S_j + B) / 4 - S_i / 2 - S_j / 2 -
// Vb) / 2, with S the within sums and B the between sum:
//   B-A: S 1 and 0, B 2: Va = (3/4 - 1/2 - 1/4) / 2 = 0, FST 0; PiXY 2/4 = 0.5;
//   C-A: S 0 and 0, B 4: Va = 1/2, Vb = 0, FST 1; PiXY 1;
//   C-B: S 0 and 1, B 4: Va = (5/4 - 1/2 - 1/4) / 2 = 1/4, Vb = 1/4, FST 0.5; PiXY 1.
// PiX: A 0, B 1, C 0. Mean sizes 100, 101, 110: delta mu square 1, 100 and 81.
// Whatever order the structure lists the samples in, and whether or not a sample is in
// a group, pair i_j is sample i against sample j of the project file, as K_i is.
TEST(PairwiseRun, PairsAreNumberedInTheOrderOfTheProjectFile) {
  for (const char* structure : {"Group={ \"A\" \"B\" \"C\" }", "Group={ \"C\" \"A\" \"B\" }", "Group={ \"A\" \"C\" }"}) {
    SCOPED_TRACE(structure);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "three_sizes_no_structure.zep", dir.path() / "p.zep");
    std::ofstream(dir.path() / "p.zep", std::ios::app)
        << "  [[Structure]]\n    StructureName=\"one group\"\n    NbGroups=1\n    " << structure << "\n";
    std::ofstream(dir.path() / "zel_run.zes")
        << "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nPrintMissIntermatchs=1\nPrintFstVals=1\n"
           "PrintConcestryCoeff=1\nPrintSlatkinsDist=1\nComputeDeltaMuSqr=1\nNumPermutationsFST=0\n"
           "ComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL PAIRWISE_FST PAIRWISE_PI PAIRWISE_DMUSQR\n";
    std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_ 1\n";
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
              "FST_2_1\tFST_3_1\tFST_3_2\tPI_2_1\tPI_3_1\tPI_3_2\tDMUSQ_2_1\tDMUSQ_3_1\tDMUSQ_3_2\t\n"
              "0\t1\t0.5\t0.5\t1\t1\t1\t100\t81\t\n");
    // Each batch row: the quoted project path, then the lower triangle row by row.
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"FSTdist.sum", "0\t0\t0\t1\t0.5\t0\t\n"},
        {"VCompdist.sum", "0\t0\t0\t0\t0\t0\t0.5\t0.5\t0.25\t0.5\t0\t0\t\n"},
        {"pairdist.sum", "0\t\n0\t0\t\n1\t0.5\t0\t\n"},
        {"pairdiff.sum", "0\t0.5\t1\t\n0\t1\t1\t\n1\t0.5\t0\t\n"},
        {"coanst_c.sum", "0\t0\t0\tinf\t0.693147\t0\t\n"},
        {"slatkin.sum", "0\t0\t0\tinf\t1\t0\t\n"},
        {"NM_value.sum", "inf\t0\t0.5\t\n"}};
    for (const auto& [file, row] : rows) {
      const std::string text = zeltest::read_file(dir.path() / file);
      EXPECT_NE(text.find("p.zep\"\t" + row), std::string::npos) << file << "\n" << text;
    }
    // The result file says which sample each number is.
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("Label  \tPopulation name\n-----  \t---------------\n  1:\tA\n  2:\tB\n  3:\tC\n"),
              std::string::npos)
        << result;
    EXPECT_NE(result.find(std::string(11, ' ') + "3   1.00000   0.50000   0.00000\n"), std::string::npos) << result;
  }
}

}  // namespace
