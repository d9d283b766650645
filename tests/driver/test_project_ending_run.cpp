#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/build_kind.h"
#include "support/run_binary.h"

namespace {

// pop2 holds 500,000,000 copies of one haplotype: its gene diversity is at hand, but the
// AMOVA lays out an int per gene copy of its structure (2 GB), which a process limited to
// 1 GB of address space cannot have.
const char* const kLargeCount =
    "[Profile]\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n"
    "[Data]\n  [[Samples]]\n    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGT\n"
    "      h2 1 ACGA\n    }\n    SampleName=\"pop2\"\n    SampleSize=500000000\n    SampleData={\n"
    "      h3 500000000 TCGA\n    }\n  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n"
    "      \"pop1\" \"pop2\"\n    }\n";

// A project whose run runs out of memory after its gene diversity rows were made leaves
// the batch file and the output file as the call before left them.
TEST(ProjectEndingRun, ARunOutOfMemoryTakesItsBatchRowsBack) {
  if (zeltest::sanitizer_build)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the address-space limit";
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", kLargeCount);
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL MEAN_H\n");
  zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  const std::string rows = zeltest::read_file(dir.path() / "gen_div.sum");
  ASSERT_NE(rows.find("\"p.res/p.zep\"\t\"pop2\"\t500000000\t"), std::string::npos) << rows;
  const std::string line = zeltest::read_file(dir.path() / "out.txt");
  ASSERT_EQ(line, "mean_H\t\n0.333333\t\n");

  zeltest::write_text(dir.path() / "zel_run.zes",
                      "TaskNumber=513\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n");
  const auto r = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt"}, 1000000);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zelsumstat: the run stopped: not enough memory"), std::string::npos) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "gen_div.sum"), rows);
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), line);
}

// Memory that runs out anywhere in a call, also before its project runs (under a small
// limit on the address space the first buffers of the call do not fit), is said as such:
// limits from 4 MB to 96 MB, each call that fails says "not enough memory" and none an
// unexpected failure. A limit too small for the program to start at all kills it.
TEST(ProjectEndingRun, MemoryThatRunsOutIsSaidAtEveryLimit) {
  if (zeltest::sanitizer_build)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the address-space limit";
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", kLargeCount);
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL MEAN_H\n");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  int failed = 0;
  for (std::uint64_t limit_kb = 4096; limit_kb <= 98304; limit_kb += 4096) {
    SCOPED_TRACE(limit_kb);
    const auto r = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt"}, limit_kb);
    if (r.status != 1) continue;
    ++failed;
    EXPECT_NE(r.err.find(": not enough memory"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("unexpected failure"), std::string::npos) << r.err;
  }
  EXPECT_GT(failed, 0) << "no call ran out of memory";
}

}  // namespace
