#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using zeltest::read_file;
using zeltest::TempDir;

// Runs the program on a project of tests/data/popdata and gives its log.
std::string run_log(const std::string& project) {
  TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "popdata" / project, dir.path() / project);
  {
    std::ofstream(dir.path() / "zel_run.zes") << "[Setting for Calculations]\nTaskNumber=0\nXMLOutput=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  }
  zeltest::run_zelsumstat(dir.path(), {project, "out.txt", "0", "0"});
  return read_file(dir.path() / (fs::path(project).stem().string() + ".res") / "Zelmoran_log.txt");
}

TEST(SampleReadersRun, GenotypicSampleEndingOnItsBraceIsRead) {
  const std::string log = run_log("genotypic_ok.zep");
  EXPECT_NE(log.find("Successful run of genotypic_ok.zep"), std::string::npos) << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;
}

// The last individual has no second line: the read fails instead of counting it.
TEST(SampleReadersRun, IndividualCutByTheClosingBraceFailsTheRead) {
  const std::string log = run_log("genotypic_cut.zep");
  EXPECT_NE(log.find("\tUnable to read genotype \"ind2\" definition on line 17, aborting reading procedure\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("from function \"Population::New_read_genotypic_data()\" : unable to read genotype data"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Successful run of genotypic_cut.zep"), std::string::npos) << log;
}

// Labels listed again in a sample are one haplotype. "defined here": h3 four times,
// K 1 and H 0. "from the list": h1 four times and h2 once (one difference), K 2,
// H = 5/4 (1 - 17/25) = 0.4, pi = 4/10 = 0.4 and Fu's Fs = ln(S'/(1 - S')) with
// 1 - S' = P(K = 1) = 0.4 x 4! / (0.4 x 1.4 x 2.4 x 3.4 x 4.4) = 0.477464, Fs = 0.090206.
TEST(SampleReadersRun, RepeatedLabelsCountOnceInTheStatistics) {
  TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "popdata" / "repeated_labels.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=16385\nXMLOutput=0\nNumSimulFuTest=10\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K ALL_H ALL_FUFS\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  const std::map<std::string, double> v = zeltest::summary_values(dir.path() / "out.txt");
  const std::pair<const char*, double> expected[] = {
      {"K_1", 1}, {"H_1", 0}, {"K_2", 2}, {"H_2", 0.4}, {"FS_2", 0.0902063},
  };
  for (const auto& [column, value] : expected) {
    ASSERT_EQ(v.count(column), 1u) << column;
    EXPECT_NEAR(v.at(column), value, 1e-6) << column;
  }
  const std::string log = read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  for (const char* sample : {"defined here", "from the list"})
    EXPECT_NE(log.find(std::string("\tSample \"") + sample + "\": 1 entry names a haplotype listed before"),
              std::string::npos)
        << log;
}

}  // namespace
