#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Three DNA samples of 17 gene copies, two haplotypes each, in one group; a sequence
// that two samples hold has one name.
const std::string kSamples =
    "[Profile]\n  NbSamples=3\n  GenotypicData=0\n  DataType=DNA\n  LocusSeparator=NONE\n  MissingData='?'\n"
    "[Data]\n  [[Samples]]\n"
    "    SampleName=\"a\"\n    SampleSize=17\n    SampleData={\n      a1 10 ACGT\n      a2 7 ACGA\n    }\n"
    "    SampleName=\"b\"\n    SampleSize=17\n    SampleData={\n      a1 9 ACGT\n      b2 8 TCGA\n    }\n"
    "    SampleName=\"c\"\n    SampleSize=17\n    SampleData={\n      b2 5 TCGA\n      c2 12 TCCA\n    }\n";
const std::string kOneGroup = "  [[Structure]]\n    StructureName=\"one\"\n    NbGroups=1\n    Group={ \"a\" \"b\" \"c\" }\n";

struct Call {
  zeltest::RunResult run;
  std::string line, log, menu;
};

Call call(const zeltest::TempDir& dir, const std::string& project, const std::string& settings,
          const std::string& keys = "POP_LEVEL\nALL_K\n") {
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", "XMLOutput=0\n" + settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", keys);
  Call c;
  c.run = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  c.line = zeltest::read_file(dir.path() / "out.txt");
  c.log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  c.menu = zeltest::read_file(dir.path() / "p.res" / "p.js");
  return c;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The Mantel bit on a project without a [MANTEL] section (or with a misspelt one), with
// the pairwise switches set and the pairwise bit off, used to stop the call as "not
// enough memory". The test is skipped with its reason, said once; the rest runs.
TEST(SkippedAnalysesRun, MantelBitWithoutItsSectionRunsTheRest) {
  const std::string misspelt =
      "[MANTLE]\n  MatrixSize=3\n  YMatrixLabels={ \"a\" \"b\" \"c\" }\n  DistMatMantel={\n    0\n    1 0\n    2 3 0\n  }\n";
  const std::string warning =
      "zelsumstat: \"p.zep\": WARNING: the Mantel test (TaskNumber bit 65536) was not performed: the project has no [MANTEL] "
      "section\n";
  for (const char* task : {"65536", "65537"})
    for (const char* pairwise : {"ComputePairwiseFST=1\n", "PrintMissIntermatchs=1\n"})
      for (const std::string& tail : {std::string(), misspelt}) {
        SCOPED_TRACE(std::string(task) + " " + pairwise + tail);
        zeltest::TempDir dir;
        const Call c = call(dir, kSamples + kOneGroup + tail,
                            std::string("TaskNumber=") + task + "\nHaplAMOVA=1\nNumPermutationsFST=10\n" + pairwise);
        ASSERT_EQ(c.run.status, 0) << c.run.err;
        EXPECT_EQ(c.run.err, warning);
        EXPECT_EQ(count(c.log, "WARNING: the Mantel test (TaskNumber bit 65536) was not performed"), 1u) << c.log;
        EXPECT_EQ(c.log.find("memory"), std::string::npos) << c.log;
        // Two haplotypes in each sample.
        EXPECT_EQ(c.line, std::string(task) == "65537" ? "K_1\tK_2\tK_3\t\n2\t2\t2\t\n" : "\n\n");
      }
}

// A custom Y matrix takes no pairwise FST: with the pairwise switches set and only the
// Mantel bit, the test runs (it stopped the call as "not enough memory"). r = 14.5 /
// 17.5 by hand (see MantelRun.CustomMatrixTestWithPairwiseFst).
TEST(SkippedAnalysesRun, CustomMantelMatrixWithThePairwiseSwitchesRuns) {
  std::string project = zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "mantel_custom.zep");
  project.insert(project.find("[[Mantel]]"),
                 "  [[Structure]]\n    StructureName=\"one\"\n    NbGroups=1\n    Group={ \"pop1\" \"pop2\" }\n");
  zeltest::TempDir dir;
  const Call c = call(dir, project, "TaskNumber=65536\nHaplAMOVA=1\nComputePairwiseFST=1\nPrintMissIntermatchs=1\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.run.err, "");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("\nCorrelation coefficient (rY1)    : 0.828571"), std::string::npos) << result;
}

