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

// Genotypes of unknown phase at two microsatellite loci: sample a of 2 individuals, one
// untyped at locus 2 (2 of its 4 gene copies, 0.5), samples b and c of 10 individuals
// typed everywhere. Over all 44 copies locus 2 lacks 2 (0.0454545): the default level
// 0.05 keeps it, and a run says so on standard error and in the log; at 0.04 the locus
// is left out and nothing is said. Conventional F-statistics read no locus: nothing.
TEST(StructureRun, ASampleLackingMoreCopiesThanTheLevelAtAKeptLocusIsSaid) {
  std::string project =
      "[Profile]\n  Title=\"missing\"\n  NbSamples=3\n  GenotypicData=1\n  GameticPhase=0\n"
      "  DataType=MICROSAT\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"a\"\n    SampleSize=2\n    SampleData={\na1 1 100 200\n 102 202\na2 1 104 ?\n 100 ?\n    }\n";
  for (const char* name : {"b", "c"}) {
    project += std::string("    SampleName=\"") + name + "\"\n    SampleSize=10\n    SampleData={\n";
    for (int i = 0; i < 10; ++i)
      project += name + std::to_string(i) + (i % 2 ? " 1 100 200\n 102 202\n" : " 1 104 204\n 106 206\n");
    project += "    }\n";
  }
  project += "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"a\"\n      \"b\"\n      \"c\"\n    }\n";
  const std::string warning =
      "WARNING: AllowedLevelOfMissingData=0.05, judged over all samples, keeps loci at which a sample lacks a larger "
      "fraction of its gene copies: locus 2 (0.0454545 missing over all samples) in sample \"a\" (0.5). A missing "
      "gene copy counts no difference in the distances, so such a sample looks like every other sample at that locus "
      "and its FSTs fall toward 0. To leave a locus out, set AllowedLevelOfMissingData below its fraction over all "
      "samples; LocByLocAMOVA=1 gives global indices in which each locus leaves out its missing gene copies\n";
  const struct {
    const char* settings;
    bool said;
  } cases[] = {{"", true}, {"AllowedLevelOfMissingData=0.04\n", false}, {"ComputeConventionalFST=1\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    zeltest::TempDir dir;
    std::ofstream(dir.path() / "p.zep") << project;
    std::ofstream(dir.path() / "zel_run.zes")
        << "XMLOutput=0\nTaskNumber=1536\nHaplAMOVA=1\nComputePairwiseFST=1\nNumPermutationsFST=0\n"
           "NumPermutationsAMOVA=0\n"
        << c.settings;
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_EQ(r.err.find(warning) != std::string::npos, c.said) << r.err;
    EXPECT_EQ(log.find(warning) != std::string::npos, c.said) << log;
  }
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

}  // namespace

namespace {

// NbGroups smaller than the groups written: the groups it counts are read and the rest
// are not, which standard error says, naming the first group left out and its line.
TEST(StructureRun, GroupsBeyondNbGroupsAreSaid) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"t\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
                      "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                      "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n"
                      "      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
                      "    SampleName=\"pop2\"\n    SampleSize=2\n    SampleData={\n      h3 2 TCGAACGT\n    }\n"
                      "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n"
                      "    Group={\n      \"pop1\"\n    }\n    Group={\n      \"pop2\"\n    }\n");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nMEAN_K\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string warning =
      "WARNING: [[Structure]]: NbGroups=1, but group #2 begins on line 27: it and any group after it are not read\n";
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": " + warning), std::string::npos) << r.err;
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find(warning), std::string::npos);
}

}  // namespace
