#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// "big" holds 5000 gene copies, as many as the tests of Ewens' sampling formula refuse;
// "small" 6 copies in 3 haplotypes of 2 copies each.
const char* const kProject =
    "[Profile]\n  Title=\"limits\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
    "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"big\"\n    SampleSize=5000\n    SampleData={\n"
    "      h1 2500 ACGTACGT\n      h2 2000 ACGAACGT\n      h3 500 ACGAACTT\n    }\n"
    "    SampleName=\"small\"\n    SampleSize=6\n    SampleData={\n"
    "      h4 2 ACGTACGT\n      h5 2 ACGAACGT\n      h6 2 TCGAACGT\n    }\n";

// The cells of the row of a summary table whose label is `label`: the
// words after it on the line that holds only blanks before it.
std::vector<std::string> row_cells(const std::string& result, const std::string& label) {
  std::istringstream lines(result);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, label.size() + 1, label + " ") != 0) continue;
    std::istringstream words(line.substr(start + label.size()));
    std::vector<std::string> cells;
    for (std::string w; words >> w;) cells.push_back(w);
    return cells;
  }
  return {};
}

std::string limit_warning(const char* test) {
  return std::string("zelsumstat: \"p.zep\": WARNING: ") + test +
         " of sample \"big\" is not computed (N.A.): the test takes fewer than 5000 gene copies and fewer than "
         "1000 alleles; the sample has 5000 gene copies and 3 alleles\n";
}

}  // namespace

// A sample beyond the limits of Fu's, the Ewens-Watterson and Chakraborty's tests has
// none of their values: N.A. in the summary line, the result file and fu_fs.sum, left
// out of the means and s.d., and said on standard error. The other sample's Fs, worked
// out independently: pi = (4 x 1 + 4 x 2 + 4 x 1) / 15 = 16/15, S' = P(K >= 3 | n 6,
// theta 16/15) = 0.479609 from the unsigned Stirling numbers of the first kind,
// Fs = ln(S' / (1 - S')) = -0.0816112. "big": pi = (2500 x 2000 + 2 x 2500 x 500 +
// 2000 x 500) / C(5000, 2) = 0.680136.
TEST(NeutralityLimits, BeyondTheirLimitsTheTestsAreNotAvailable) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", kProject);
  // 128 + 256 + 16384
  zeltest::write_text(dir.path() / "zel_run.zes",
                      "TaskNumber=16768\nXMLOutput=0\nNumSimulFuTest=10\nNumIterationsNeutralityTests=10\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_FUFS MEAN_FUFS SD_FUFS\n");
  zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_FU_FS_\n");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "FS_1\tFS_2\tmean_FS\tsd_FS\t\nN.A.\t-0.0816112\t-0.0816112\t0\t\n");
  for (const char* test : {"Ewens-Watterson test", "Chakraborty's test", "Fu's Fs test"})
    EXPECT_NE(r.err.find(limit_warning(test)), std::string::npos) << test << "\n" << r.err;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string summary = result.substr(result.find("\nNeutrality tests\n"));
  EXPECT_EQ(row_cells(summary, "FS"), (std::vector<std::string>{"N.A.", "-0.08161", "-0.08161", "0.00000"}));
  EXPECT_EQ(row_cells(summary, "FS p-value")[0], "N.A.");
  EXPECT_NE(result.find("Fs                           :        N.A.\n"), std::string::npos);
  // The tests' own values of "big" are N.A.; each mean is that of "small" alone.
  for (const char* label : {"Expected F value", "Watterson test: Pr(rand F &lt;= obs F)", "Slatkin's exact test P-value",
                            "Obs. homozygosity", "P(k or more alleles)"}) {
    const std::vector<std::string> cells = row_cells(summary, label);
    ASSERT_EQ(cells.size(), 4u) << label;
    EXPECT_EQ(cells[0], "N.A.") << label;
    EXPECT_EQ(cells[2], cells[1]) << label;
    EXPECT_EQ(cells[3], "0.00000") << label;
  }
  EXPECT_EQ(row_cells(summary, "Obs. homozygosity")[1], "0.20000");

  const std::string fu = zeltest::read_file(dir.path() / "fu_fs.sum");
  EXPECT_NE(fu.find("\n\"p.res/p.zep\"\t\"big\"\t5000\t3\t0.680136\tN.A.\tN.A.\tN.A.\t0\n"), std::string::npos) << fu;
}

// An Fs without bound is written in fu_fs.sum as on the summary line, not in the 39
// digits of the largest float: "hidden" differs only by missing data, so theta(pi) is 0.
TEST(NeutralityLimits, UnboundedFsInTheBatchRowAsOnTheLine) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"hidden\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
                      "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                      "    SampleName=\"hidden\"\n    SampleSize=4\n    SampleData={\n"
                      "      h1 2 ACGTACGTAC\n      h2 2 ACGTACGTA?\n    }\n");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=16384\nXMLOutput=0\nNumSimulFuTest=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_FUFS\n");
  zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_FU_FS_\n");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FS_1\t\n3.40282e+38\t\n");
  const std::string fu = zeltest::read_file(dir.path() / "fu_fs.sum");
  EXPECT_NE(fu.find("\n\"p.res/p.zep\"\t\"hidden\"\t4\t2\t0.000000\t3.40282e+38\n"), std::string::npos) << fu;
}
