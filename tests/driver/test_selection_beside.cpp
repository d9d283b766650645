#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Every batch file switch but the scan's own.
const char* const kEverySwitch =
    "switches\n_GENE_DIVERSITY_ 1\n_NUCLEOTIDE_COMPOSITION_ 1\n_MOLECULAR_DIVERSITY_ 1\n_MISMATCH_ 1\n_THETA_ 1\n"
    "_LINKAGE_DISEQUILIBRIUM_ 1\n_HARDY_WEINBERG_ 1\n_TAJIMA_ 1\n_FU_FS_ 1\n_EWENS_WATTERSON_ 1\n_CHAKRABORTY_ 1\n"
    "_PAIRWISE_DIST_ 1\n_AMOVA_RES_ 1\n_ALLELE_FREQS_ 1\n";

// The summary line and every batch file a call leaves in its working directory.
std::map<std::string, std::string> line_and_batch_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "out.txt" || name == "only_mismatch_sp.txt" || entry.path().extension() == ".sum")
      files[name] = zeltest::read_file(entry.path());
  }
  return files;
}

// The detection of loci under selection beside each pairwise family, with every batch
// switch on, in the group pass and the population pass: the summary line and the batch
// files are those of the same call without it, but for the scan's own row.
TEST(SelectionBeside, TheLineAndBatchFilesAreThoseOfTheCallWithoutTheScan) {
  struct Family {
    const char* keyword;
    const char* settings;
  };
  const Family families[] = {
      {"PAIRWISE_FST", "ComputePairwiseFST=1\nPrintFstVals=1\n"},
      {"PAIRWISE_PI", "PrintMissIntermatchs=1\n"},
      {"PAIRWISE_DMUSQR", "ComputeDeltaMuSqr=1\n"},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.keyword);
    std::map<std::string, std::string> without_scan;
    for (const int scan : {0, 1}) {
      zeltest::TempDir dir;
      fs::create_directories(dir.path() / "proj");
      fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "selection_outlier.zep",
                    dir.path() / "proj" / "p.zep");
      std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL GROUP_LEVEL GLOBAL_FSTAT MEAN_H " << family.keyword << "\n";
      std::ofstream(dir.path() / "glbstreams.txt") << kEverySwitch << "_DETECT_SELECTION_ " << scan << "\n";
      std::ofstream(dir.path() / "zel_run.zes")
          << "TaskNumber=1569\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nNumPermutationsFST=0\n"
          << "ComputeDistanceMatrixAMOVA=1\nNumberOfSimsForFDist2=50\nDetectSelectedLoci=" << scan << "\n"
          << family.settings;
      const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"proj/p.zep", "out.txt", "0", "1"});
      ASSERT_EQ(r.status, 0) << r.err;
      std::map<std::string, std::string> files = line_and_batch_files(dir.path());
      if (scan == 0) {
        ASSERT_EQ(files.count("selectionDetection.sum"), 0u);
        without_scan = files;
        continue;
      }
      EXPECT_EQ(files.erase("selectionDetection.sum"), 1u);
      EXPECT_EQ(files, without_scan);
    }
  }
}

// Population-specific FIS of individuals, and the distances of every simulated locus:
// the scan's AMOVAs compute them on a result text of their own that is thrown away, and
// put no link to them in the project's result menu, whose links each lead to an anchor
// of the result file, once.
TEST(SelectionBeside, TheResultMenuLinksNoTableOfTheScan) {
  struct Case {
    const char* project;
    const char* settings;
  };
  const Case cases[] = {
      {"selection_missing_copy.zep", "LocByLocAMOVA=0\nIncludeIndividualLevel=1\nPopSpecificFIS=1\n"},
      {"selection_crossed_groups.zep", "PrintDistanceMatrix=1\nPrintMinSpannNetworkGlob=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    zeltest::TempDir dir;
    fs::create_directories(dir.path() / "proj");
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / c.project, dir.path() / "proj" / "p.zep");
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
    std::ofstream(dir.path() / "zel_run.zes")
        << "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputeDistanceMatrixAMOVA=1\n"
        << "NumberOfSimsForFDist2=50\nDetectSelectedLoci=1\n" << c.settings;
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"proj/p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string menu = zeltest::read_file(dir.path() / "proj" / "p.res" / "p.js");
    const std::string result = zeltest::read_file(dir.path() / "proj" / "p.res" / "p.htm");
    ASSERT_NE(result.find("DETECTION OF LOCI UNDER SELECTION"), std::string::npos);
    EXPECT_EQ(menu.find("per locus"), std::string::npos) << menu;
    EXPECT_EQ(result.find("LBL_POP_AMOVA_FIS"), std::string::npos);
    std::istringstream lines(menu);
    std::set<std::string> links;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("gLnk(") == std::string::npos) continue;
      EXPECT_TRUE(links.insert(line).second) << line;
    }
    EXPECT_FALSE(links.empty());
  }
}

}  // namespace
