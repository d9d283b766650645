#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
