#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "amova_run.h"
#include "support/run_binary.h"

namespace {

// The projects hold the samples of tests/amova/reference/individual_amova.py as DNA
// genotypes; the values below are the script's.
const std::string individual_level = "IncludeIndividualLevel=1\nPopSpecificFIS=1\n";

std::string result_of(const zeltest::TempDir& dir) { return zeltest::read_file(dir.path() / "p.res" / "p.htm"); }

// Genotypes of unknown phase: each individual's two sequences are its gene copies.
TEST(IndividualRun, OneSampleOfUnknownPhase) {
  zeltest::TempDir dir;
  const zeltest::AmovaRun run = zeltest::run_amova(dir, "individuals_one_sample.zep", 10, individual_level);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  // FIS = 1/3.
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FIS\t\n0.333333\t\n");
  const std::string result = result_of(dir);
  EXPECT_NE(result.find(" Total            5          2.333        0.50000\n" + std::string(70, '-') +
                        "\n Fixation Index     FIS :      0.33333\n"),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("Va and FIS : P(rand. value > obs. value)  = "), std::string::npos);
  EXPECT_NE(result.find("Population specific FIS indices (12 permutations)\n"), std::string::npos);
  const std::string batch = zeltest::read_file(dir.path() / "amovares.sum");
  EXPECT_NE(batch.find("\t2\t3\t0\t0\t0.166667\t0.333333\t0\t0\t0.333333\t0\t0\t0\t12\t"), std::string::npos) << batch;
  EXPECT_TRUE(batch.ends_with("\t0\t0\t0\n")) << batch;
}

// FIS = 13/253, FST = 861/1229, FIT = 9679/13519; the third sample has no variance.
TEST(IndividualRun, SamplesInOneGroupOfKnownPhase) {
  zeltest::TempDir dir;
  const zeltest::AmovaRun run = zeltest::run_amova(dir, "individuals_one_group.zep", 10, individual_level);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FIS\tFST\tFIT\t\n0.0513834\t0.70057\t0.715955\t\n");
  const std::string result = result_of(dir);
  EXPECT_NE(result.find(" Fixation Indices\n"
                        "      FIS :      0.05138\n"
                        "      FST :      0.70057\n"
                        "      FIT :      0.71596\n"),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("     3      mono      N.A.                N.A.\n"), std::string::npos) << result;
  const std::string batch = zeltest::read_file(dir.path() / "amovares.sum");
  EXPECT_NE(batch.find("\t2\t4\t7\t0\t0.880859\t0.0193452\t0.357143\t0\t0.715955\t0.70057\t0.0513834\t0\t12\t"),
            std::string::npos)
      << batch;
  EXPECT_TRUE(batch.ends_with("\t0\t0\n")) << batch;
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.js").find("\"FIS per pop\""), std::string::npos);
}