// The AMOVA bit on a project without groups: the log says only what is true, standard
// error says what did not run, and the menu lists no AMOVA (it linked to the pairwise
// table), while the pairwise comparisons asked for run.
TEST(SkippedAnalysesRun, AmovaWithoutGroupsIsSaidAndNotListed) {
  zeltest::TempDir dir;
  const Call c = call(dir, kSamples, "TaskNumber=1537\nHaplAMOVA=1\nComputePairwiseFST=1\nNumPermutationsFST=0\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.run.err,
            "zelsumstat: \"p.zep\": WARNING: the AMOVA (TaskNumber bit 512) was not performed: the project defines no groups of "
            "samples (no [[Structure]] section with groups)\n");
  EXPECT_NE(c.log.find("\"Project::IsAmovaStructure()\" : no group(s) have been defined\n  An AMOVA analysis was "
                       "selected and no Genetic structure\n  is defined, AMOVA task is skipped.\n"),
            std::string::npos)
      << c.log;
  EXPECT_EQ(c.log.find("no samples have been defined"), std::string::npos) << c.log;
  EXPECT_EQ(c.log.find("only one population per group"), std::string::npos) << c.log;
  EXPECT_EQ(c.menu.find("\"AMOVA\""), std::string::npos) << c.menu;
  EXPECT_NE(c.menu.find("\"Pairwise distances\""), std::string::npos) << c.menu;
}

// A used label that names no sample leaves the Mantel test out, said with the label;
// the group pass, whose samples are the groups, names the labels too.
TEST(SkippedAnalysesRun, MantelLabelsThatNameNoSampleAreNamed) {
  std::string project = zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "mantel_section.zep");
  project.insert(project.find("[[Mantel]]"), "  [[Structure]]\n    StructureName=\"one\"\n    NbGroups=1\n"
                                             "    Group={ \"north\" \"east\" \"south\" \"west\" }\n");
  const std::string used = "south}";
  project.replace(project.find(used), used.size(), "south w}");
  zeltest::TempDir dir;
  const Call c = call(dir, project, "TaskNumber=66560\nComputePairwiseFST=1\nNumPermutationsFST=0\n",
                      "POP_LEVEL GROUP_LEVEL\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  const std::string pop_pass =
      "WARNING: the Mantel test was not performed: the label \"w\" of UsedYMatrixLabels names no sample of the "
      "project\n";
  const std::string group_pass =
      "WARNING: the Mantel test was not performed: the labels \"north\", \"east\", \"south\", \"w\" of "
      "UsedYMatrixLabels name no group of the group pass (its samples are the groups, pooled)\n";
  // The project's samples name some of their sequences twice, which is said first.
  const std::string repeats =
      "WARNING: 2 sequences repeat another under a different name (4 distinct sequences under 6 names): each name "
      "is a haplotype of its own, so the number of haplotypes, the gene diversity and Fu's Fs count them apart; "
      "InferHaplotypeDefinitionFromDistanceMatrix=1 makes identical sequences one haplotype\n";
  EXPECT_EQ(c.run.err, "zelsumstat: \"p.zep\": " + repeats + "zelsumstat: \"p.zep\": " + group_pass +
                           "zelsumstat: \"p.zep\": " + pop_pass);
  EXPECT_NE(c.log.find(pop_pass), std::string::npos) << c.log;
  EXPECT_EQ(c.menu.find("Mantel"), std::string::npos) << c.menu;
}

}  // namespace
