/*
 * Runs the AMOVA program once on a small fixture and compares the three outputs it leaves in a
 * temporary directory with values worked out by hand as fractions. The same indices must appear in
 * the index file, the result page and the summary line, each with its own column order and number
 * format.
 */
#include <gtest/gtest.h>

#include <string>

#include "amova_run.h"
#include "support/run_binary.h"

namespace {

// Four DNA samples in two groups, pairwise differences as distances (fixture
// "two_groups" of tests/amova/reference/two_group_phi.py): SSD_AG = 74/15,
// SSD_APWG = 19/10, SSD_WP = 19/6, Va = 275/378, Vb = 209/1134, Vc = 19/42,
// FCT = 825/1547, FSC = 11/38, FST = 1034/1547.
TEST(TwoGroupRun, TableAndIndicesReachTheResultFileAndTheSummaryLine) {
  zeltest::TempDir dir;
  // Ten permutations are requested but 12 are run: the plan rounds up to 3 equal subsets of 4. The
  // 12 expected below comes from this.
  const zeltest::AmovaRun run = zeltest::run_haplotypic_amova(dir, "two_groups.zep", 10);
  ASSERT_EQ(run.status, 0);
  const std::string& log = run.log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  // The whole file must match, trailing tabs included. Values carry six significant digits without
  // trailing zeros: 1034/1547 = 0.668390 is written 0.66839, 11/38 = 0.289474.
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\tFCT\tFSC\t\n0.66839\t0.53329\t0.289474\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string dashes(70, '-');
  const std::string table = dashes + "\n" +
                            " Source of                  Sum of      Variance         Percentage\n"
                            " variation      d.f.        squares     components       of variation\n" +
                            dashes + "\n" +
                            " Among\n"
                            " groups           1          4.933        0.72751 Va            53.33\n\n"
                            " Among\n"
                            " populations\n"
                            " within\n"
                            " groups           2          1.900        0.18430 Vb            13.51\n\n"
                            " Within\n"
                            " populations      7          3.167        0.45238 Vc            33.16\n" +
                            dashes + "\n Total           10         10.000        1.36420\n" + dashes +
                            "\n Fixation Indices\n"
                            "      FSC :      0.28947\n"
                            "      FST :      0.66839\n"
                            "      FCT :      0.53329\n" +
                            dashes + "\n" + "\nSignificance tests (12 permutations)\n";
  EXPECT_NE(result.find(table), std::string::npos) << result;
  // Only the labels are matched, not the P-values that follow them. The less-than sign is expected
  // as an HTML entity, the greater-than sign as it is.
  for (const char* label : {"Vc and FST : P(rand. value &lt; obs. value)  = ",
                            "Vb and FSC : P(rand. value > obs. value)  = ",
                            "Va and FCT : P(rand. value > obs. value)  = "})
    EXPECT_NE(result.find(label), std::string::npos) << label;
  const std::string batch = zeltest::read_file(dir.path() / "amovares.sum");
  // Degrees of freedom 1, 2 and 7 come first, and the indices stand in the order FCT, FSC, FST.
  EXPECT_NE(batch.find("\t1\t2\t7\t0\t0.727513\t0.184303\t0.452381\t0\t0.53329\t0.289474\t0.66839\t0\t12\t"),
            std::string::npos)
      << batch;
  EXPECT_TRUE(batch.ends_with("\t0\n")) << batch;
}

}  // namespace
