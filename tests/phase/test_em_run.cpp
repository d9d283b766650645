#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "core/process_memory.h"
#include "phase/genotype_limit.h"
#include "support/build_kind.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The result file of the call; `err` receives its standard error.
std::string run_em(const zeltest::TempDir& dir, const std::string& extra_settings,
                   const char* project = "em_two_sites.zep", std::string* err = nullptr) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / project, dir.path() / "p.zep");
  // The first value of a key counts: the test's own settings come first.
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\n" + extra_settings +
            "TaskNumber=8\nXMLOutput=0\nComputeAllHaplotypesEM=1\nInitialConditionsEM=5\n"
            "MaximumNumOfIterationsEM=10000\nEpsilonValue=1e-12\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  if (err) *err = r.err;
  return zeltest::read_file(dir.path() / "p.res" / "p.htm");
}

}  // namespace

// The gene copies are a count whatever the sections before the EM's leave the result
// file's notation at: the standard indices (bit 1) write fixed decimals.
TEST(EmRun, GeneCopiesAreAWholeNumberAfterTheStandardIndices) {
  zeltest::TempDir dir;
  const std::string result = run_em(dir, "TaskNumber=9\n");
  EXPECT_NE(result.find("No. of gene copies in sample                : 20\n"), std::string::npos) << result;
  EXPECT_EQ(result.find("No. of gene copies in sample                : 20."), std::string::npos) << result;
}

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

namespace {

// The number after `label` in a result, or NaN.
double number_after(const std::string& result, const std::string& label) {
  const std::size_t at = result.find(label);
  return at == std::string::npos ? std::nan("") : std::stod(result.substr(at + label.size()));
}

// The estimated frequency (column 1) or its standard deviation (column 2) listed for
// the haplotype written `haplotype`, or NaN.
double listed_value(const std::string& result, const std::string& haplotype, int column) {
  std::smatch m;
  const std::regex row("UNKNOWN +([0-9.]+) +([0-9.]+)\t" + haplotype + " \n");
  return std::regex_search(result, m, row) ? std::stod(m[column]) : std::nan("");
}

double listed_frequency(const std::string& result, const std::string& haplotype) {
  return listed_value(result, haplotype, 1);
}

}  // namespace

// Twelve individuals of two sites, one entry each (three AC/AC, two GT/GT, AT/AT,
// GC/GC, AC/AT, AC/GC and AC/GT or AT/GC three times): merging identical entries first
// changes nothing. An independent EM with an inbreeding coefficient (an individual is
// autozygous with probability F; tests/phase/reference/em_inbreeding.py) gives F
// 0.409588, AC 0.462908, AT = GC 0.132372, GT 0.272348, lnL -23.235333; with F fixed
// at 0.3, AC 0.464757, AT = GC 0.130684, GT 0.273874, lnL -23.388959.
TEST(EmRun, InbreedingCoefficientOfOneEntryPerIndividual) {
  struct Case {
    const char* settings;
    double F, AC, AT, GT, log_likelihood;
  } cases[] = {{"EMInbreedingFixedVal=0\n", 0.409588, 0.462908, 0.132372, 0.272348, -23.235333},
               {"EMInbreedingFixedVal=0.3\n", 0.3, 0.464757, 0.130684, 0.273874, -23.388959}};
  for (const Case& c : cases) {
    for (const char* merge : {"EMCheckPhenRedundancy=0\n", "EMCheckPhenRedundancy=1\n"}) {
      SCOPED_TRACE(std::string(c.settings) + merge);
      zeltest::TempDir dir;
      const std::string result =
          run_em(dir, std::string("EMEstimateInbreedingCoeff=1\nInitialConditionsEM=10\n") + c.settings + merge,
                 "em_inbred.zep");
      EXPECT_NEAR(number_after(result, "Inbreeding coefficient                      : "), c.F, 2e-6) << result;
      EXPECT_NEAR(number_after(result, "LogLHood  : "), c.log_likelihood, 2e-6);
      EXPECT_NEAR(listed_frequency(result, "A C"), c.AC, 2e-6);
      EXPECT_NEAR(listed_frequency(result, "A T"), c.AT, 2e-6);
      EXPECT_NEAR(listed_frequency(result, "G C"), c.AT, 2e-6);
      EXPECT_NEAR(listed_frequency(result, "G T"), c.GT, 2e-6);
    }
  }
}

