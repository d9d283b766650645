#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Runs `fixture` (of the test data folder) as p.zep with the settings, the definitions
// and every batch switch given; the batch files stay in the run's directory.
void run_with_switches(const zeltest::TempDir& dir, const char* fixture, const std::string& settings,
                       const std::string& switches, const std::string& definitions = "POP_LEVEL\nMEAN_K\n") {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / fixture, dir.path() / "p.zep");
  zeltest::write_text(dir.path() / "zel_run.zes", "XMLOutput=0\n" + settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", definitions);
  zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n" + switches + "\n");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
}

// The rows of a batch file after its title block and column names.
std::string rows_of(const fs::path& file, const std::string& column_names) {
  const std::string text = zeltest::read_file(file);
  const std::size_t at = text.find(column_names);
  return at == std::string::npos ? "(no column names)\n" + text : text.substr(at + column_names.size());
}

// A batch file gets rows, and with them its title block, only where its analysis runs:
// the pairwise differences alone (no FST table, no divergence times, no coancestry or
// Slatkin's distances) fill pairdiff.sum, whose row names the project as every row does,
// and no other file of the switch; the files of the switches of analyses that did not
// run are not written at all. "west" (AAAA, AAAT) and "east" (TTAA, TTTA): 1 difference
// within each, 2 x 2 + 3 + 3 = 12 over the 4 pairs between them, PiXY 3, corrected
// 3 - (1 + 1) / 2 = 2.
TEST(BatchFilesRun, RowsOnlyWhereTheirAnalysisRuns) {
  zeltest::TempDir dir;
  run_with_switches(dir, "comparisons/two_diverged.zep",
                    "TaskNumber=1024\nComputePairwiseFST=1\nPrintMissIntermatchs=1\nNumPermutationsFST=0\n",
                    "_PAIRWISE_DIST_ _DETECT_SELECTION_ _TAJIMA_ _LINKAGE_DISEQUILIBRIUM_ _AMOVA_RES_");
  EXPECT_EQ(rows_of(dir.path() / "pairdiff.sum", "\tfile_name\n"), "\"p.res/p.zep\"\t1\t3\t\n2\t1\t\n\n");
  for (const char* file : {"pairdist.sum", "FSTdist.sum", "VCompdist.sum", "tau_uneq.sum", "coanst_c.sum",
                           "slatkin.sum", "NM_value.sum", "selectionDetection.sum", "tajima.sum", "link_dis.sum",
                           "l_d_pro.sum", "l_d_proIBD.sum", "l_d_val.sum", "amovares.sum"})
    EXPECT_FALSE(fs::exists(dir.path() / file)) << file << ":\n" << zeltest::read_file(dir.path() / file);
}

// Every table of the pairwise report writes its row with the project first, whichever
// other tables are printed: the divergence times without the FST table too.
TEST(BatchFilesRun, EveryPairwiseRowNamesItsProject) {
  for (const char* print_fst : {"0", "1"}) {
    zeltest::TempDir dir;
    run_with_switches(dir, "comparisons/two_diverged.zep",
                      std::string("TaskNumber=1024\nComputePairwiseFST=1\nPrintMissIntermatchs=1\nUnequalPopSizeDiv=1\n"
                                  "NumPermutationsFST=0\nPrintFstVals=") +
                          print_fst + "\n",
                      "_PAIRWISE_DIST_");
    for (const char* file : {"pairdiff.sum", "tau_uneq.sum"})
      EXPECT_EQ(rows_of(dir.path() / file, "\tfile_name\n").rfind("\"p.res/p.zep\"\t", 0), 0u)
          << print_fst << " " << file << ":\n" << zeltest::read_file(dir.path() / file);
  }
}

// The linkage test of genotypes of unknown phase fills none of the linkage batch files
// (they hold the exact test's probabilities and linked loci and the disequilibrium
// values of known haplotypes): none is written.
TEST(BatchFilesRun, LinkageTestOfUnknownPhaseWritesNoEmptyFile) {
  zeltest::TempDir dir;
  run_with_switches(dir, "phase/em_two_sites.zep",
                    "TaskNumber=16\nMakeExactTestLD=1\nMarkovChainStepsLD=100\nInitialCondEMLD=3\n"
                    "PrintFlagHistogramLD=1\n",
                    "_LINKAGE_DISEQUILIBRIUM_");
  EXPECT_TRUE(fs::exists(dir.path() / "p.res" / "ld_dis.xl"));
  for (const char* file : {"link_dis.sum", "l_d_pro.sum", "l_d_proIBD.sum", "l_d_val.sum"})
    EXPECT_FALSE(fs::exists(dir.path() / file)) << file << ":\n" << zeltest::read_file(dir.path() / file);
}

// With both levels, the rows of the group pass name the project followed by
// " (group pass)": its pooled samples (Group1, Group2) and its project-level rows are
// told from those of the population pass.
TEST(BatchFilesRun, GroupPassRowsSayTheyAre) {
  zeltest::TempDir dir;
  run_with_switches(dir, "driver/two_groups_two_samples.zep",
                    "TaskNumber=1025\nComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=0\n",
                    "_GENE_DIVERSITY_ _PAIRWISE_DIST_", "POP_LEVEL GROUP_LEVEL\nMEAN_K\n");
  const std::string genes = zeltest::read_file(dir.path() / "gen_div.sum");
  for (const char* row : {"\n\"p.res/p.zep (group pass)\"\t\"Group1\"\t", "\n\"p.res/p.zep (group pass)\"\t\"Group2\"\t",
                          "\n\"p.res/p.zep\"\t\"west\"\t", "\n\"p.res/p.zep\"\t\"east\"\t"})
    EXPECT_NE(genes.find(row), std::string::npos) << row << genes;
  const std::string fst = zeltest::read_file(dir.path() / "FSTdist.sum");
  for (const char* row : {"\n\"p.res/p.zep (group pass)\"\t", "\n\"p.res/p.zep\"\t"})
    EXPECT_NE(fst.find(row), std::string::npos) << row << fst;
}

}  // namespace
