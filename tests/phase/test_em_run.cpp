#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string run_em(const zeltest::TempDir& dir, const std::string& extra_settings,
                   const char* project = "em_two_sites.zep") {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / project, dir.path() / "p.zep");
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=8\nXMLOutput=0\nComputeAllHaplotypesEM=1\nInitialConditionsEM=5\n"
        "MaximumNumOfIterationsEM=10000\nEpsilonValue=1e-12\n" +
            extra_settings);
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  return zeltest::read_file(dir.path() / "p.res" / "p.htm");
}

}  // namespace

// Two sites of ten individuals of unknown phase: seven of one phase (AC/AC, 2 AC/AT,
// 2 AC/GC, AT/GT, GC/GT: 6 AC, 3 AT, 3 GC, 2 GT copies) and three AC/GT or AT/GC.
// At (AC, AT, GC, GT) = (0.4, 0.2, 0.2, 0.2) a double heterozygote is AC/GT with
// probability 0.08 / 0.12 = 2/3, which gives back p(AC) = (6 + 2) / 20, p(AT) = (3 + 1) / 20,
// p(GC) = (3 + 1) / 20, p(GT) = (2 + 2) / 20: the maximum, with
// ln L = 5 ln 0.16 + 2 ln 0.08 + 3 ln 0.24 = -18.49571367.
TEST(EmRun, OnePassSectionWithTheHandSolvedFrequencies) {
  zeltest::TempDir dir;
  const std::string result = run_em(dir, "");
  const std::string head =
      "\n-------------------------------------\n"
      "Conventional EM algorithm  (one pass)\n"
      "-------------------------------------\n"
      "No. of gene copies in sample                : 20\n"
      "No. of random initial conditions for EM     : 5\n"
      "No. of different maximum likelihoods found  : 1\n"
      "Epsilon value for stopping iterations       : 1.000000e-12\n"
      "LogLHood  : -18.49571367\n\n"
      "\n"
      "Standard deviations not computed \n";
  EXPECT_NE(result.find(head), std::string::npos) << result;
  for (const char* row : {"    1     UNKNOWN  0.400000    0.000000\tA C \n", "    2     UNKNOWN  0.200000    0.000000\tA T \n",
                          "    3     UNKNOWN  0.200000    0.000000\tG C \n", "    4     UNKNOWN  0.200000    0.000000\tG T \n",
                          "Maximum-likelihood frequencies of genotypes"})
    EXPECT_NE(result.find(row), std::string::npos) << row;
  // The double heterozygotes: AC/GT 2 * 0.4 * 0.2 = 0.16 and AT/GC 2 * 0.2 * 0.2 = 0.08,
  // 0.24 in all, listed by decreasing frequency with their shares and haplotype numbers.
  const std::string phenotype6 =
      "\n================\nPhenotype #    6\n================\n"
      "Name\t  Abs. Freq.\t Exp. Freq.\n"
      "  i6\t      3\t          0.240000\n\n"
      "List of genotypes (    2)\n-------------------------\n"
      "Gen. #\t  Rel. Freq.\t  Exp. Freq.\t   Hapl. IDs\tHaplotypes\n"
      "    1\t    0.666667\t    0.160000\t           1\tA C \n"
      "     \t            \t            \t           4\tG T \n"
      "    2\t    0.333333\t    0.080000\t           2\tA T \n"
      "     \t            \t            \t           3\tG C \n";
  EXPECT_NE(result.find(phenotype6), std::string::npos) << result;
}

// Two dominant loci (A or null, B or null), ten individuals showing A and B, A only, B
// only or neither. "A and B" is also A null / null B. The estimate reproduces the
// phenotype frequencies: f(00)^2 = P(neither), (f(A0) + f(00))^2 = P(neither) + P(A only),
// so with 4/2/2/2 f(00) = sqrt(0.2) = 0.447214, f(A0) = f(0B) = sqrt(0.4) - sqrt(0.2) =
// 0.185242, f(AB) = 0.182303 and ln L = 4 ln 0.4 + 6 ln 0.2 = -13.32179040; with 6/1/1/2
// f(A0) = f(0B) = sqrt(0.3) - sqrt(0.2) = 0.100509, f(AB) = 0.351768 and
// ln L = 6 ln 0.6 + 2 ln 0.1 + 2 ln 0.2 = -10.88899975.
TEST(EmRun, RecessiveAllelesBehindEveryDominantPhenotype) {
  zeltest::TempDir dir;
  const std::string result = run_em(dir, "RecessiveAllelesEM=1\nInitialConditionsEM=10\n", "em_dominant.zep");
  const struct {
    const char* log_likelihood;
    const char* rows[4];
  } samples[] = {
      {"LogLHood  : -13.32179040\n",
       {"UNKNOWN  0.182303    0.000000\tA B \n", "UNKNOWN  0.185242    0.000000\tA null \n",
        "UNKNOWN  0.185242    0.000000\tnull B \n", "UNKNOWN  0.447214    0.000000\tnull null \n"}},
      {"LogLHood  : -10.88899975\n",
       {"UNKNOWN  0.351768    0.000000\tA B \n", "UNKNOWN  0.100509    0.000000\tA null \n",
        "UNKNOWN  0.100509    0.000000\tnull B \n", "UNKNOWN  0.447214    0.000000\tnull null \n"}},
  };
  std::size_t at = 0;
  for (const auto& s : samples) {
    SCOPED_TRACE(s.log_likelihood);
    at = result.find(s.log_likelihood, at);
    ASSERT_NE(at, std::string::npos) << result;
    const std::size_t end = result.find("Maximum-likelihood frequencies of genotypes", at);
    for (const char* row : s.rows) {
      const std::size_t found = result.find(row, at);
      EXPECT_LT(found, end) << row;
    }
    at = end;
  }
  // The five genotypes of "A and B" in the first sample's table.
  EXPECT_NE(result.find("Phenotype #    1\n================\nName\t  Abs. Freq.\t Exp. Freq.\n"
                        "  ab\t      4\t          0.400000\n\nList of genotypes (    5)\n"),
            std::string::npos)
      << result;
}