// The zipper over windows of one site: its second window estimates the two sites as
// the one pass does (the first site's estimate keeps every allele), F included, which
// the first site alone would put at 1 - (4/12) / (2 x 14/24 x 10/24) = 0.314.
TEST(EmRun, ZipperInbreedingCoefficientCoversAllItsLoci) {
  zeltest::TempDir dir;
  const std::string result =
      run_em(dir, "EMUseZipper=1\nEMWinSize=1\nEMEstimateInbreedingCoeff=1\nInitialConditionsEM=10\n", "em_inbred.zep");
  ASSERT_NE(result.find("Zipper version of the EM algorithm"), std::string::npos) << result;
  EXPECT_NEAR(number_after(result, "Inbreeding coefficient                      : "), 0.409588, 2e-6) << result;
  EXPECT_NEAR(number_after(result, "LogLhood  : "), -23.235333, 2e-6);
  EXPECT_NEAR(listed_frequency(result, "A C"), 0.462908, 2e-6);
}

// Dominant data: at each locus "null" is recessive, so an individual showing A may be
// A/A or A/null. Seventeen individuals of two loci; the independent EM of
// tests/phase/reference/em_inbreeding.py gives, with F estimated, F 0.742390,
// AC 0.383811, AD 0.154783, BC 0.154572, BD 0.238477, null C 0.068357 (the others 0),
// lnL -33.004550 (at F = 0 the best is -36.094937); with F fixed at 0.3, AC 0.318528,
// AD 0.124413, BC 0.122595, BD 0.202975, null C 0.082891, null null 0.148599,
// lnL -35.557107.
TEST(EmRun, InbreedingOfDominantData) {
  struct Case {
    const char* settings;
    double F, AC, AD, BC, BD, nullC, log_likelihood;
  } cases[] = {{"EMInbreedingFixedVal=0\n", 0.742390, 0.383811, 0.154783, 0.154572, 0.238477, 0.068357, -33.004550},
               {"EMInbreedingFixedVal=0.3\n", 0.3, 0.318528, 0.124413, 0.122595, 0.202975, 0.082891, -35.557107}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    zeltest::TempDir dir;
    const std::string result = run_em(
        dir, std::string("RecessiveAllelesEM=1\nEMEstimateInbreedingCoeff=1\nInitialConditionsEM=10\n") + c.settings,
        "em_dominant_inbred.zep");
    EXPECT_NEAR(number_after(result, "Inbreeding coefficient                      : "), c.F, 2e-6) << result;
    EXPECT_NEAR(number_after(result, "LogLHood  : "), c.log_likelihood, 2e-6);
    EXPECT_NEAR(listed_frequency(result, "A C"), c.AC, 2e-6);
    EXPECT_NEAR(listed_frequency(result, "A D"), c.AD, 2e-6);
    EXPECT_NEAR(listed_frequency(result, "B C"), c.BC, 2e-6);
    EXPECT_NEAR(listed_frequency(result, "B D"), c.BD, 2e-6);
    EXPECT_NEAR(listed_frequency(result, "null C"), c.nullC, 2e-6);
  }
}

