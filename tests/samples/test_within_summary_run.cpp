#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Two haplotypic DNA samples of 4 sequences each over 8 sites:
//   pop1: ACGTACGT x2, ACGAACGT x1, ACGTACGA x1 (sites 4 and 8 vary)
//   pop2: TCGAACGT x3, ACGAACGT x1             (site 1 varies)
// Worked out by hand:
//   K: 3 and 2 haplotypes, mean 2.5; the project lists 4 distinct sequences.
//   H = n/(n-1) (1 - sum p^2): pop1 4/3 (1 - 6/16) = 0.833333, pop2 4/3 (1 - 10/16) = 0.5.
//   S: 2 and 1 substitution sites, all 3 private to one sample, 3 over all samples.
//   Pi: pop1 (2 + 2 + 2) / 6 pairs = 1, pop2 3 / 6 = 0.5.
//   Tajima's D (n = 4, a1 = 11/6, a2 = 49/36): pop1 (1 - 2/a1) / sqrt(e1 2 + e2 2) = -0.709896,
//   pop2 (0.5 - 1/a1) / sqrt(e1) = -0.612372.
//   Fu's Fs = ln(S' / (1 - S')), S' = P(K >= k | n = 4, theta = pi) from Ewens' formula with
//   |s(4,k)| = 6, 11, 6, 1: pop1 theta 1, S' = (6 + 1) / 24, Fs = -0.887303; pop2 theta 0.5,
//   S' = 1 - 3 / 6.5625, Fs = 0.17185.
TEST(WithinSummaryRun, DnaFamiliesOfTheSummaryLine) {
  zeltest::TempDir dir;
  const fs::path data = fs::path(ZEL_TEST_DATA_DIR) / "samples";
  fs::copy_file(data / "summary_dna.zep", dir.path() / "p.zep");
  fs::copy_file(data / "summary_run.zes", dir.path() / "zel_run.zes");
  fs::copy_file(data / "summary_ssdefs.txt", dir.path() / "ssdefs.txt");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("Successful run of"), std::string::npos) << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tmean_K\ttot_K\tH_1\tH_2\tmean_H\t"
            "S_1\tS_2\tprS_1\tprS_2\tmean_S\ttot_S\tD_1\tD_2\tFS_1\tFS_2\tPi_1\tPi_2\tmean_Pi\t\n"
            "3\t2\t2.5\t4\t0.833333\t0.5\t0.666667\t"
            "2\t1\t2\t1\t1.5\t3\t-0.709896\t-0.612372\t-0.887303\t0.17185\t1\t0.5\t0.75\t\n");
}

}  // namespace
