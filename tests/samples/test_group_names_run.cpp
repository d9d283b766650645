#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Four DNA colonies of one site: P2 {A, A}, P10 {C, C, A}, and two more named by the
// case, each {A, C}; one group of the case. The group's line is line 32.
std::string colonies(const std::string& first, const std::string& third, const std::string& group,
                     const std::string& nb_groups = "1") {
  return "[Profile]\n  Title=\"colonies\"\n  NbSamples=4\n  DataType=DNA\n  GenotypicData=0\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"" + first + "\"\n    SampleData={\n      h1 1 A\n      h2 1 C\n    }\n"
         "    SampleName=\"P2\"\n    SampleData={\n      h1 2\n    }\n"
         "    SampleName=\"" + third + "\"\n    SampleData={\n      h1 1\n      h2 1\n    }\n"
         "    SampleName=\"P10\"\n    SampleData={\n      h2 2\n      h1 1\n    }\n"
         "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=" + nb_groups + "\n    Group=" + group + "\n";
}

zeltest::RunResult run_amova(const zeltest::TempDir& dir, const std::string& project) {
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", "XMLOutput=0\nTaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nGLOBAL_FSTAT\n");
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
}

// The FST of P2 and P10, by hand (one site, distances 0 or 1, N = 5): SSD total 6/5,
// within 2/3 (P10), among 8/15; n0 = 2.4, Va = (8/15 - 2/9) / 2.4 = 7/54, Vb = 2/9, so
// FST = 7/19. With the renamed duplicate of P1 {A, C} in P10's place it would be 0.
const std::string fst_p2_p10 = "FST\t\n0.368421\t\n";

const std::string unread = "zelsumstat: the project file \"p.zep\" cannot be read: ";
const std::string log_named = "; the log is p.res/Zelmoran_log.txt\n";

// P1 written twice, as two files merged give it: the second is renamed to a name that no
// colony bears ("P10" is taken, by a colony read later), and a group that names "P10"
// takes that colony; a group that names "P1" could mean either, and is refused.
TEST(GroupNamesRun, ARepeatedNameNeverTakesAnotherSamplesName) {
  const std::string renamed = "zelsumstat: \"p.zep\": WARNING: sample #3 is named \"P1\", as sample #1 is: it is renamed \"P101\"\n";
  {
    zeltest::TempDir dir;
    const auto r = run_amova(dir, colonies("P1", "P1", "{ \"P2\" \"P10\" }"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, renamed);
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), fst_p2_p10);
  }
  zeltest::TempDir dir;
  const auto r = run_amova(dir, colonies("P1", "P1", "{ \"P1\" \"P10\" }"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, unread + "sample \"P1\" of group #1 on line 32 is the name of more than one sample: give each "
                            "sample a name of its own" + log_named + renamed);
}

// Names as users write them are all read; a text that is no name, or a word after the
// number of groups, fails the project with its line.
TEST(GroupNamesRun, EveryNameOfAGroupIsReadOrTheProjectIsRefused) {
  for (const char* group : {"{ \"P2\", \"P10\" }", "{ 'P2' 'P10' }", "{ \"P2\"; P10 }", "{\n      \"P2\"\n      P10\n    }"}) {
    SCOPED_TRACE(group);
    zeltest::TempDir dir;
    const auto r = run_amova(dir, colonies("P1", "P3", group));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), fst_p2_p10);
  }
  const struct {
    std::string project;
    std::string reason;
  } refused[] = {
      {colonies("P1", "P3", "{ \"P2\" \"P10 }"), "group #1 on line 32: \"P10 } is no sample name (its quote is not closed)"},
      {colonies("P1", "P3", "{ \"P2\" \"P10\" }", "1 group"), "NbGroups=1 group on line 31 is not a number of groups"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.reason);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "out.txt", "before\n");
    const auto r = run_amova(dir, c.project);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, unread + c.reason + log_named);
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "before\n");
  }
}

}  // namespace