// Population-specific FST comes only from the AMOVA of gene copies: at the individual
// level the log says why its table is missing.
TEST(IndividualRun, PopulationSpecificFstNeedsTheGeneCopyLevel) {
  struct Case {
    const char* settings;
    bool table;
  };
  const Case cases[] = {{"IncludeIndividualLevel=1\nPopSpecificFST=1\n", false},
                        {"IncludeIndividualLevel=0\nPopSpecificFST=1\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    zeltest::TempDir dir;
    const zeltest::AmovaRun run = zeltest::run_amova(dir, "individuals_one_group.zep", 0, c.settings);
    ASSERT_EQ(run.status, 0);
    const bool warned = run.log.find("WARNING: PopSpecificFST is set, but population-specific FST indices are "
                                     "computed only for one group of several samples analysed without the "
                                     "individual level; this AMOVA gives none\n") != std::string::npos;
    EXPECT_EQ(warned, !c.table) << run.log;
    EXPECT_EQ(result_of(dir).find("Population specific FST indices") != std::string::npos, c.table);
  }
}

// FIS = 1/49, FSC = 65/359, FCT = 3029/4824, FIT = 47/67. With pairwise differences the
// distance of two sequences is the sum of their sites' distances, so the sums of squares
// of the four sites add up to those of the whole sequences, and so do the components:
// the average over loci is the whole-sequence analysis.
TEST(IndividualRun, GroupsOfSamplesLocusByLocus) {
  zeltest::TempDir dir;
  const zeltest::AmovaRun run =
      zeltest::run_amova(dir, "individuals_two_groups.zep", 10, individual_level + "LocByLocAMOVA=1\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "FIS\tFCT\tFSC\tFIT\t\n0.0204082\t0.627902\t0.181058\t0.701493\t\n");
  const std::string result = result_of(dir);
  const std::string whole = " groups           1          9.300        0.84139 Va            62.79\n";
  EXPECT_NE(result.find(whole), std::string::npos) << result;
  const std::size_t average = result.find("AMOVA design and results (average over 4 loci):");
  ASSERT_NE(average, std::string::npos) << result;
  for (const char* line : {" groups                    9.300             0.84139            62.79022\n",
                           " groups                    1.700             0.09028             6.73715\n",
                           " populations               2.500             0.00833             0.62189\n",
                           " individuals               4.000             0.40000            29.85075\n",
                           " Total                    17.500             1.34000\n"})
    EXPECT_NE(result.find(line, average), std::string::npos) << line;
  // Each site's FIS and its samples' FIS (the script's sites 1 to 4; site 3 varies
  // between groups only: no variance within populations, so no FIS).
  EXPECT_NE(result.find("      1       0.27517   0.50000      N.A.   0.00000   0.00000\n"
                        "      2      -0.01408   0.00000   0.00000      N.A.      N.A.\n"
                        "      3          N.A.      N.A.      N.A.      N.A.      N.A.\n"
                        "      4      -0.45946      N.A.      N.A.  -1.00000   0.00000\n"),
            std::string::npos)
      << result;
}

// Microsatellite genotypes at two loci with the sum of squared size differences: the
// distance of two haplotypes is the squared Euclidean distance of their allele sizes.
// FIS = -11/109, FST = 23667/28463, FIT = 23183/28463.
TEST(IndividualRun, MicrosatelliteGenotypes) {
  zeltest::TempDir dir;
  const zeltest::AmovaRun run =
      zeltest::run_amova(dir, "individuals_microsat.zep", 10, individual_level + "DistanceMethodAMOVA=1\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FIS\tFST\tFIT\t\n-0.100917\t0.831501\t0.814496\t\n");
  const std::string result = result_of(dir);
  EXPECT_NE(result.find("Distance method: Sum of squared size difference (RST)\n"), std::string::npos) << result;
  EXPECT_NE(result.find(" populations      1         99.167       14.08750 Va            83.15\n"), std::string::npos)
      << result;
  EXPECT_NE(result.find(" individuals      7         22.000        3.14286 Vc            18.55\n"), std::string::npos)
      << result;
}

// Three samples of one individual each: no degree of freedom among individuals within
// samples, so the AMOVA of individuals cannot be estimated. Its three columns stay on
// the line as N.A., said on standard error. In the group pass the three individuals
// form one sample: by hand, of the 29 differences of the 15 pairs of copies, 3 lie
// within individuals: SSD 29/6 in all, 1.5 within individuals; MSD among individuals
// 10/3 / 2, within 1.5 / 3: Va = (5/3 - 1/2) / 2 = 7/12, Vb = 1/2, FIS = 7/13.
TEST(IndividualRun, SamplesOfOneIndividualLeaveTheirIndicesNotComputed) {
  struct Case {
    const char* levels;
    const char* line;
  };
  const Case cases[] = {
      {"POP_LEVEL", "FIS\tFST\tFIT\t\nN.A.\tN.A.\tN.A.\t\n"},
      {"POP_LEVEL GROUP_LEVEL", "gr_FIS\tFIS\tFST\tFIT\t\n0.538462\tN.A.\tN.A.\tN.A.\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    zeltest::TempDir dir;
    zeltest::run_amova(dir, "individuals_one_each.zep", 0, individual_level);
    std::ofstream(dir.path() / "ssdefs.txt") << c.levels << "\nGLOBAL_FSTAT\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), c.line);
    const std::string warning = "WARNING: AMOVA: FIS, FST, FIT are not computed (N.A.): every sample holds one "
                                "individual: no degree of freedom among individuals within samples\n";
    EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": " + warning), std::string::npos) << r.err;
    EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find(warning), std::string::npos);
  }
}

// Two samples of one composition, each an individual T/T and two G/A, with the
// distances 0 or 1 of standard data. By hand: SSD within individuals 2 x 1 = 2, within
// samples 2 x 12 / 6 = 4, total 48 / 12 = 4, so among samples 0 and among individuals
// within samples 2. Mean squares 1/2 (4 d.f.) and 1/3 (6 d.f.), n = 6: Va = -1/12,
// Vb = 1/12, Vc = 1/3. FIT = (Va + Vb) / 1/3 is exactly 0, FST = -1/4, FIS = 1/5; the
// rounding of 1/3 leaves Va + Vb at 1e-17, which is not written.
TEST(IndividualRun, AnIndexThatIsExactlyZeroIsWrittenZero) {
  zeltest::TempDir dir;
  const zeltest::AmovaRun run = zeltest::run_amova(dir, "individuals_same_composition.zep", 0, individual_level);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FIS\tFST\tFIT\t\n0.2\t-0.25\t0\t\n");
}

}  // namespace
