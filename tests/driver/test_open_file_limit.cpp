#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSamples = 120;

// A project whose every sample is read from a file of its own, named by EXTERN.
void lay_out(const fs::path& dir) {
  std::string project = "[Profile]\n  Title=\"one file a sample\"\n  NbSamples=" + std::to_string(kSamples) +
                        "\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n"
                        "  [[Samples]]\n";
  for (int k = 1; k <= kSamples; ++k) {
    const std::string name = "pop" + std::to_string(k);
    project += "    SampleName=\"" + name + "\"\n    SampleSize=2\n    SampleData= EXTERN \"" + name + ".txt\"\n";
    zeltest::write_text(dir / (name + ".txt"), k % 2 ? "h1 2 ACGT\n" : "h1 1 ACGT\nh2 1 ACGA\n");
  }
  zeltest::write_text(dir / "p.zep", project);
  zeltest::write_text(dir / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  zeltest::write_text(dir / "ssdefs.txt", "POP_LEVEL\n");
}

// Every file a call opens is closed once read: a project that names far more files than
// the process may hold open at once runs under that limit as it runs without it.
TEST(OpenFileLimit, AProjectNamingAFileForEachSampleRunsUnderALowLimitOfOpenFiles) {
  zeltest::TempDir free_dir;
  lay_out(free_dir.path());
  const auto free = zeltest::run_zelsumstat(free_dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(free.status, 0) << free.err;

  zeltest::TempDir limited_dir;
  lay_out(limited_dir.path());
  const auto limited = zeltest::run_program(
      limited_dir.path(), {"sh", "-c", "ulimit -n 40 && exec \"$0\" p.zep out.txt 0 1", ZEL_BINARY});
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.err, "");
  EXPECT_EQ(zeltest::read_file(limited_dir.path() / "out.txt"), zeltest::read_file(free_dir.path() / "out.txt"));
}

}  // namespace
