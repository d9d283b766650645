#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace {

// A genotype sample of unknown phase at two loci: `n1` individuals A/B at the first locus
// and C/D at the second, `n2` individuals A/A and C/C.
std::string two_lines(const std::string& n1, const std::string& n2) {
  return "[Profile]\n  Title=\"individual counts\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n"
         "  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"s1\"\n    SampleSize=2\n    SampleData={\n      i1 " +
         n1 + " A C\n            B D\n      i2 " + n2 + " A C\n            A C\n    }\n";
}

struct RunResult {
  std::string result;
  std::string err;
};

RunResult run(const std::string& project, const std::string& settings) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  return {zeltest::read_file(dir.path() / "p.res" / "p.htm"), r.err};
}

// 2147483647 + 1 = 2^31 individuals, past the int range, each locus typed in all of them.
// The Hardy-Weinberg line gives their number as it is, the observed heterozygosity
// (2^31 - 1) / 2^31 (1.00000) and the expected one, 2n / (2n - 1) (1 - ((n + 1)^2 + (n - 1)^2)
// / (2n)^2) with n = 2^31 (0.50000); the exact test, whose table cells are int, is not
// run: P-value and s.d. N.A., 0 steps, a WARNING.
TEST(IndividualCounts, HardyWeinbergTestPastTheIntRangeSaysItsCountAndRefusesTheChain) {
  const RunResult r = run(two_lines("2147483647", "1"),
                          "TaskNumber=32\nXMLOutput=0\nMakeHWExactTest=1\nMarkovChainStepsHW=100\n");
  const std::string line = "    1" "2147483648" "       1.00000" "      0.50000" "       N.A." "     N.A." "           0";
  EXPECT_NE(r.result.find(line + "\n"), std::string::npos) << r.result;
  EXPECT_NE(r.result.find("    2" "2147483648" "       1.00000"), std::string::npos) << r.result;
  EXPECT_EQ(r.result.find("-2147483648"), std::string::npos) << r.result;
  EXPECT_NE(r.err.find("WARNING: Hardy-Weinberg test of locus 1 not done: its 2147483648 typed individuals are more "
                       "than the 2147483646 the exact test's genotype table holds; P-value not computed (N.A.)\n"),
            std::string::npos)
      << r.err;
}

// The linkage test of unknown phase and the Gibbs sampler build one record per individual:
// past 100000 individuals they refuse, saying the true number, where the test said no
// individual was typed at 2^31 and built 2^31 records below it.
TEST(IndividualCounts, RecordPerIndividualTestsRefusePastTheirBound) {
  struct Case {
    const char* n1;
    const char* individuals;
  };
  for (const Case& c : {Case{"2147483647", "2147483648"}, Case{"100000", "100001"}}) {
    SCOPED_TRACE(c.individuals);
    const std::string n = c.individuals;
    const RunResult ld = run(two_lines(c.n1, "1"),
                             "TaskNumber=16\nXMLOutput=0\nMakeExactTestLD=1\nMarkovChainStepsLD=10\nInitialCondEMLD=2\n");
    EXPECT_NE(ld.result.find("Pair(0, 1)\n          " + n +
                             " individuals are typed at both loci, more than the 100000 the test expands: no test "
                             "done (P-value N.A.).\n"),
              std::string::npos)
        << ld.result;
    EXPECT_NE(ld.err.find("WARNING: Linkage disequilibrium test of the pair (0, 1) not done: " + n +
                          " individuals typed at both loci, more than the 100000 the test expands\n"),
              std::string::npos)
        << ld.err;

    const RunResult gibbs = run(two_lines(c.n1, "1"),
                                "TaskNumber=8\nXMLOutput=0\nGibbsInferGamPhase=1\nGibbsNumSamples=10\n"
                                "ComputeAllHaplotypesEM=0\nComputeAllSubHaplotypesEM=0\nComputeAllAllelesEM=0\n");
    const std::string why = "Gametic phase by the Gibbs sampler not estimated: the sample has " + n +
                            " individuals, more than the 100000 the sampler expands";
    EXPECT_NE(gibbs.err.find("WARNING: " + why + "\n"), std::string::npos) << gibbs.err;
    EXPECT_NE(gibbs.result.find(why + " (N.A.)\n"), std::string::npos) << gibbs.result;
  }
}

// The zipper EM explodes the sample into one record per individual: past 100000
// individuals its section says it was not estimated (N.A.), and a WARNING the size.
TEST(IndividualCounts, ZipperEmRefusesPastItsBound) {
  struct Case {
    const char* n1;
    const char* individuals;
  };
  for (const Case& c : {Case{"2147483647", "2147483648"}, Case{"100000", "100001"}}) {
    SCOPED_TRACE(c.individuals);
    const RunResult r = run(two_lines(c.n1, "1"),
                            "TaskNumber=8\nXMLOutput=0\nEMUseZipper=1\nEMWinSize=1\nComputeAllHaplotypesEM=1\n"
                            "ComputeAllSubHaplotypesEM=0\nComputeAllAllelesEM=0\nNumBootstrapReplicatesEM=0\n");
    const std::string why = "Haplotype frequencies by the zipper EM not estimated: the sample has " +
                            std::string(c.individuals) + " individuals, more than the 100000 the zipper expands";
    EXPECT_NE(r.err.find("WARNING: " + why + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.result.find("\n" + why + " (N.A.)\n"), std::string::npos) << r.result;
  }
}

// The modal-phase file states each sample's individuals, however many: 2^31 past the int
// range, where the sum was an int, and 1234567, which a floating-point default format
// wrote 1.23457e+06. The sampler refuses both, so the block holds no individual.
TEST(IndividualCounts, PhaseFileStatesTheSampleSizeWhole) {
  struct Case {
    const char* n1;
    const char* individuals;
  };
  for (const Case& c : {Case{"2147483647", "2147483648"}, Case{"1234566", "1234567"}}) {
    SCOPED_TRACE(c.individuals);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", two_lines(c.n1, "1"));
    zeltest::write_text(dir.path() / "zel_run.zes",
                        "TaskNumber=8\nXMLOutput=0\nGibbsInferGamPhase=1\nGibbsNumSamples=1\nGibbsOutputGamPhase=1\n"
                        "ComputeAllHaplotypesEM=0\nComputeAllSubHaplotypesEM=0\nComputeAllAllelesEM=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string phases = zeltest::read_file(dir.path() / "p.res" / "PhaseDistribution" / "KVD_Best_Phases.zep");
    EXPECT_NE(phases.find("\t\tSampleName=\"s1\"\n\t\tSampleSize=" + std::string(c.individuals) + "\n"),
              std::string::npos)
        << phases;
  }
}

}  // namespace
