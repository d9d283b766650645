#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A run of the program on a project with a repeated sample name, a sample read from
// an external file and a structure that names the renamed sample.
TEST(SamplesRun, RenamedAndExternalSamplesReachTheStructure) {
  zeltest::TempDir dir;
  const fs::path data = fs::path(ZEL_TEST_DATA_DIR) / "samples";
  fs::copy_file(data / "grouped_samples.zep", dir.path() / "p.zep");
  fs::copy_file(data / "grouped_ext.txt", dir.path() / "grouped_ext.txt");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=0\nXMLOutput=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  ASSERT_EQ(r.status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  const std::string expected =
      "\tReading Samples section ...\n"
      "\tReading A ... \n";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
  EXPECT_NE(log.find("from function \"Samples::NewRead()\" : reading sample data in external file\n"
                     "\tReading sample data for population \"A\" in external file\"grouped_ext.txt\"\n"
                     "\tReading A ... \n"),
            std::string::npos)
      << log;
  // The renamed sample is said with its new name once every name is known.
  const std::string renamed = "WARNING: sample #2 is named \"A\", as sample #1 is: it is renamed \"A0\"\n";
  EXPECT_NE(log.find("from function \"Samples::NewRead()\" : two samples have the same name: renaming second "
                     "sample\n" + renamed),
            std::string::npos)
      << log;
  EXPECT_EQ(r.err, "zelsumstat: \"p.zep\": " + renamed);
  EXPECT_NE(log.find("\tReading genetic structure ...\n\tdone reading genetic structure! ("), std::string::npos)
      << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("Successful run of"), std::string::npos) << log;
}

}  // namespace
