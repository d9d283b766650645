#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

const char* const kProject =
    "[Profile]\n  Title=\"two DNA samples\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
    "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
    "    SampleName=\"pop2\"\n    SampleSize=2\n    SampleData={\n      h3 2 TCGAACGT\n    }\n";

// A working folder with the project "p.zep" and the settings and definitions of a call.
struct CallDir {
  CallDir() {
    zeltest::write_text(dir.path() / "p.zep", kProject);
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H MEAN_K\n");
  }
  fs::path at(const std::string& name) const { return dir.path() / name; }
  zeltest::TempDir dir;
};

// A summary text that does not fit on the disk leaves no part of itself: the file is as
// it was, and the next call's line follows the earlier lines, not a fragment.
TEST(UnwritableFiles, ASummaryTextThatDoesNotFitLeavesNoPart) {
  CallDir d;
  std::string earlier;
  while (earlier.size() < 100000) earlier += "3\t2\t0.8\t0.5\t2.5\t\n";
  zeltest::write_text(d.at("out.txt"), earlier);
  for (const std::uint64_t room : {0u, 10u}) {
    SCOPED_TRACE(room);
    const auto r = zeltest::run_zelsumstat_limited(d.dir.path(), {"p.zep", "out.txt", "1", "1"}, earlier.size() + room);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zelsumstat: Unable to write the summary statistics output file out.txt: File too large; it was left as "
              "it was; the log is p.res/Zelmoran_log.txt\n");
    EXPECT_TRUE(zeltest::read_file(d.at("out.txt")) == earlier);
  }
  // K 2 and 1, their mean, H = 3/2 (1 - 4/9 - 1/9) and 0.
  ASSERT_EQ(zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "1", "0"}).status, 0);
  const std::string after = zeltest::read_file(d.at("out.txt"));
  EXPECT_TRUE(after.starts_with(earlier));
  EXPECT_EQ(after.substr(std::min(after.size(), earlier.size())), "2\t1\t1.5\t0.666667\t0\t\n");

  if (!fs::exists("/dev/full")) return;
  const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zelsumstat: Unable to write the summary statistics output file /dev/full: No space left on device; it "
            "was left as it was; the log is p.res/Zelmoran_log.txt\n");
}

// Every result file, batch file and the log are written whole, or the call fails: on a
// disk that takes only so many bytes of each file, the call ends with status 1, says on
// standard error which file could not be written whole, appends no line, and names a log
// only where it ends saying that the run failed.
TEST(UnwritableFiles, EveryFileIsWholeOrTheCallFails) {
  const auto prepare = [](const CallDir& d) {
    zeltest::write_text(d.at("zel_run.zes"), "TaskNumber=1027\nXMLOutput=0\nComputePairwiseFST=1\n");
    zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
    zeltest::write_text(d.at("out.txt"), "old\n");
  };
  std::uintmax_t largest = 0;
  {
    CallDir d;
    prepare(d);
    ASSERT_EQ(zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "1", "0"}).status, 0);
    for (const auto& e : fs::recursive_directory_iterator(d.dir.path()))
      if (e.is_regular_file()) largest = std::max(largest, e.file_size());
    ASSERT_TRUE(fs::exists(d.at("p.res/MissDataPerLocus.txt")));
    ASSERT_TRUE(fs::exists(d.at("gen_div.sum")));
  }
  for (std::uintmax_t limit = 0; limit < largest; limit += largest / 40 + 1) {
    SCOPED_TRACE(limit);
    CallDir d;
    prepare(d);
    const auto r = zeltest::run_zelsumstat_limited(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_TRUE(r.err.starts_with("zelsumstat: ")) << r.err;
    EXPECT_TRUE(r.err.find(" could not be written whole") != std::string::npos ||
                r.err.find("the run file cannot be created") != std::string::npos)
        << r.err;
    const std::size_t named = r.err.find("; the log is ");
    if (named != std::string::npos) {
      const std::string log = r.err.substr(named + 13, r.err.find('\n', named) - named - 13);
      EXPECT_TRUE(zeltest::read_file(d.at(log)).ends_with("\nError during run of p.zep\n")) << log;
    }
  }
  CallDir d;
  prepare(d);
  const auto r = zeltest::run_zelsumstat_limited(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, largest + 4096);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(zeltest::read_file(d.at("p.res/Zelmoran_log.txt")).ends_with("\nSuccessful run of p.zep\n"));
}

// A call that fails names no log where none could be written, and says why there is
// none.
TEST(UnwritableFiles, AFailedCallWithoutALogSaysWhyThereIsNone) {
  CallDir d;
  fs::remove(d.at("zel_run.zes"));
  zeltest::write_text(d.at("p.res"), "in the way\n");
  const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelsumstat: the settings file \"" + d.at("zel_run.zes").string() +
                       "\" cannot be opened; nothing was run; no log could be written: the result folder \"p.res/\" "
                       "cannot be made (File exists)\n"
                       "zelsumstat: WARNING: the result folder \"p.res/\" cannot be made (File exists); no result "
                       "files were written\n");
}

}  // namespace
