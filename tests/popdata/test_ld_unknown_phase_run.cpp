#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

// The two-site sample of unknown phase of the EM tests: its pair has ln L -18.4957137
// under the EM frequencies (0.4, 0.2, 0.2, 0.2) and -18.6027005 under linkage
// equilibrium (both sites at 0.6 / 0.4), chi-square 0.2139737 with P 0.6436705 for one
// degree of freedom. The permutation P depends on the run's seed; 100 permutations are
// 10 batches of 11.
TEST(LdUnknownPhaseRun, SectionAndHistogramFile) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "em_two_sites.zep", dir.path() / "p.zep");
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=16\nXMLOutput=0\nMakeExactTestLD=1\nMarkovChainStepsLD=100\n"
        "InitialCondEMLD=3\nEpsilonValue=1e-12\nMaximumNumOfIterationsEM=10000\nPrintFlagHistogramLD=1\n"
        "SignificanceLevelLD=0.05\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string head =
      "\n\nTest of linkage disequilibrium for all pairs of loci:\n-----------------------------------------------------\n\n"
      "\nPermutation test using the EM algorithm\nNumber of permutations               : 100\n"
      "Number of initial conditions for EM  : 3\n\n"
      "Pair(0, 1)\n          LnLHood LD :  -18.49571          LnLHood LE :  -18.60270\n          Exact P= ";
  const std::size_t at = result.find(head);
  ASSERT_NE(at, std::string::npos) << result;
  EXPECT_NE(result.find(" (110 permutations done)     Chi-square test value= 0.21397 (P =  0.64367,  1 d.f.)\n"
                        "\n\nHistogram of the number of linked loci per locus\n",
                        at),
            std::string::npos);
  EXPECT_NE(result.find("Table of significant linkage disequilibrium (significance level=0.0500):\n", at),
            std::string::npos);
  EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "ld_dis.xl"),
            "Histogram for population : s1\n\nLoci \t  Number of linked loci\t Polymorphic Locus\n0\t0\t1\n1\t0\t1\n\n\n");
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt")
                .find("\tTesting linkage disequilibrium (phenotypic data)...\n\tdone !\n"),
            std::string::npos);
}

// Two dominant loci (A or null, B or null) of recessive data: both likelihoods are of
// the recessive model. With c individuals showing A and B, A only, B only, neither, the
// four haplotypes reproduce the phenotype shares: ln L(LD) = sum c ln(c / n); at
// linkage equilibrium each locus on its own reproduces its two phenotypes: with a
// showing A and b showing B, ln L(LE) = a ln(a / n) + (n - a) ln((n - a) / n) + the same
// for b. 4/2/2/2: -13.32179 and -13.46023, chi-square 0.27689, P = erfc(sqrt(G / 2)) =
// 0.59875 for 1 d.f.; 6/1/1/2: -10.88900 and -12.21729, 2.65657, P 0.10312.
TEST(LdUnknownPhaseRun, RecessiveDataCompareTwoLikelihoodsOfOneModel) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "em_dominant.zep", dir.path() / "p.zep");
  write(dir.path() / "zel_run.zes",
        "TaskNumber=16\nXMLOutput=0\nMakeExactTestLD=1\nMarkovChainStepsLD=10\nInitialCondEMLD=10\n"
        "EpsilonValue=1e-12\nMaximumNumOfIterationsEM=10000\nRecessiveAllelesEM=1\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  std::size_t at = 0;
  for (const auto& [likelihoods, chi_square] :
       {std::pair<const char*, const char*>{"LnLHood LD :  -13.32179          LnLHood LE :  -13.46023\n",
                                            "Chi-square test value= 0.27689 (P =  0.59875,  1 d.f.)\n"},
        {"LnLHood LD :  -10.88900          LnLHood LE :  -12.21729\n",
         "Chi-square test value= 2.65657 (P =  0.10312,  1 d.f.)\n"}}) {
    at = result.find(likelihoods, at);
    ASSERT_NE(at, std::string::npos) << likelihoods << result;
    EXPECT_NE(result.find(chi_square, at), std::string::npos) << chi_square;
  }
}

// A settings file without MarkovChainStepsLD: the project's genotypes of unknown phase
// take the permutation test's default of 1000, in the settings section and in the test.
TEST(LdUnknownPhaseRun, MissingChainStepsTakeTheDefaultOfTheProject) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "em_two_sites.zep", dir.path() / "p.zep");
  write(dir.path() / "zel_run.zes", "TaskNumber=16\nXMLOutput=0\nMakeExactTestLD=1\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("        No. of permutations          = 1000\n"), std::string::npos) << result;
  EXPECT_NE(result.find("\nNumber of permutations               : 1000\n"), std::string::npos) << result;
}

// The second locus of the sample is typed in no individual: its linkage pairs and its
// Hardy-Weinberg row say so, and hw.sum gives N.A. for its values. The pairs count the
// loci from 0, the Hardy-Weinberg table from 1: the pairs name it both ways.
TEST(LdUnknownPhaseRun, LocusTypedInNoIndividual) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "popdata" / "untyped_locus.zep", dir.path() / "p.zep");
  write(dir.path() / "zel_run.zes",
        "TaskNumber=48\nXMLOutput=0\nMakeExactTestLD=1\nMarkovChainStepsLD=10\nMakeHWExactTest=1\n"
        "MarkovChainStepsHW=100\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  write(dir.path() / "glbstreams.txt", "switches\n_HARDY_WEINBERG_\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* pair : {"Pair(0, 1)\n", "Pair(1, 2)\n"})
    EXPECT_NE(result.find(pair + std::string(10, ' ') +
                          "Locus 1 (locus 2 of the per-locus tables) is not typed in any individual: no test done.\n"),
              std::string::npos)
        << pair << result;
  EXPECT_NE(result.find("\n    2   This locus is not typed in any individual: no test done.\n"), std::string::npos)
      << result;
  EXPECT_EQ(result.find("-1.00000"), std::string::npos) << result;
  const std::string rows = zeltest::read_file(dir.path() / "hw.sum");
  EXPECT_NE(rows.find("\"p.res/p.zep\"\t\"s1\"\n1\t0.500000\t0.571429\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\n2\tN.A.\tN.A.\tN.A.\tN.A.\n3\t0.500000\t0.571429\t"), std::string::npos) << rows;
}

namespace {

// The test at the haplotype level needs the phase: asked of genotypes of unknown phase
// (TypeOfTestHW 1 or 2), they are tested locus by locus only, which standard error says
// once; at the locus level (0) nothing is said.
TEST(HardyWeinbergUnknownPhaseRun, TheHaplotypeLevelAskedForIsSaidToBeLeftOut) {
  for (const int type : {0, 1, 2}) {
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "em_two_sites.zep", dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=32\nXMLOutput=0\nMakeHWExactTest=1\n"
                                                 "MarkovChainStepsHW=1000\nTypeOfTestHW="
                                              << type << "\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nMEAN_K\n";
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string warning = "zelsumstat: \"p.zep\": WARNING: Hardy-Weinberg test: TypeOfTestHW=" + std::to_string(type) +
                                " asks for the test at the haplotype level, which needs the gametic phase: genotypes "
                                "of unknown phase are tested locus by locus only\n";
    EXPECT_EQ(r.err.find(warning) != std::string::npos, type != 0) << type << "\n" << r.err;
    // The locus test ran.
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("Markov chain"), std::string::npos) << type;
  }
}

}  // namespace
