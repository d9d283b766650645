/*
 * Runs the microsatellite sample driver on small samples of allele sizes and checks its report,
 * its log and the values left in ms. A test adds haplotypes or genotypes, sets options in www and
 * calls run with a sum of task bits, which returns the report text. The cases cover section order,
 * hand-computed mismatch figures, refusals by data type, phase or recessive data, and an early
 * stop. Settings and sample contents persist within a test, so a second run builds on what the
 * first one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "microsat_fixture.h"

namespace {

// Ten distinct single-bit task flags, one for each section expected by the order test; since no
// bit repeats, adding them equals OR-ing them (16895). The distance-matrix task, 2048, is not
// among them.
constexpr long kAllWithinSample = 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 16384;

// Counts 3, 2, 1 of (152, 160), (152, 164), (156, 164): different alleles 1, 2, 1
// (squared sizes 16, 32, 16). Worked out by hand: 15 pairs, of which 4 at 0, 8 at
// distance 1 and 3 at 2; H = 6/5 (1 - 14/36) = 0.7333, sum of squared freqs 0.3889.
class MicrosatDriverTest : public MicrosatSampleTest {
 protected:
  // The order of the calls fixes the matrix indices used by the tests: row 2, column 0 is (156,
  // 164) against (152, 160), which gives 2 different alleles or 4^2 + 4^2 = 32.
  void add_standard_sample() {
    hapl({"152", "160"}, 3);
    hapl({"152", "164"}, 2);
    hapl({"156", "164"}, 1);
  }
  // The data type and phase flags are held both in the sample's profile and in the settings, and
  // both copies are set so that they agree. The first genotype is heterozygous at both loci, so
  // its phase really is ambiguous; the second is homozygous.
  void make_unknown_phase_genotypes() {
    ms.profile.GenotypicData = 1;
    ms.profile.GameticPhase = 0;
    www.GenotypicData = 1;
    www.GameticPhase = 0;
    phen({"152", "160"}, {"156", "164"}, 1);
    phen({"152", "160"}, {"152", "160"}, 1);
  }
};

}  // namespace

TEST_F(MicrosatDriverTest, SectionsInTheDriverOrderWithTheirTexts) {
  add_standard_sample();
  www.ComputeTheta = 1;
  ms.fu_fs = 0.7;  // never reset by this driver
  const std::string r = run(kAllWithinSample);
  // The headings must appear in this sequence; a section that is impossible for microsatellites
  // still prints its heading before saying so.
  expect_in_order(r, {
      "== Sample : \tpop1\n",
      "== Standard diversity indices : (pop1)\n",
      "== Molecular diversity indices : (pop1)\n",
      "== Mismatch distribution : (pop1)\n",
      "== Haplotypes frequency estimation : (pop1)\n",
      "== Pairwise linkage disequilibrium : (pop1)\n",
      "== Hardy-Weinberg equilibrium : (pop1)\n",
      "== Tajima's test of selective neutrality : (pop1)\n",
      "== Fu's Fs test of selective neutrality : (pop1)\n",
      "== Ewens-Watterson tests of selective neutrality : (pop1)\n",
      "== Chakraborty's test of selective neutrality : (pop1)\n",
  });
  // The mean is (8 * 1 + 3 * 2) / 15 = 0.9333, and half of it over 2 loci gives 0.4667. The
  // variance is (20 - 14^2/15) / 14 = 0.495, below the mean, so theta0 = sqrt(variance - mean) has
  // no real value and the expansion parameters are reported as impossible.
  for (const char* piece : {
           "No. of gene copies       : 6\nNo. haplotypes           : 3\nNo. of loci              : 2\n"
           "No. of usable loci       : 2 loci with at most  0.00 % missing data\nNo. of polymorphic loci  : 2\n",
           "\nSum of square freqs.     :  0.3889\nGene diversity           :  0.7333 +/- ",
           "Garza, J.C. and E.G. Williamson (2001).",
           "Sample size                         : 6.0000\nNo. of haplotypes                   : 3\n"
           "\nAllowed level of missing data       : 0.0000 %\nNumber of usable loci               : 2\n\n"
           "\nDistance method                     : No. of different alleles"
           "\nMean number of pairwise differences :     0.933333 +/-     0.737865\n"
           "\nAverage gene diversity over loci    :     0.466667 +/-     0.426006\n\n"
           "(Standard deviations are for both the sampling and the stochastic processes)\n"
           "\nUnable to compute some theta values for microsatellite data type\n"
           "\nInfinite allele model:\n\n       Theta(Hom) : ",
           "  #Diff.   Count  Exp. Count\n  ------   -----  ----------\n       0       4",
           "\n       1       8", "\n       2       3",
           "\n\nMismatch observed mean              :        0.933\nMismatch observed variance          :        0.495"
           "\n\nImposible to estimate the parameters of the sudden expansion model of Rogers, A.R. (1995).\n"
           "using the current observed mismatch distribution\n",
           "\n\n Tajima's test is not possible for Microsatellite data\n\n\n",
           "Reference: <i>Fu, Y.-X. (1997).</i>\n\n\n Fu's Fs test is not possible for Microsatellite data\n\n\n",
           "Reference: <i>Chakraborty, R. (1990).</i>\n\n\n Chakraborty's test is not possible for Microsatellite "
           "data\n\n\n",
       })
    EXPECT_TRUE(has(r, piece)) << piece;
  // Tajima's test is refused for this data type, so D is 0 and the P-value is -1, the mark for
  // none.
  EXPECT_EQ(ms.tajima_d, 0.0);
  EXPECT_EQ(ms.tajima_d_p, -1.0);
  EXPECT_EQ(ms.fu_fs, 0.7);
  EXPECT_EQ(ms.fu_fs_p, -1.0);
  // Methods cited without a publication of the table: two in the haplotype-frequency
  // banner and one in the linkage-disequilibrium banner, no other.
  EXPECT_EQ(count_of(r, "<i></i>"), 0u);
}

// Squared size differences 16, 32, 16: 4 pairs at 0, 8 at 16 and 3 at 32; mean 224/15
// = 14.9333, variance (5120 - 224^2/15)/14 = 126.7810, theta0 = sqrt(var - mean) =
// 10.5758 and tau = mean - theta0 = 4.3575 (Rogers' moment estimates).
TEST_F(MicrosatDriverTest, MismatchOverSquaredSizeDifferencesGetsTheMomentEstimates) {
  add_standard_sample();
  // Squared sizes spread the pairs far enough for the variance to exceed the mean, which the
  // moment estimates need; with the count of different alleles the same sample has none.
  www.MismatchDistanceMethod = 1;
  const std::string r = run(4);
  for (const char* piece : {"\n       0       4", "\n      16       8", "\n      32       3",
                            "\n\nMismatch observed mean              :       14.933"
                            "\nMismatch observed variance          :      126.781"
                            "\n\nParameters estimated under the sudden expansion model of Rogers, A.R. (1995).\n"
                            "\nTheta_0                             :       10.576"
                            "\nTau                                 :        4.358"})
    EXPECT_TRUE(has(r, piece)) << piece;
  // The sample records which kind of distance its mismatch distribution was built from.
  EXPECT_EQ(ms.distance_kind, 1);
}

TEST_F(MicrosatDriverTest, GenotypesOfUnknownPhaseAreRefusedTheHaplotypeAnalyses) {
  make_unknown_phase_genotypes();
  const std::string r = run(4 + 128 + 256);
  const std::string tail = "in case of genotypic data with unknown gametic phase\n\nWe hope to change it in a future release...\n\n";
  // Chakraborty's test is refused for the data type before the phase is looked at.
  EXPECT_EQ(r.substr(r.find("Mismatch distribution")),
            "Mismatch distribution cannot be computed \n" + tail + "Ewens-Watterson test cannot be computed \n" + tail +
                "\n" + std::string(47, '=') + "\n== Chakraborty's test of selective neutrality : (pop1)\n" +
                std::string(47, '=') + "\n\nReference: <i>Chakraborty, R. (1990).</i>\n\n\n Chakraborty's test is not "
                "possible for Microsatellite data\n\n\n");
  EXPECT_FALSE(has(r, "== Mismatch"));
}

TEST_F(MicrosatDriverTest, RecessiveDataAndEmptyMasks) {
  add_standard_sample();
  // An empty mask, and a mask with only a bit that this driver does not act on, must not even
  // print the sample banner.
  EXPECT_EQ(run(0), "");
  EXPECT_EQ(run(4096), "");
  // The distance-matrix task alone: no text, the matrix of DistanceMethodAMOVA.
  www.DistanceMethodAMOVA = 1;
  EXPECT_EQ(run(2048), "");
  // The fatal assertion stops the test before a null matrix is dereferenced below.
  ASSERT_NE(ms.distance_matrix, nullptr);
  EXPECT_EQ((*ms.distance_matrix)(2, 0), 32.0);
  // The same task is run again with the other distance, so a matrix kept from the first run would
  // show up as 32 instead of 2.
  www.DistanceMethodAMOVA = 0;
  run(2048);
  EXPECT_EQ((*ms.distance_matrix)(2, 0), 2.0);

  www.RecessiveAllelesEM = 1;
  const std::string r = run(1 + 2);
  // The cut falls just after the closing rule of the sample banner: 3 skips the last '=' and two
  // line ends. What remains shows that the standard indices, though requested, add nothing for
  // recessive data.
  EXPECT_EQ(r.substr(r.find("=\n\n") + 3), "Molecular diversity indices cannot be computed \nfor recessive data\n\n");
  EXPECT_EQ(ms.recessive_em, 1);
}

TEST_F(MicrosatDriverTest, AllGeneCopiesDifferentGetBothThetaNotices) {
  // Two single copies give a gene diversity of 2 (1 - 1/2) = 1, for which theta from homozygosity
  // would divide by zero. The field is therefore left at -1 and the model's block is not printed.
  hapl({"152", "160"}, 1);
  hapl({"152", "164"}, 1);
  www.ComputeTheta = 1 + 8;
  const std::string r = run(2);
  EXPECT_TRUE(has(r, "(Standard deviations are for both the sampling and the stochastic processes)\n"
                     "\nUnable to compute some theta values for microsatellite data type\n"
                     "\nUnable to compute theta(Hom) when all gene copies are different\n"));
  EXPECT_FALSE(has(r, "Infinite allele model"));
  EXPECT_EQ(ms.theta_hom, -1.0);
}

TEST_F(MicrosatDriverTest, ANonNumericAlleleLeavesTheDiversityValuesUnwritten) {
  hapl({"152", "160"}, 2);
  // The name "abc" is no number, so no size difference can be formed. The distance heading is
  // already written by then, the values after it are missing, and the log names the allele with
  // its locus counted from 1.
  hapl({"152", "abc"}, 1);
  const std::string r = run(2);
  EXPECT_TRUE(has(r, "\nDistance method                     : No. of different alleles\n"));
  EXPECT_FALSE(has(r, "Average gene diversity over loci"));
  EXPECT_TRUE(has(log.text(), "Allele \"abc\" at locus 2 of haplotype \"h2\" in sample \"pop1\" is not an allele size"));
}

TEST_F(MicrosatDriverTest, EwensWattersonWithOneHaplotypeAndMergedDefinitions) {
  hapl({"152", "160"}, 4);
  std::string r = run(128);
  const std::string warning = "Ewens-Watterson's test of selective neutrality cannot be performed \n"
                              "when there is a single haplotype in the sample. Skipping task...\n\n";
  EXPECT_TRUE(has(r, "Slatkin, M. (1996).</i>\nWarning: " + warning));
  EXPECT_TRUE(has(log.text(), "\t\tWarning: Ewens-Watterson's"));
  // This is checked before the second run, because that run does log the line. Its absence here
  // shows that the single-haplotype check comes before the test starts.
  EXPECT_FALSE(has(log.text(), "Testing neutrality (Ewens-Watterson )"));

  // With merged haplotype definitions the test counts the sample's list, merged before
  // the run: no distances are computed for it. Chakraborty's test does not run.
  hapl({"152", "164"}, 2);
  // The same alleles are entered twice, as separate list entries with counts 2 and 1.
  hapl({"152", "164"}, 1);
  www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  r = run(128 + 256);
  EXPECT_EQ(count_of(log.text(), "Beginning distance computations"), 0);
  EXPECT_TRUE(has(log.text(), "\tTesting neutrality (Ewens-Watterson )...\n"));
  EXPECT_FALSE(has(log.text(), "Performing Chakraborty's"));
  EXPECT_TRUE(has(r, "Chakraborty's test is not possible for Microsatellite data"));
}

TEST_F(MicrosatDriverTest, AStopEndsTheDriverAtTheNextStatusUpdate) {
  add_standard_sample();
  // The flag is raised before the run, so the first place that tests it ends the work; the
  // Hardy-Weinberg task, bit 32, is never reached.
  www.StopFlag = 1;
  // The molecular diversity tests no stop flag (its distances stop after their first
  // row); the mismatch section stops after its banner and references.
  const std::string r = run(2 + 4 + 32);
  EXPECT_TRUE(has(r, "Distance method                     : "));
  EXPECT_TRUE(has(r, "== Mismatch distribution : (pop1)"));
  EXPECT_FALSE(has(r, "#Diff."));
  EXPECT_FALSE(has(r, "Hardy-Weinberg"));
}

TEST_F(MicrosatDriverTest, MismatchOfIdenticalGeneCopiesIsOneRowOfPairs) {
  // Four copies make 4 * 3 / 2 = 6 pairs, all at distance 0, so the table has a single row. Mean
  // and variance are both 0 and the expansion parameters are again reported as impossible.
  hapl({"152", "160"}, 4);
  const std::string r = run(4);
  EXPECT_TRUE(has(r, "  ------   -----  ----------\n       0       6       0\n\n\nMismatch observed mean              :        0.000"
                     "\nMismatch observed variance          :        0.000\n\nImposible to estimate"));
}
