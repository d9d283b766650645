#include <gtest/gtest.h>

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

}  // namespace
