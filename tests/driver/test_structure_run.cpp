#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A run with pairwise FST on three DNA haplotypes, the first of which (2 of the 5 gene
// copies) misses site 3: the structure section opens with the loci the distances used.
TEST(StructureRun, PairwiseFstRunReportsTheUsableLociAndWritesTheMissingDataFile) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "three_haplotypes.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nAllowedLevelOfMissingData=0.3\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  ASSERT_EQ(r.status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("Successful run of"), std::string::npos) << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string rule(79, '=');
  const std::string expected = rule + "\n== GENETIC STRUCTURE ANALYSIS\n" + rule + "\n\n" +
                               "\nNumber of usable loci for distance computation : 3"
                               "\nAllowed level of missing data                  : 0.3"
                               "\n\nList of usable loci :\n---------------------\n"
                               "   1     2     4  "
                               "\n\nList of loci with too much missing data :\n" +
                               std::string(41, '-') + "\n\n   3  \n\n";
  EXPECT_NE(result.find(expected), std::string::npos) << result;
  const std::string menu = zeltest::read_file(dir.path() / "p.res" / "p.js");
  EXPECT_NE(menu.find("Genetic structure (samp=pop)"), std::string::npos) << menu;

  EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "MissDataPerLocus.txt"),
            "Locus#\tFreq. missing data\n1\t0\n2\t0\n3\t0.4\n4\t0\n");
}

// An AMOVA run: the AMOVA section, with its link in the tree menu, follows the loci the
// distances used.
TEST(StructureRun, AmovaSectionFollowsTheDistanceReport) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "three_haplotypes.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\nAllowedLevelOfMissingData=0.3\nNumPermutationsAMOVA=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("\t\tComputing F statistics ...\n\t\tdone ! ("), std::string::npos) << log;
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const auto banner = result.find("== GENETIC STRUCTURE ANALYSIS\n");
  const auto report = result.find("\n   3  \n\n");
  const auto anchor = result.find("_pop_amova\"></A>");
  const auto head = result.find("\n  AMOVA ANALYSIS\n");
  ASSERT_NE(banner, std::string::npos) << result;
  ASSERT_NE(head, std::string::npos) << result;
  EXPECT_LT(banner, report);
  EXPECT_LT(report, anchor);
  EXPECT_LT(anchor, head);
  EXPECT_NE(result.find("Distance method: Pairwise difference\n", head), std::string::npos) << result;
  const std::string menu = zeltest::read_file(dir.path() / "p.res" / "p.js");
  EXPECT_NE(menu.find("\"AMOVA\", \"p.htm#"), std::string::npos) << menu;
  EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "MissDataPerLocus.txt"),
            "Locus#\tFreq. missing data\n1\t0\n2\t0\n3\t0.4\n4\t0\n");
}

// Both levels with linkage disequilibrium: the group pass has one pooled sample, the
// population pass two, and each pass's part of the line holds its own samples' values
// only. Worked out by hand from the counts of sites 1 and 4 (D' and r2 weighted by the
// allele frequencies over the cells of each table): pooled AT 2, TA 1, TT 3, AA 2 give
// |D'| = 1/3 in every cell and r2 = 1/15; pop1 (AT 2, TA 1, TT 1) gives D' 1 and
// r2 1/3; pop2 (AA 2, TT 2) gives D' 1 and r2 1.
TEST(StructureRun, EachPassHasItsOwnLinkageValues) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "ld_two_passes.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=16\nComputeDvalues=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "GROUP_LEVEL\nPOP_LEVEL\nMEAN_ALL_DPRIME\nMEAN_ALL_R2\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "gr_mean_D'_1\tgr_mean_R2_1\tmean_D'_1\tmean_D'_2\tmean_R2_1\tmean_R2_2\t\n"
            "0.333333\t0.0666667\t1\t1\t0.333333\t1\t\n");
}

// A microsatellite allele that no distance can read: the AMOVA and the pairwise
// comparisons asked for keep their columns, N.A., and standard error says why; the
// columns after them stay under their names.
TEST(StructureRun, StructureThatCouldNotBeComputedKeepsItsColumns) {
  zeltest::TempDir dir;
  std::ofstream(dir.path() / "p.zep") << "[Profile]\n Title=\"m\"\n NbSamples=2\n DataType=MICROSAT\n"
                                         " GenotypicData=1\n GameticPhase=0\n LocusSeparator=WHITESPACE\n"
                                         " MissingData='?'\n[Data]\n [[Samples]]\n"
                                         "  SampleName=\"a\"\n  SampleSize=2\n  SampleData={\n"
                                         "   a1 1 130 150\n        132 13S\n   a2 1 130 152\n        130 150\n  }\n"
                                         "  SampleName=\"b\"\n  SampleSize=2\n  SampleData={\n"
                                         "   b1 1 134 150\n        134 150\n   b2 1 136 154\n        134 152\n  }\n"
                                         " [[Structure]]\n  StructureName=\"s\"\n  NbGroups=1\n"
                                         "  Group={\n   \"a\"\n   \"b\"\n  }\n";
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1537\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n"
                                               "ComputePairwiseFST=1\nPrintFstVals=1\nPrintMissIntermatchs=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\nPAIRWISE_FST\nPAIRWISE_PI\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\tFST_2_1\tPI_2_1\t\nN.A.\tN.A.\tN.A.\t\n");
  for (const char* warning :
       {"zelsumstat: WARNING: AMOVA: FST is not computed (N.A.): the distances between the haplotypes could not "
        "be computed (the log says why)\n",
        "zelsumstat: WARNING: pairwise comparisons: the FST, PiXY of the sample pairs are not computed (N.A.): the "
        "distances between the haplotypes could not be computed (the log says why)\n"})
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
}

}  // namespace
