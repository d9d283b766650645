#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

struct ProjectRun {
  zeltest::RunResult call;
  std::string line;    // the output file: header and values
  std::string result;  // the result file
};

// Runs the project `project` (its text) with `settings` and the definitions `keys`.
ProjectRun run(const zeltest::TempDir& dir, const std::string& project, const std::string& settings,
        const std::string& keys) {
  zeltest::write_text(dir.path() / "p.zep", project);
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\n" << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << keys;
  ProjectRun r;
  r.call = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  r.line = zeltest::read_file(dir.path() / "out.txt");
  r.result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  return r;
}

std::string fixture(const char* name) { return zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / name); }

void expect_warnings(const ProjectRun& r, const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings)
    EXPECT_NE(r.call.err.find("zelsumstat: \"p.zep\": WARNING: " + w + "\n"), std::string::npos) << w << "\n" << r.call.err;
}

// Genotypes of unknown phase with ComputeConventionalFST=1: the AMOVA and the pairwise
// FSTs keep their columns as N.A. and say why; PiXY, no conventional statistic, is the
// number of loci at which a copy of north and one of south differ, over the 48 such
// pairs: 92 / 48 = 1.91667 (by a script over the copies as written; a sum over loci,
// which the phase does not change).
TEST(StructureNotComputedRun, ConventionalFstOfGenotypesOfUnknownPhase) {
  const std::string settings =
      "TaskNumber=1536\nHaplAMOVA=1\nComputeConventionalFST=1\nComputePairwiseFST=1\nPrintFstVals=1\n"
      "PrintMissIntermatchs=1\nNumPermutationsAMOVA=0\nNumPermutationsFST=0\nDistanceMethodAMOVA=0\n";
  const std::string reason =
      "conventional F-statistics (ComputeConventionalFST=1) count haplotypes, which genotypes of unknown gametic "
      "phase do not give; ComputeConventionalFST=0 gives the F-statistics of the distances between alleles";
  struct Case {
    const char* keys;
    const char* line;
  } const cases[] = {
      {"POP_LEVEL GLOBAL_FSTAT PAIRWISE_FST PAIRWISE_PI\n", "FST\tFST_2_1\tPI_2_1\t\nN.A.\tN.A.\t1.91667\t\n"},
      {"POP_LEVEL GLOBAL_FSTAT\n", "FST\t\nN.A.\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    zeltest::TempDir dir;
    const ProjectRun r = run(dir, fixture("amova/individuals_microsat.zep"), settings, c.keys);
    ASSERT_EQ(r.call.status, 0) << r.call.err;
    EXPECT_EQ(r.line, c.line);
    expect_warnings(r, {"AMOVA: FST is not computed (N.A.): " + reason,
                        "pairwise comparisons: the FST of the sample pairs are not computed (N.A.): " + reason});
    EXPECT_NE(r.result.find("not possible with unknown gametic phase data.\n"), std::string::npos) << r.result;
    EXPECT_EQ(r.result.find("AMOVA ANALYSIS"), std::string::npos);
  }
}

// Two dominant markers, "null" the recessive allele. With RecessiveAllelesEM=0 "null" is
// an ordinary allele and the analyses run as on any data: by an independent AMOVA of
// the gene copies as written (a difference per locus whose alleles differ),
// s1 {AB x6, A-null x2}, s2 {null-B x6, null-null x2}, s3 {AB x2, null-null x4,
// A-null x2}: FST 99/203 = 0.487685; the pairs 2-1 0.688312, 3-1 and 3-2 0.365079.
// With RecessiveAllelesEM=1 nothing of it is implemented: N.A., said on standard error.
TEST(StructureNotComputedRun, DominantMarkers) {
  const std::string settings =
      "TaskNumber=9728\nHaplAMOVA=1\nIncludeIndividualLevel=0\nComputePairwiseFST=1\nPrintFstVals=1\n"
      "NumPermutationsAMOVA=0\nNumPermutationsFST=0\nComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\n"
      "NumPermutPopDiff=1000\nNumDememoPopDiff=100\nRecessiveAllelesEM=";
  const char* const keys = "POP_LEVEL GLOBAL_FSTAT PAIRWISE_FST\n";
  const char* const head = "FST\tFST_2_1\tFST_3_1\tFST_3_2\t\n";
  {
    zeltest::TempDir dir;
    const ProjectRun r = run(dir, fixture("amova/dominant_markers.zep"), settings + "0\n", keys);
    ASSERT_EQ(r.call.status, 0) << r.call.err;
    EXPECT_EQ(r.line, std::string(head) + "0.487685\t0.688312\t0.365079\t0.365079\t\n");
    EXPECT_NE(r.result.find("== Exact Test of Sample Differentiation Based on Genotype Frequencies"),
              std::string::npos);
    EXPECT_EQ(r.result.find("not implemented yet with recessive data"), std::string::npos);
  }
  {
    zeltest::TempDir dir;
    const ProjectRun r = run(dir, fixture("amova/dominant_markers.zep"), settings + "1\n", keys);
    ASSERT_EQ(r.call.status, 0) << r.call.err;
    EXPECT_EQ(r.line, std::string(head) + "N.A.\tN.A.\tN.A.\tN.A.\t\n");
    const std::string reason =
        "not implemented for genotypes with recessive alleles (RecessiveAllelesEM=1; at 0 the recessive allele is "
        "read as an ordinary allele)";
    expect_warnings(r, {"AMOVA: FST is not computed (N.A.): " + reason,
                        "pairwise comparisons: the FST of the sample pairs are not computed (N.A.): " + reason,
                        "the exact test of differentiation is " + reason});
    EXPECT_EQ(r.result.find("Exact Test of Sample Differentiation"), std::string::npos);
  }
}

// Known phase with recessive data cannot run the structure tasks: the call fails and
// standard error gives the reason the log gives.
TEST(StructureNotComputedRun, KnownPhaseWithRecessiveDataSaysWhyItFails) {
  zeltest::TempDir dir;
  std::string project = fixture("amova/dominant_markers.zep");
  project.replace(project.find("GameticPhase=0"), 14, "GameticPhase=1");
  const ProjectRun r = run(dir, project, "TaskNumber=512\nHaplAMOVA=1\n", "POP_LEVEL GLOBAL_FSTAT\n");
  EXPECT_EQ(r.call.status, 1);
  EXPECT_NE(r.call.err.find("\"p.zep\": incompatibility between known gametic phase and recessive data: with "
                            "RecessiveData=1 the AMOVA, the pairwise comparisons and the exact test of "
                            "differentiation (TaskNumber bits 512, 1024, 8192) need genotypes of unknown phase "
                            "(GameticPhase=0)"),
            std::string::npos)
      << r.call.err;
}

// A [[DistanceMatrix]] whose labels do not fit the haplotype list (h9 for h3): the AMOVA
// and the pairwise comparisons that were asked for keep their columns as N.A. and say why.
TEST(StructureNotComputedRun, DistanceMatrixThatDoesNotFitTheHaplotypes) {
  std::string project = fixture("input/full_dna.zep");
  project.replace(project.find("h1 h2 h3"), 8, "h1 h2 h9");
  project.erase(project.find("[Mantel]"));
  zeltest::TempDir dir;
  const ProjectRun r =
      run(dir, project,
          "TaskNumber=1536\nHaplAMOVA=1\nComputeDistanceMatrixAMOVA=0\nComputePairwiseFST=1\nPrintFstVals=1\n"
          "PrintMissIntermatchs=1\nComputeDeltaMuSqr=1\nNumPermutationsFST=0\nNumPermutationsAMOVA=0\n",
          "POP_LEVEL GLOBAL_FSTAT PAIRWISE_FST PAIRWISE_PI PAIRWISE_DMUSQR\n");
  ASSERT_EQ(r.call.status, 0) << r.call.err;
  EXPECT_EQ(r.line, "FST\tFST_2_1\tPI_2_1\tDMUSQ_2_1\t\nN.A.\tN.A.\tN.A.\tN.A.\t\n");
  const std::string reason = "the distance matrix of the project does not fit its haplotype list";
  expect_warnings(r, {"AMOVA: FST is not computed (N.A.): " + reason,
                      "pairwise comparisons: the FST, PiXY, delta mu-square of the sample pairs are not computed "
                      "(N.A.): " + reason});
}

// Three groups of one sample each: no degree of freedom among samples within groups. The
// AMOVA of groups keeps FST, FCT and FSC as N.A. and says the true reason. The group pass
// pools each group into one sample (here each sample alone) in one group: its AMOVA runs,
// with the FST of the three samples in one group, 0.326829 (by an independent AMOVA of
// the haplotypes, a difference per locus: SSD among 1463/255, within 161/15, n0 96/17),
// and the population pass, a design that gives FST, writes it N.A.
TEST(StructureNotComputedRun, EveryGroupHoldsOneSample) {
  const std::string structure =
      "  [[Structure]]\n    StructureName=\"three groups\"\n    NbGroups=3\n    Group={ \"meadow\" }\n"
      "    Group={ \"forest\" }\n    Group={ \"marsh\" }\n";
  const std::string settings = "TaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n";
  struct Case {
    const char* keys;
    const char* line;
  } const cases[] = {
      {"POP_LEVEL GLOBAL_FSTAT\n", "FST\tFCT\tFSC\t\nN.A.\tN.A.\tN.A.\t\n"},
      {"POP_LEVEL GROUP_LEVEL GLOBAL_FSTAT\n", "gr_FST\tFST\tFCT\tFSC\t\n0.326829\tN.A.\tN.A.\tN.A.\t\n"},
  };
  std::string project = zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR).parent_path().parent_path() / "examples" /
                                           "standard" / "standard.zep");
  project = project.substr(0, project.find("  [[Structure]]")) + structure;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    zeltest::TempDir dir;
    const ProjectRun r = run(dir, project, settings, c.keys);
    ASSERT_EQ(r.call.status, 0) << r.call.err;
    EXPECT_EQ(r.line, c.line);
    expect_warnings(r, {"AMOVA: FST, FSC, FCT are not computed (N.A.): every group holds one sample: no degree of "
                        "freedom among samples within groups"});
    EXPECT_NE(r.result.find("  An AMOVA analysis was selected, but every group of the genetic structure holds one\n"
                            "  sample: no degree of freedom among samples within groups, AMOVA task is skipped.\n"),
              std::string::npos)
        << r.result;
    EXPECT_EQ(r.result.find("no Genetic structure"), std::string::npos);
  }
}

}  // namespace
