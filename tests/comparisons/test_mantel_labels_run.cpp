#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace {

// Four DNA samples of one site, named by the case (lines 10 to 27), then a [MANTEL]
// section from line 28: YMatrix on 29, MatrixSize 30, MatrixNumber 31, the labels on 32,
// the block from 33 (to 38 as given) and the used labels after it.
std::string lakes(const std::array<std::string, 4>& names, const std::string& labels, const std::string& used,
                  const std::string& block = "DistMatMantel={\n    0\n    1 0\n    2 3 0\n    4 5 6 0\n  }\n",
                  const std::string& size = "4", const std::string& number = "2") {
  const char* const data[] = {"h1 2 A", "h1 1 A\n      h2 1 C", "h2 2 C", "h1 1 A\n      h2 1 C"};
  std::string text =
      "[Profile]\n  Title=\"lakes\"\n  NbSamples=4\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
      "  MissingData='?'\n[Data]\n  [[Samples]]\n";
  // Samples 2 and 4 take a line more for their second haplotype.
  for (std::size_t s = 0; s < names.size(); ++s)
    text += "    SampleName=\"" + names[s] + "\"\n    SampleData={\n      " + data[s] + "\n    }\n";
  return text + "[MANTEL]\n  YMatrix=\"fst\"\n  MatrixSize=" + size + "\n  MatrixNumber=" + number +
         "\n  YMatrixLabels=" + labels + "\n  " + block + "  UsedYMatrixLabels=" + used + "\n";
}

const std::array<std::string, 4> lake_names = {"lake_a", "lake_b", "river_c", "river_d"};

// Runs the numbers of haplotypes (bit 1) and the Mantel test of `project`, with the
// header of the summary line.
zeltest::RunResult run_with_mantel(const zeltest::TempDir& dir, const std::string& project) {
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", "XMLOutput=0\nTaskNumber=65537\nNumPermMantel=10\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
}

const std::string unread = "zelsumstat: the project file \"p.zep\" cannot be read: ";
const std::string log_named = "; the log is p.res/Zelmoran_log.txt\n";

// A label given twice would tie two rows to one sample, and the second row would be
// read as the first's: the project is refused, the label named. So is a label that two
// samples bear (the second one renamed), which cannot say which one is meant.
TEST(MantelLabelsRun, ALabelGivenTwiceOrBorneByTwoSamplesIsRefused) {
  const std::string all = "{ \"lake_a\" \"lake_b\" \"river_c\" \"river_d\" }";
  const std::string renamed = "zelsumstat: \"p.zep\": WARNING: sample #3 is named \"P1\", as sample #1 is: it is renamed \"P101\"\n";
  const struct {
    std::array<std::string, 4> names;
    std::string labels, used, said;
  } cases[] = {
      {lake_names, "{ \"lake_a\" \"lake_b\" \"lake_a\" \"river_d\" }", all,
       unread + "label \"lake_a\" of YMatrixLabels on line 32 is given twice: each row of the matrices needs a "
                "label of its own" + log_named},
      {lake_names, all, "{ \"lake_a\" \"lake_b\"\n    \"river_c\" \"lake_b\" }",
       unread + "label \"lake_b\" of UsedYMatrixLabels on line 40 is given twice: each row of the matrices needs a "
                "label of its own" + log_named},
      {{"P1", "P2", "P1", "P10"}, "{ P1 P2 P1 P10 }", "{ P1 P2 P10 }",
       unread + "label \"P1\" of YMatrixLabels on line 32 is given twice: each row of the matrices needs a label of "
                "its own" + log_named + renamed},
      {{"P1", "P2", "P1", "P10"}, "{ P1 P2 P101 P10 }", "{ P1 P2 P10 }",
       unread + "label \"P1\" of YMatrixLabels on line 32 is the name of more than one sample: give each sample a "
                "name of its own" + log_named + renamed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels + c.used);
    zeltest::TempDir dir;
    const auto r = run_with_mantel(dir, lakes(c.names, c.labels, c.used));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.said);
  }
}

// What the [MANTEL] section cannot use fails the project with its reason and line on
// standard error, as the other sections give them.
TEST(MantelLabelsRun, TheReasonOfARefusedSectionIsSaid) {
  const std::string all = "{ lake_a lake_b river_c river_d }";
  const struct {
    std::string project, reason;
  } cases[] = {
      // A matrix as printed without its zero diagonal: a row too few.
      {lakes(lake_names, all, all, "DistMatMantel={\n    1\n    2 3\n    4 5 6\n  }\n"),
       "the DistMatMantel block on line 33: line 37 holds no distance #1 of row 4, where MatrixSize=4 asks for 4 "
       "rows (row 1 ends with 1, not the 0 of the diagonal: the rows are a lower triangle with its zero diagonal)"},
      {lakes(lake_names, "{ lake_a lake_b river_c river_d lake_e }", all),
       "YMatrixLabels on line 32 gives more labels than MatrixSize=4"},
      {lakes(lake_names, all, all, "DistMatMantel=EXTERN \"x1.txt\"\n"),
       "the file \"x1.txt\" of DistMatMantel on line 33 cannot be opened"},
      {lakes(lake_names, all, all, "DistMatMantel={\n    0\n    1 0\n    2 3 0\n    4 5 6 0\n  }\n", "4", "3"),
       "the [MANTEL] section defines 2 matrices where MatrixNumber=3 asks for 3 (a YMatrix line other than "
       "\"custom\" counts as one, each DistMatMantel block as one)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    zeltest::TempDir dir;
    const auto r = run_with_mantel(dir, c.project);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, unread + c.reason + log_named);
  }
}

// A used label that is none of YMatrixLabels names no row of the matrices: the Mantel
// test is left out with a WARNING that names it, and the other analyses run. The labels
// are written as group names may be: bare, quoted, with commas and semicolons.
// A label of YMatrixLabels that differs from a used one in case only is named: the typo
// may be in either list.
TEST(MantelLabelsRun, AUsedLabelOutsideTheLabelsLeavesOnlyTheTestOut) {
  const std::string left_out = "zelsumstat: \"p.zep\": WARNING: the Mantel test was not performed: ";
  const struct {
    const char* labels;
    const char* used;
    std::string err;
  } cases[] = {
      {"{ 'lake_a', \"lake_b\"; river_c river_d }", "{ lake_a, lake_b, river_c, lake_e }",
       left_out + "the label \"lake_e\" of UsedYMatrixLabels is not among YMatrixLabels\n"},
      {"{ lake_a Lake_b river_c river_d }", "{ lake_a lake_b river_c river_d }",
       left_out + "the label \"lake_b\" of UsedYMatrixLabels is not among YMatrixLabels, which gives \"Lake_b\" "
                  "(labels are compared with their case)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels);
    zeltest::TempDir dir;
    const auto r = run_with_mantel(dir, lakes(lake_names, c.labels, c.used));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    // The numbers of haplotypes, by hand: 1, 2, 1, 2.
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "K_1\tK_2\tK_3\tK_4\t\n1\t2\t1\t2\t\n");
  }
}

}  // namespace
