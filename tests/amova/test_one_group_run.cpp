#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "amova_run.h"
#include "support/run_binary.h"

namespace {

// Three DNA samples of 3, 5 and 2 copies in one group, with pairwise differences as
// distances: SSD_AP = 13/3, SSD_WP = 131/30, Va = 108/217, Vb = 131/210 and
// FST = Phi_ST = 3240/7301 = 0.443775 (tests/amova/reference/one_group_phi_st.py,
// fixture "three_unbalanced").
TEST(OneGroupRun, FstReachesTheSummaryLineTheResultFileAndTheBatchLine) {
  zeltest::TempDir dir;
  const zeltest::AmovaRun run = zeltest::run_haplotypic_amova(dir, "three_unbalanced.zep", 100);
  ASSERT_EQ(run.status, 0);
  const std::string& log = run.log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\n0.443775\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string dashes(70, '-');
  const std::string table = " Among\n"
                            " populations      2          4.333        0.49770 Va            44.38\n\n"
                            " Within\n"
                            " populations      7          4.367        0.62381 Vb            55.62\n" +
                            dashes + "\n Total            9          8.700        1.12151\n" + dashes +
                            "\n Fixation Index      FST :      0.44377\n" + dashes + "\n" +
                            "\nSignificance tests (110 permutations)\n";
  EXPECT_NE(result.find(table), std::string::npos) << result;
  const std::string batch = zeltest::read_file(dir.path() / "amovares.sum");
  EXPECT_NE(batch.find("\t2\t7\t0\t0\t0.497696\t0.62381\t0\t0\t0.443775\t0\t0\t0\t110\t"), std::string::npos)
      << batch;
  EXPECT_TRUE(batch.ends_with("\t0\t0\t0\n")) << batch;
}

// x = {A x3, G x3} against y = {R x5} at one site, where R counts no difference with A
// nor G: by hand the 9 pairs A-G of x make SSD within 9/6 = 1.5 and SSD total 9/11 =
// 0.818, so SSD among would be -0.682 (FST -14), which no data give. It, Va, the total
// variance, the percentages and FST are N.A. in the table, the batch line and the summary
// line, the permutation test is left out, and standard error says why; the pairwise FST
// of the two samples is N.A. for the same cause.
TEST(OneGroupRun, ANegativeSumOfSquaresIsNotComputed) {
  zeltest::TempDir dir;
  zeltest::run_haplotypic_amova(dir, "ambiguity_codes.zep", 100);
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=100\n"
                                               "ComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\nPAIRWISE_FST\n";
  std::filesystem::remove(dir.path() / "amovares.sum");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\tFST_2_1\t\nN.A.\tN.A.\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string dashes(70, '-');
  const std::string table = " Among\n"
                            " populations      1           N.A.           N.A. Va             N.A.\n\n"
                            " Within\n"
                            " populations      9          1.500        0.16667 Vb             N.A.\n" +
                            dashes + "\n Total           10          0.818           N.A.\n" + dashes +
                            "\n Fixation Index      FST :         N.A.\n" + dashes + "\n";
  EXPECT_NE(result.find(table), std::string::npos) << result;
  EXPECT_EQ(result.find("Significance tests"), std::string::npos) << result;
  EXPECT_TRUE(zeltest::read_file(dir.path() / "amovares.sum").ends_with("\t1\t9\t0\t0\tN.A.\t0.166667\t0\t0\tN.A.\t0\t0\t0\n"));
  for (const char* warning :
       {"zelsumstat: \"p.zep\": WARNING: AMOVA: the sum of squares among populations came out negative: the distances between "
        "the gene copies are not Euclidean (an ambiguity code or a missing character counts no difference with any "
        "base it may stand for); it, the variance components computed from it and FST are not computed (N.A.)\n",
        "zelsumstat: \"p.zep\": WARNING: the pairwise FST of samples \"x\" and \"y\" is not computed (N.A.): the sum of squares "
        "among the two samples came out negative, so the distances between the gene copies are not Euclidean (an "
        "ambiguity code or a missing character counts no difference with any base it may stand for)\n"})
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
}

}  // namespace
