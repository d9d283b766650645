#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A misspelled settings key and a misspelled summary keyword: each is named in the
// log, standard error gets one line, and the run succeeds with what it could read.
TEST(UnknownKeys, AreLoggedAndSaidOnceOnStandardError) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples" / "example.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\n# HaplAmova=1 in a comment\nHaplAmova=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K PAIRWISE_FTS # PAIRWISE_XX in a comment\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zelsumstat: \"p.zep\": WARNING: unknown keys were ignored: \"HaplAmova\" on line 4 of " +
                (dir.path() / "zel_run.zes").string() + "; \"PAIRWISE_FTS\" in ssdefs.txt (see the log)\n");
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("WARNING: unknown key \"HaplAmova\" on line 4 of the settings file "), std::string::npos) << log;
  EXPECT_NE(log.find("WARNING: unknown keyword \"PAIRWISE_FTS\" in ssdefs.txt, it is ignored\n"), std::string::npos)
      << log;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "K_1\tK_2\t\n3\t2\t\n");
}

// A misspelt key of the project's [Profile] section is said as the settings' are, with
// its line: "MisingData" leaves the missing-data character at its default '?', and the
// '-' of the data is then read as a deletion. Key lines of other sections, and lines
// that are no key lines, are not the [Profile] section's.
TEST(UnknownKeys, ProfileKeysOfTheProjectAreSaidWithTheirLines) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"pi\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
                      "  LocusSeparator=NONE\n  MisingData='-'  # a typo\n  sampled in May\n  Colour = blue\n"
                      "[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleData={\n      h1 1 AC\n"
                      "      h2 1 A-\n    }\n");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zelsumstat: \"p.zep\": WARNING: unknown keys were ignored: \"MisingData\" on line 7 of p.zep; \"Colour\" on line 9 "
            "of p.zep (see the log)\n");
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("WARNING: unknown key \"MisingData\" of the [Profile] section on line 7 of p.zep, the line is "
                     "ignored\n"),
            std::string::npos)
      << log;
}

// The shipped examples hold no unknown key or keyword.
TEST(UnknownKeys, ShippedExampleRunsWithoutThem) {
  zeltest::TempDir dir;
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(examples / file, dir.path() / file);
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"example.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("unknown"), std::string::npos) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "example.res" / "Zelmoran_log.txt").find("unknown key"), std::string::npos);
}

}  // namespace