// The bootstrap draws ten individuals per replicate from the estimate: every listed
// frequency gets a standard deviation, and the estimate itself stays.
TEST(EmRun, BootstrapStandardDeviations) {
  zeltest::TempDir dir;
  const std::string result = run_em(dir, "NumBootstrapReplicatesEM=20\nNumInitCondBootstrapEM=2\n");
  EXPECT_NE(result.find("No. of bootstraps for generating s.d.'s      : 20\n"), std::string::npos);
  const std::size_t row = result.find("    1     UNKNOWN  0.400000    ");
  ASSERT_NE(row, std::string::npos);
  EXPECT_EQ(result.find("    1     UNKNOWN  0.400000    0.000000"), std::string::npos);
}

// Zipper with windows of one site: the first site's estimate gives every allele a
// positive frequency, so the second window keeps every genotype and reaches the same
// maximum as the one pass; the phenotypes are split into individuals. Without
// ComputeAllAllelesEM no one-pass section follows.
TEST(EmRun, ZipperOfOneSiteWindows) {
  zeltest::TempDir dir;
  const std::string result = run_em(dir, "EMUseZipper=1\nEMWinSize=1\n");
  const std::string head =
      "\n----------------------------------\n"
      "Zipper version of the EM algorithm\n"
      "----------------------------------\n"
      "No. of gene copies in sample                : 20\n"
      "No. of random initial conditions for EM     : 5\n"
      "No. of different maximum likelihoods found  : 1\n"
      "Epsilon value for stopping iterations       : 1.000000e-12\n"
      "\nWindow size for zipper EM                   : 1\n"
      "Number or loci order                        : 1\n"
      "Loci within window                          : 1 2 \n"
      "LogLhood  : -18.49571367\n";
  EXPECT_NE(result.find(head), std::string::npos) << result;
  EXPECT_NE(result.find("    4     UNKNOWN  0.200000    0.000000\tG T \n"), std::string::npos);
  EXPECT_NE(result.find("\n//------------------------------------------------------\n\n"), std::string::npos);
  EXPECT_NE(result.find("Phenotype #   10\n================\nName\t  Abs. Freq.\t Exp. Freq.\n"
                        "  i6\t      1\t          0.240000\n\n"),
            std::string::npos);
  EXPECT_EQ(result.find("Conventional EM algorithm"), std::string::npos);
}

// Zipper with alleles asked: the zipper section, the one pass, the bi-locus section and
// the allele section, in that order. Site 1 has 12 A and 8 G copies in 3 AA, 6 AG and
// 1 GG individuals: ln L = 3 ln 0.36 + 6 ln 0.48 + ln 0.16 = -9.30135.
TEST(EmRun, ZipperThenOnePassPairsAndAlleles) {
  zeltest::TempDir dir;
  const std::string result =
      run_em(dir, "EMUseZipper=1\nEMWinSize=2\nComputeAllAllelesEM=1\nComputeAllSubHaplotypesEM=1\n");
  std::size_t at = 0;
  for (const char* piece : {"Zipper version of the EM algorithm\n", "Loci within window                          : 1 2 \n",
                            "Conventional EM algorithm  (one pass)\n", " \n\nBi-locus ML haplotype frequencies : \n\n(0 bootstrap replicates)\n",
                            "Allele frequencies for the pair of loci( 1 , 2 )\n", " \n\nAllele frequencies : \n\n(0 bootstrap replicates)\n",
                            "Allele frequencies for the locus 1\n--------------------------------\n\n"
                            "No. of gene copies in sample                : 20\n"
                            "No. of random initial conditions for EM     : 5\n"
                            "No bootstrap confidence interval estimation\n",
                            "Logarithm of the sample maximum-likelihood  : -9.30135\n",
                            "    1     UNKNOWN  0.600000    0.000000\tA \n", "Allele frequencies for the locus 2\n"}) {
    const std::size_t found = result.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found;
  }
}
