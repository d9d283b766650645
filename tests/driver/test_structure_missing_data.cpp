#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

struct UngroupedCase {
  const char* project;
  const char* ssdefs;
  const char* line;  // expected values line
};

// A sample outside the structure, untyped at one locus (site), does not remove that
// locus from the AMOVA of the samples of the structure, which typed it completely, and
// is not named in the missing-data warning: the AMOVA alone leaves it out.
// Values from an independent AMOVA (textbook formulas, distances counting the loci at
// which two typed copies differ), over all loci:
// - ungrouped_untyped_locus (STANDARD) and ungrouped_untyped_site (DNA, the same
//   copies): group {c, a}, a = AAA x2 ABA x2, c = BBA x2 BBB x2: SSD among 3, within 2,
//   Va 2/3, Vb 1/3, FST 2/3 (the first and third loci alone: 7/9);
// - ungrouped_untyped_three_groups: groups {S1, S2}, {S3, S5}, {S6} of 3 copies each,
//   S4 ungrouped and untyped at locus 2: Va 0.0763889, Vb 0.238889, Vc 0.533333, FST
//   0.371522, FCT 0.0900164, FSC 0.309353 (without locus 2: 0.414634, 0.121951,
//   0.333333); the group pass, three pooled groups: FST 0.235254.
TEST(StructureMissingData, ASampleInNoGroupDecidesNoLocusOfTheAmova) {
  const UngroupedCase cases[] = {
      {"ungrouped_untyped_locus.zep", "POP_LEVEL\nGLOBAL_FSTAT\n", "0.666667\t\n"},
      {"ungrouped_untyped_site.zep", "POP_LEVEL\nGLOBAL_FSTAT\n", "0.666667\t\n"},
      {"ungrouped_untyped_three_groups.zep", "GROUP_LEVEL\nPOP_LEVEL\nGLOBAL_FSTAT\n",
       "0.235254\t0.371522\t0.0900164\t0.309353\t\n"},
  };
  for (const UngroupedCase& c : cases) {
    SCOPED_TRACE(c.project);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / c.project, dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << c.ssdefs;
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), c.line);
    EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "MissDataPerLocus.txt"),
              "Locus#\tFreq. missing data\n1\t0\n2\t0\n3\t0\n");
  }
}

// The samples of the structure decide the level, but the pairwise FSTs take every
// sample: the ungrouped sample "b", untyped at the kept locus 2, is named, with the
// fraction over the samples of the structure.
TEST(StructureMissingData, AnUngroupedSampleLackingAKeptLocusIsSaid) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "ungrouped_untyped_locus.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputePairwiseFST=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("WARNING: AllowedLevelOfMissingData=0.05, judged over the samples of the structure, keeps "
                       "loci at which a sample lacks a larger fraction of its gene copies: locus 2 (0 missing over "
                       "the samples of the structure) in sample \"b\" (1)."),
            std::string::npos)
      << r.err;
}

// The loci the distances leave out are named once on standard error and in the log, with their
// fractions of missing gene copies: of 8 copies, locus 2 lacks 1 (0.125) and locus 4
// lacks 2 (0.25), both above 0.05; loci 1 and 3 are whole and kept. The AMOVA and the
// pairwise FSTs judge alike and say it once.
TEST(StructureMissingData, LociLeftOutAreNamedOnce) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  NbSamples=2\n  DataType=MICROSAT\n  GenotypicData=0\n"
                      "  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                      "    SampleName=\"a\"\n    SampleData={\n      a1 1 100 200 300 400\n      a2 1 102 ? 300 ?\n"
                      "      a3 1 100 202 302 400\n      a4 1 102 200 300 402\n    }\n"
                      "    SampleName=\"b\"\n    SampleData={\n      b1 1 104 204 304 ?\n      b2 1 104 204 304 404\n"
                      "      b3 1 106 206 306 404\n      b4 1 104 204 304 406\n    }\n"
                      "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={ \"a\" \"b\" }\n");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n"
                                               "ComputePairwiseFST=1\nAllowedLevelOfMissingData=0.05\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "zelsumstat: \"p.zep\": WARNING: AllowedLevelOfMissingData=0.05 leaves 2 loci out of the distances, a "
            "larger fraction of their gene copies missing: locus 2 (0.125), locus 4 (0.25)\n");
  // The log, which holds every warning of the call, holds it once too.
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  const std::string line = "WARNING: AllowedLevelOfMissingData=0.05 leaves 2 loci out of the distances";
  const auto at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

// A project of two groups run at both levels makes two passes (the groups' pooled
// samples, then the samples) that each judge the loci alike: the warning is said once
// on standard error and once in the log. Of 28 gene copies, locus 3 lacks 4 (a1, a3,
// a4, b3: 0.142857); loci 2 and 4 lack 1 each (0.0357143), below 0.05.
TEST(StructureMissingData, LociLeftOutAreNamedOnceOverBothPasses) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "amova" / "microsat_missing_groups.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n"
                                               "ComputePairwiseFST=1\nAllowedLevelOfMissingData=0.05\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "GROUP_LEVEL\nPOP_LEVEL\nGLOBAL_FSTAT\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string line =
      "WARNING: AllowedLevelOfMissingData=0.05 leaves 1 locus out of the distances, a larger fraction of its gene "
      "copies missing: locus 3 (0.142857)\n";
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  for (const std::string* text : {&r.err, &log}) {
    const auto at = text->find(line);
    EXPECT_NE(at, std::string::npos) << *text;
    EXPECT_EQ(text->find(line, at + 1), std::string::npos) << *text;
  }
}

}  // namespace