// One dominant locus: 15 individuals show A (A/A or A/null), 5 null/null, so null has
// the frequency sqrt(5/20) = 0.5. A replicate of 20 individuals drawn from it shows k
// null/null, k binomial (20, 1/4), the others A, and estimates null at sqrt(k / 20):
// its standard deviation is 0.103166 (summed over the 21 values of k, run once). A
// replicate that showed A/null as it was drawn would give about 0.06. Over 2000
// replicates the standard deviation found has a standard error of about 0.002.
TEST(EmRun, BootstrapOfDominantDataDrawsWhatTheDataShow) {
  zeltest::TempDir dir;
  const std::string result = run_em(dir, "RecessiveAllelesEM=1\nNumBootstrapReplicatesEM=2000\nNumInitCondBootstrapEM=1\n",
                                    "em_dominant_one_locus.zep");
  EXPECT_NE(result.find("No. of bootstraps for generating s.d.'s      : 2000\n"), std::string::npos) << result;
  for (const char* haplotype : {"A", "null"}) {
    EXPECT_NEAR(listed_frequency(result, haplotype), 0.5, 1e-6) << result;
    EXPECT_NEAR(listed_value(result, haplotype, 2), 0.103166, 0.01) << result;
  }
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

// Windows that do not divide the five sites: the last window takes the sites left, so
// every window size ends at all five. No individual is heterozygous at two sites, so
// the phases are known: AAAAA 7, AAAAC 4 and CAAAA 1 of 12 copies, and ln L =
// 7 ln(7/12) + 3 ln 2 + 4 ln(1/3) + ln(1/12) (2 AAAAA/AAAAA, 2 AAAAA/AAAAC, 1
// AAAAC/AAAAC, 1 AAAAA/CAAAA).
TEST(EmRun, ZipperReachesEveryLocusWhateverTheWindow) {
  const double expected = 7 * std::log(7.0 / 12) + 3 * std::log(2.0) + 4 * std::log(1.0 / 3) + std::log(1.0 / 12);
  for (const char* window : {"2", "3", "4"}) {
    SCOPED_TRACE(window);
    zeltest::TempDir dir;
    const std::string result =
        run_em(dir, std::string("EMUseZipper=1\nEMWinSize=") + window + "\n", "em_five_sites.zep");
    EXPECT_NE(result.find("Loci within window                          : 1 2 3 4 5 \n"), std::string::npos)
        << result;
    EXPECT_NEAR(number_after(result, "LogLhood  : "), expected, 1e-8);
    EXPECT_NEAR(listed_frequency(result, "A A A A C"), 4.0 / 12, 1e-6);
  }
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

namespace {

// The section of a subset of loci ("the pair of loci( 1 , 2 )", "the locus 1") from its
// title to the next one.
std::string subset_section(const std::string& result, const std::string& loci) {
  const std::size_t at = result.find("Allele frequencies for " + loci + "\n");
  if (at == std::string::npos) return "";
  return result.substr(at, result.find("Allele frequencies for ", at + 1) - at);
}

}  // namespace

// The pair and single-site estimates follow the inbreeding settings. The pair of
// em_inbred.zep is the whole sample: the values of the one pass (InbreedingCoefficient-
// OfOneEntryPerIndividual). Each site alone has 5 homozygotes of one allele, 3 of the
// other and 4 heterozygotes: with F estimated the model reproduces them, F = 1 - (4/12)
// / (2 x 14/24 x 10/24) = 11/35 and ln L = 5 ln(5/12) + 3 ln(3/12) + 4 ln(4/12)
// = -12.930676; with F fixed at 0.3 the largest of 5 ln(0.7 p^2 + 0.3 p) + 3 ln(0.7 q^2 +
// 0.3 q) + 4 ln(1.4 p q), q = 1 - p, is -12.931996 (p = 0.583603, golden-section search).
TEST(EmRun, PairAndSingleSiteEstimatesFollowTheInbreedingSettings) {
  struct Case {
    const char* settings;
    double pair_F, pair_log_likelihood, site_F, site_log_likelihood;
  } cases[] = {{"EMInbreedingFixedVal=0\n", 0.409588, -23.235333, 11.0 / 35, -12.930676},
               {"EMInbreedingFixedVal=0.3\n", 0.3, -23.388959, 0.3, -12.931996}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    zeltest::TempDir dir;
    const std::string result =
        run_em(dir,
               std::string("EMEstimateInbreedingCoeff=1\nInitialConditionsEM=10\nComputeAllSubHaplotypesEM=1\n"
                           "ComputeAllAllelesEM=1\n") +
                   c.settings,
               "em_inbred.zep");
    const std::string pair = subset_section(result, "the pair of loci( 1 , 2 )");
    EXPECT_NEAR(number_after(pair, "Logarithm of the sample maximum-likelihood  : "), c.pair_log_likelihood, 2e-6)
        << result;
    EXPECT_NEAR(number_after(pair, "Inbreeding coefficient                      : "), c.pair_F, 2e-6) << pair;
    for (const char* site : {"the locus 1", "the locus 2"}) {
      const std::string single = subset_section(result, site);
      EXPECT_NEAR(number_after(single, "Logarithm of the sample maximum-likelihood  : "), c.site_log_likelihood, 5e-5)  // six digits
          << site << single;
      EXPECT_NEAR(number_after(single, "Inbreeding coefficient                      : "), c.site_F, 2e-6) << single;
    }
  }
}

// One iteration from a random start does not reach the maximum (change below 1e-12):
// the one pass, the zipper and the pair say where they stopped, and standard error
// says it once for the sample; with 10000 iterations they converge and say nothing.
TEST(EmRun, AnEstimateStoppedByTheIterationLimitSaysSo) {
  const std::string line =
      "The EM did not converge within MaximumNumOfIterationsEM (1 iterations): these frequencies and this "
      "likelihood are not those of a maximum\n";
  for (const char* zipper : {"EMUseZipper=0\n", "EMUseZipper=1\n"}) {
    for (const char* limit : {"MaximumNumOfIterationsEM=1\n", "MaximumNumOfIterationsEM=10000\n"}) {
      SCOPED_TRACE(std::string(zipper) + limit);
      const bool stopped = std::string(limit) == "MaximumNumOfIterationsEM=1\n";
      zeltest::TempDir dir;
      std::string err;
      const std::string result =
          run_em(dir, std::string(zipper) + limit + "ComputeAllSubHaplotypesEM=1\n", "em_two_sites.zep", &err);
      const std::string head = std::string(zipper) == "EMUseZipper=1\n" ? "LogLhood  : " : "LogLHood  : ";
      const std::size_t at = result.find(head);
      ASSERT_NE(at, std::string::npos) << result;
      EXPECT_EQ(result.compare(result.find('\n', at) + 1, line.size(), line) == 0, stopped) << result;
      const std::string pair = subset_section(result, "the pair of loci( 1 , 2 )");
      EXPECT_EQ(pair.find("maximum-likelihood  : ") != std::string::npos && pair.find(line) != std::string::npos,
                stopped)
          << pair;
      EXPECT_EQ(err, stopped ? "zelsumstat: \"p.zep\": WARNING: an EM estimate of sample \"s1\" stopped at "
                               "MaximumNumOfIterationsEM (1 iterations) before it converged: its frequencies and "
                               "likelihood are not those of a maximum (see the result file)\n"
                             : "");
    }
  }
}

// ComputeAllSubHaplotypesEM estimates the pairs on its own, without the multi-locus
// estimate, and after a zipper that is not followed by a one pass. The pair of
// em_two_sites.zep is the whole sample: ln L = -18.49571367 (OnePassSectionWithThe-
// HandSolvedFrequencies), written with ten digits as the one pass writes it.
TEST(EmRun, PairsEstimatedWithoutTheOnePass) {
  for (const char* settings :
       {"ComputeAllHaplotypesEM=0\nComputeAllSubHaplotypesEM=1\n", "EMUseZipper=1\nComputeAllSubHaplotypesEM=1\n"}) {
    SCOPED_TRACE(settings);
    zeltest::TempDir dir;
    const std::string result = run_em(dir, settings);
    EXPECT_EQ(result.find("no Estimation selected"), std::string::npos);
    EXPECT_NE(result.find("            Pairs of loci\n"), std::string::npos);
    EXPECT_EQ(result.find("Conventional EM algorithm"), std::string::npos);
    EXPECT_NE(result.find(" \n\nBi-locus ML haplotype frequencies : \n\n(0 bootstrap replicates)\n"), std::string::npos)
        << result;
    EXPECT_NE(subset_section(result, "the pair of loci( 1 , 2 )")
                  .find("Logarithm of the sample maximum-likelihood  : -18.49571367\n"),
              std::string::npos)
        << result;
    EXPECT_EQ(result.find("Allele frequencies for the locus"), std::string::npos);
  }
}

namespace {

// S1 of `sites` sites: ACGT repeated.
std::string first_sequence(int sites) {
  std::string s;
  for (int i = 0; i < sites; ++i) s += "ACGT"[i % 4];
  return s;
}

// S1 of 1000 sites with a G in place of the T at 18 sites.
// Unused where the sanitizer skips the cases that need it.
[[maybe_unused]] std::string eighteen_sites_off() {
  std::string s = first_sequence(1000);
  for (std::size_t site = 3; site < 1000; site += 56) s[site] = 'G';
  return s;
}

// One sample of three individuals over sequences of `sites` sites: i1 S1/S1, i2 S1/S2
// (S2 differs from S1 at the last site) and i3, whose second gamete is `third`.
std::string three_individuals(int sites, const std::string& third) {
  const std::string s1 = first_sequence(sites);
  std::string s2 = s1;
  s2.back() = s2.back() == 'A' ? 'C' : 'A';
  return "[Profile]\n  Title=\"three\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=1\n  GameticPhase=0\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n"
         "    SampleSize=3\n    SampleData={\n      i1 1 " + s1 + "\n           " + s1 + "\n      i2 1 " + s1 +
         "\n           " + s2 + "\n      i3 1 " + s1 + "\n           " + third + "\n    }\n";
}

struct EmCall {
  zeltest::RunResult run;
  std::string result;
};

// With `address_space_kb`, the call runs under that limit of its address space.
EmCall run_three(const zeltest::TempDir& dir, int sites, const std::string& third, long address_space_kb = 0,
                 const std::string& extra_settings = "") {
  write(dir.path() / "p.zep", three_individuals(sites, third));
  write(dir.path() / "zel_run.zes",
        "TaskNumber=8\nXMLOutput=0\nComputeAllHaplotypesEM=1\nInitialConditionsEM=1\nEpsilonValue=1e-12\n"
        "MaximumNumOfIterationsEM=10000\n" +
            extra_settings);
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  EmCall call;
  if (address_space_kb)
    call.run = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt", "0", "1"},
                                                        static_cast<std::uint64_t>(address_space_kb));
  else
    call.run = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  call.result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  return call;
}

double log_likelihood(const std::string& result) {
  const std::size_t at = result.find("LogLHood  : ");
  return at == std::string::npos ? 0.0 : std::stod(result.substr(at + 12));
}

// A gamete differing from S1 at each of 41 sites: i3 is heterozygous at all of them.
std::string all_sites_off() {
  std::string s;
  for (int i = 0; i < 41; ++i) s += "CGTA"[i % 4];
  return s;
}

}  // namespace

// i3 left out: heterozygous at all of 41 sites (2^40 genotypes, more than any memory
// holds), or at 18 of 1000 (2^17 genotypes, about 2.2 GB) in a process that may use
// 1 GiB. The two others alone give S1 3/4 and S2 1/4 of their 4 copies, ln L =
// 2 ln 0.75 + ln 0.375; the call says on standard error that i3 was left out.
TEST(EmRun, AnIndividualWhoseGenotypesDoNotFitIsLeftOutAndNamed) {
  struct Case {
    const char* what;
    int sites;
    std::string third;
    long address_space_kb;
    const char* logged;
  };
  const Case cases[] = {
      {"41 heterozygous sites", 41, all_sites_off(), 0, "\tPhenotype \"i3\": its 41 heterozygous loci give 1099511627776 genotypes, more than the "},
      {"18 heterozygous sites in 1 GiB", 1000, eighteen_sites_off(), 1L << 20,
       "\tPhenotype \"i3\": its 18 heterozygous loci give 131072 genotypes, more than the "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sanitizer needs more address space than that.
    if (zeltest::sanitizer_build && c.address_space_kb != 0) continue;
    zeltest::TempDir dir;
    const EmCall call = run_three(dir, c.sites, c.third, c.address_space_kb);
    EXPECT_EQ(call.run.status, 0);
    EXPECT_EQ(call.run.err,
              "zelsumstat: \"p.zep\": WARNING: individual \"i3\" of sample \"s1\" has more genotypes than fit in memory and "
              "was left out of the EM estimates (see the log)\n");
    EXPECT_NE(call.result.find("No. of gene copies in sample                : 4\n"
                               "No. of individuals left out of the EM       : 1 (too many genotypes to fit in memory)\n"
                               "No. of random initial conditions for EM     : 1\n"),
              std::string::npos)
        << call.result;
    EXPECT_NEAR(log_likelihood(call.result), 2 * std::log(0.75) + std::log(0.375), 1e-9);
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

// i3 is S1 and S3, S3 differing from S1 at 18 of 1000 sites: 2^17 genotypes, about
// 2.2 GB. Phased, S1 takes 4, S2 and S3 one of the 6 copies each: ln L =
// 2 ln(2/3) + 2 ln(2 * 2/3 * 1/6).
TEST(EmRun, EighteenHeterozygousSitesOfAThousandArePhasedWhereMemoryAllows) {
  if (zeltest::sanitizer_build) GTEST_SKIP() << "2 GB of genotypes is too much under the address sanitizer";
  const std::uint64_t need = std::uint64_t{131072} * bytes_per_genotype(1000);
  if (genotype_limit(memory_available(), 1000) < 4 * 131072)
    GTEST_SKIP() << "the machine cannot spare " << need << " bytes with room to run beside the other tests";
  zeltest::TempDir dir;
  const EmCall call = run_three(dir, 1000, eighteen_sites_off());
  EXPECT_EQ(call.run.status, 0);
  EXPECT_EQ(call.run.err, "");
  EXPECT_NE(call.result.find("No. of gene copies in sample                : 6\nNo. of random"), std::string::npos);
  EXPECT_NEAR(log_likelihood(call.result), 2 * std::log(2.0 / 3) + 2 * std::log(2.0 / 9), 1e-7);
}

// The zipper over one window of all 41 sites leaves i3 out as the one pass does: its
// section gives the 4 gene copies of i1 and i2, says that one individual was left
// out, and has their likelihood, 2 ln 0.75 + ln 0.375.
TEST(EmRun, ZipperSaysHowManyIndividualsItLeftOut) {
  zeltest::TempDir dir;
  const EmCall call = run_three(dir, 41, all_sites_off(), 0, "EMUseZipper=1\nEMWinSize=41\n");
  EXPECT_EQ(call.run.status, 0);
  EXPECT_NE(call.result.find("Zipper version of the EM algorithm\n----------------------------------\n"
                             "No. of gene copies in sample                : 4\n"
                             "No. of individuals left out of the EM       : 1 (too many genotypes to fit in memory)\n"
                             "No. of random initial conditions for EM     : 1\n"),
            std::string::npos)
      << call.result;
  const std::size_t at = call.result.find("LogLhood  : ");
  ASSERT_NE(at, std::string::npos) << call.result;
  EXPECT_NEAR(std::stod(call.result.substr(at + 12)), 2 * std::log(0.75) + std::log(0.375), 1e-9);
}

namespace {

// The standard deviation listed beside the haplotype of estimated frequency `freq`
// (as written, six decimals), or -1.
double listed_sd(const std::string& result, const std::string& freq) {
  const std::string row = "UNKNOWN  " + freq + "    ";
  const std::size_t at = result.find(row);
  return at == std::string::npos ? -1.0 : std::stod(result.substr(at + row.size()));
}

}  // namespace

// With i3 left out, the bootstrap draws its replicates from the estimate of the two
// individuals kept, S1 3/4 and S2 1/4: a replicate of 2 individuals has X copies of S2
// out of 4, X binomial (4, 1/4), and estimates S2 (and S1) by X / 4, of standard
// deviation sqrt(1/4 * 3/4 / 4) = 0.2165. Replicates of all 3 individuals would give
// sqrt(3/16 / 6) = 0.1768; 3 individuals counted as 4 gene copies 0.2652, 2 as 6
// 0.1443. Over 2000 replicates the standard deviation found has a standard error of
// about 0.0033 (fourth moment of X / 4 6.23e-3, variance 3/64).
TEST(EmRun, BootstrapDrawsOnlyTheIndividualsKept) {
  zeltest::TempDir dir;
  const EmCall call =
      run_three(dir, 41, all_sites_off(), 0, "NumBootstrapReplicatesEM=2000\nNumInitCondBootstrapEM=1\n");
  EXPECT_EQ(call.run.status, 0);
  EXPECT_NE(call.result.find("No. of bootstraps for generating s.d.'s      : 2000\n"), std::string::npos) << call.result;
  const double expected = std::sqrt(0.25 * 0.75 / 4);
  EXPECT_NEAR(listed_sd(call.result, "0.750000"), expected, 0.015) << call.result;
  EXPECT_NEAR(listed_sd(call.result, "0.250000"), expected, 0.015) << call.result;
}

// No EM start asked: the EM is started once, and a WARNING names the key. Without a start
// the section gave a log-likelihood of -3.4e+38 and every frequency 0, and the test of
// linkage disequilibrium a chi-square of 6.8e+38 with P -nan. One start reaches the
// hand-solved maximum of the two sites (ln L -18.49571367; under linkage equilibrium
// -18.60270051, chi-square 0.21397, P 0.64367 with 1 d.f.).
TEST(EmRun, NoStartAskedStartsTheEmOnce) {
  struct Case {
    const char* settings;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"InitialConditionsEM=0\n", "InitialConditionsEM",
       "No. of random initial conditions for EM     : 1\nNo. of different maximum likelihoods found  : 1\n"
       "Epsilon value for stopping iterations       : 1.000000e-12\nLogLHood  : -18.49571367\n"},
      {"InitialCondEMLD=-3\nTaskNumber=16\nMarkovChainStepsLD=0\n", "InitialCondEMLD",
       "Chi-square test value= 0.21397 (P =  0.64367,  1 d.f.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    zeltest::TempDir dir;
    std::string err;
    const std::string result = run_em(dir, c.settings, "em_two_sites.zep", &err);
    EXPECT_NE(result.find(c.expected), std::string::npos) << result;
    EXPECT_NE(err.find(std::string("WARNING: ") + c.key), std::string::npos) << err;
    EXPECT_NE(err.find("the EM is started once (" + std::string(c.key) + "=1)"), std::string::npos) << err;
  }
}

// An estimated F converges with the frequencies. One codominant locus, 4 A/A, 4 B/B and
// 2 A/B: the frequencies are 0.5 from the first iteration on, whatever F, and F is the
// closed form 1 - (2 / 10) / (2 x 0.5 x 0.5) = 0.6, with lnL 8 ln 0.4 + 2 ln 0.2 =
// -10.54920168. One start (its F drawn at random) stopped as soon as the frequencies
// did, at F 0.49 to 0.597. Three calls, three clock seeds.
TEST(EmRun, EstimatedInbreedingCoefficientJoinsTheStoppingTest) {
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    zeltest::TempDir dir;
    const std::string result =
        run_em(dir, "EMEstimateInbreedingCoeff=1\nInitialConditionsEM=1\n", "em_inbred_one_locus.zep");
    EXPECT_NEAR(number_after(result, "Inbreeding coefficient                      : "), 0.6, 1e-6) << result;
    EXPECT_NEAR(number_after(result, "LogLHood  : "), -10.54920168, 1e-8);
    EXPECT_EQ(result.find("did not converge"), std::string::npos);
  }
}

// The bootstrap draws from the model the section reports. The same sample, F fixed at
// 0.6 or estimated (0.6): a replicate of 10 individuals each identical by descent with
// probability 0.6 estimates A by counting its 20 gene copies, whose variance is
// p q (1 + F) / 20 = 0.02, a standard deviation of 0.141421 (an independent simulation
// of 200000 such samples gives 0.141425). Drawn in Hardy-Weinberg proportions it was
// 0.111803. Over 2000 replicates the one found has a standard error of about 0.0025;
// two calls of each, two clock seeds.
TEST(EmRun, BootstrapDrawsWithTheInbreedingCoefficient) {
  for (const char* F : {"EMInbreedingFixedVal=0.6\n", "EMInbreedingFixedVal=0\n"}) {
    for (int call = 0; call < 2; ++call) {
      SCOPED_TRACE(std::string(F) + std::to_string(call));
      zeltest::TempDir dir;
      const std::string result = run_em(dir,
                                        std::string("EMEstimateInbreedingCoeff=1\nNumBootstrapReplicatesEM=2000\n"
                                                    "NumInitCondBootstrapEM=1\n") +
                                            F,
                                        "em_inbred_one_locus.zep");
      EXPECT_NEAR(number_after(result, "Inbreeding coefficient                      : "), 0.6, 1e-6) << result;
      for (const char* haplotype : {"A", "B"}) {
        EXPECT_NEAR(listed_frequency(result, haplotype), 0.5, 1e-6) << result;
        EXPECT_NEAR(listed_value(result, haplotype, 2), 0.141421, 0.012) << result;
      }
    }
  }
}

// The genotype table is of the model whose likelihood the section prints. One locus
// with a recessive "null": 4 individuals show A, 3 B, 2 A/B, 1 null/null; F fixed at
// 0.5. The independent EM of tests/phase/reference/em_inbreeding.py gives A 0.465554,
// B 0.374324, null 0.160121, lnL -12.82705735; under F a haplotype paired with itself
// has (1 - F) f^2 + F f, two haplotypes 2 (1 - F) f1 f2: A/A 0.341147 and A/null
// 0.074545 (shares 0.820672, 0.179328 of 0.415693), B/B 0.257222 and B/null 0.059937 of
// 0.317159, A/B 0.174268, null/null 0.092880. The table gave the F = 0 values (A/A a
// share of 0.592461).
TEST(EmRun, GenotypeTableOfTheInbreedingModel) {
  zeltest::TempDir dir;
  const std::string result = run_em(
      dir, "RecessiveAllelesEM=1\nEMEstimateInbreedingCoeff=1\nEMInbreedingFixedVal=0.5\n", "em_recessive_one_locus.zep");
  EXPECT_NEAR(number_after(result, "LogLHood  : "), -12.82705735, 1e-8) << result;
  for (const char* block : {"  i1\t      4\t          0.415693\n",
                            "    1\t    0.820672\t    0.341147\t           1\tA \n"
                            "     \t            \t            \t           1\tA \n"
                            "    2\t    0.179328\t    0.074545\t           1\tA \n"
                            "     \t            \t            \t           3\tnull \n",
                            "  i2\t      3\t          0.317159\n",
                            "    1\t    0.811018\t    0.257222\t           2\tB \n",
                            "    2\t    0.188982\t    0.059937\t           2\tB \n",
                            "  i3\t      2\t          0.174268\n", "  i4\t      1\t          0.092880\n"})
    EXPECT_NE(result.find(block), std::string::npos) << block;
}

// Starts that give the haplotypes with a hidden recessive allele a random weight reach
// the maximum. Eight individuals of four loci with "null" recessive at each: the
// independent EM of tests/phase/reference/em_inbreeding.py (F fixed at 0, 30 uniform
// starts) gives lnL -23.383554069, with B null null H and null null E null at 0.1875
// each. Starts that always gave such haplotypes weight 1 against 1 + 1000 U for the
// others ended at -23.90680221 in every call of 20 starts. Three calls, three seeds.
TEST(EmRun, RecessiveStartsReachTheMaximum) {
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    zeltest::TempDir dir;
    const std::string result =
        run_em(dir, "RecessiveAllelesEM=1\nInitialConditionsEM=20\n", "em_recessive_four_loci.zep");
    EXPECT_NEAR(number_after(result, "LogLHood  : "), -23.383554069, 1e-6) << result;
  }
}
