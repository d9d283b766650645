#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The lines of a batch file that hold a row of `sample`.
std::vector<std::string> rows_of(const fs::path& file, const std::string& sample) {
  std::vector<std::string> rows;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.find("\t\"" + sample + "\"\t") != std::string::npos) rows.push_back(line);
  return rows;
}

}  // namespace

// The program on two RFLP samples with the diversity, mismatch and neutrality tasks.
// The samples have the counts and pairwise differences of the DNA samples of the DNA
// run, so their statistics are those worked out by hand there:
//   pop1 (0110100 x3, 0110101 x2, 1110100 x1): K 3, H 0.733333, S 2, pi 13/15,
//         Tajima's D -0.0500174, Fs -0.426788;
//   pop2 (0110100 x2, 0100100 x2, 0100110 x1): K 3, H 0.8, S 2, pi 1,
//         Tajima's D 0.243139, Fs -0.475424.
// Mismatch classes 0, 1, 2: pop1 4, 9, 2 pairs; pop2 2, 6, 2.
TEST(RflpDriverRun, SectionsBatchRowsAndTheSummaryLine) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_rflp_samples.zep", dir.path() / "p.zep");
  // 1 + 2 + 4 + 64 + 128 + 256 + 16384.
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=16839\nXMLOutput=0\nNumSimulFuTest=10\n"
        "NumIterationsNeutralityTests=10\nAllowedLevelOfMissingData=0.05\nComputeTheta=10\nDeletionWeight=1\n"
        "MismatchDemogExp=0\nMismatchSpatialExp=1\nMismatchSpatialExpNumParams=3\nNumBootExpDem=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_S ALL_TAJIMAD ALL_FUFS\n");
  write(dir.path() / "glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n_MISMATCH_ 1\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);

  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tH_1\tH_2\tS_1\tS_2\tD_1\tD_2\tFS_1\tFS_2\t\n"
            "3\t3\t0.733333\t0.8\t2\t2\t-0.0500174\t0.243139\t-0.426788\t-0.475424\t\n");

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* sample : {"pop1", "pop2"}) {
    const std::string s = std::string(sample) + ")\n";
    const std::vector<std::string> titles = {"== Sample : \t" + std::string(sample) + "\n",
                                             "== Standard diversity indices : (" + s,
                                             "== Molecular diversity indices : (" + s,
                                             "== Mismatch distribution : (" + s,
                                             "== Tajima's test of selective neutrality : (" + s,
                                             "== Ewens-Watterson tests of selective neutrality : (" + s,
                                             "== Chakraborty's test of selective neutrality : (" + s,
                                             "== Fu's Fs test of selective neutrality : (" + s};
    std::size_t last = 0;
    for (const std::string& title : titles) {
      const std::size_t at = result.find(title, last);
      ASSERT_NE(at, std::string::npos) << title;
      last = at;
    }
  }
  for (const char* line : {"No. haplotypes           : 3\n", "Average gene diversity over loci              :     0.142857",
                           "Tajima's D                            :   0.2431\n",
                           "Fs                           :    -0.47542\n"})
    EXPECT_NE(result.find(line), std::string::npos) << line;
  EXPECT_EQ(result.find("<i></i>"), std::string::npos);

  // Every batch row starts with the project and the sample.
  const std::string prefix = R"("[^"\t]*p\.zep"\t"pop1"\t)";
  const std::vector<std::string> gen_div = rows_of(dir.path() / "gen_div.sum", "pop1");
  ASSERT_EQ(gen_div.size(), 1u);
  EXPECT_TRUE(std::regex_match(gen_div[0], std::regex(prefix + R"(6\t3\t7\t7\t2\t0\.733333)"))) << gen_div[0];
  const std::vector<std::string> mismatch = rows_of(dir.path() / "mismatch.sum", "pop1");
  ASSERT_EQ(mismatch.size(), 1u);
  EXPECT_TRUE(std::regex_match(mismatch[0], std::regex(prefix + R"(#Diff\t inf\t4\t9\t2\t)"))) << mismatch[0];
  const std::vector<std::string> sp3 = rows_of(dir.path() / "mismatch_sp3.sum", "pop1");
  ASSERT_EQ(sp3.size(), 1u);
  EXPECT_TRUE(std::regex_match(sp3[0], std::regex(prefix + R"(#Diff\t inf\t0\.866667\t0\.409524\t.*\t4\t9\t2\t)")))
      << sp3[0];
  const std::vector<std::string> only = rows_of(dir.path() / "only_mismatch_sp.txt", "pop2");
  ASSERT_EQ(only.size(), 1u);
  EXPECT_TRUE(std::regex_match(only[0], std::regex(R"("[^"\t]*p\.zep"\t"pop2"\t2\t6\t2\t)"))) << only[0];
}
