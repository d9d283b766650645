/*
 * Checks the result text, the log and the sample fields that the within-sample analyses leave for
 * one hand-built sample. Each test first fills the sample through hapl, phen or add_small_table
 * and sets its options in www, then calls run with a sum of task bits. What run returns is
 * compared with expected wording, while log.text() shows which computations took place. Both are
 * needed, since a section can print its banner or a refusal without computing its statistic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standard_fixture.h"

namespace {

// The bits 2048 and 4096 are left out because they print nothing when asked alone, as
// MasksWithoutASection checks.
constexpr long kAllWithinSample = 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 16384;

class StandardDriverTest : public StandardSampleTest {
 protected:
  // Both the sample's profile and the settings carry these two flags, so they are set together to
  // agree. The haplotype counts must match the genotypes: a1/b2 and a1/a1 hold a1 three times and
  // b2 once, 4 copies for 2 individuals.
  void make_unknown_phase_genotypes() {
    sample.profile.GenotypicData = 1;
    sample.profile.GameticPhase = 0;
    www.GenotypicData = 1;
    www.GameticPhase = 0;
    phen({"a", "1"}, {"b", "2"}, 1);
    phen({"a", "1"}, {"a", "1"}, 1);
    hapl({"a", "1"}, 3);
    hapl({"b", "2"}, 1);
  }
};

// Common tail of the refusals. Each caller puts its own "... cannot be computed" line, with its
// line end, in front.
const std::string kUnknownPhase =
    "in case of genotypic data with unknown gametic phase\n\nWe hope to change it in a future release...\n\n";

}  // namespace

// The small table at a 25 % level: three usable loci. Worked out by hand: of the 28
// pairs 9 are at distance 0, 12 at 1 and 7 at 2, mean 26/28 = 0.929, variance
// (40 - 26^2/28) / 27 = 0.587; sum of squared frequencies 18/64 and gene diversity
// 8/7 (1 - 18/64) = 0.8214; pi and its s.d. from standard_reference.py.
TEST_F(StandardDriverTest, SectionsInTheDriverOrderWithTheirTexts) {
  add_small_table();
  www.AllowedLevelOfMissingData = 0.25;
  www.ComputeTheta = 1 + 2 + 4 + 8;
  sample.fu_fs = 0.7;  // never touched by this driver
  const std::string r = run(kAllWithinSample);
  // Looks at the order of the banners only; the loop below checks the text under them.
  expect_in_order(r, {
      "== Sample : \tpop1\n",
      "== Standard diversity indices : (pop1)\n",
      "== Molecular diversity indices : (pop1)\n",
      "== Mismatch distribution : (pop1)\n",
      "== Haplotypes frequency estimation : (pop1)\n",
      "== Pairwise linkage disequilibrium : (pop1)\n",
      "== Tajima's test of selective neutrality : (pop1)\n",
      "== Fu's Fs test of selective neutrality : (pop1)\n",
      "== Ewens-Watterson tests of selective neutrality : (pop1)\n",
      "== Chakraborty's test of selective neutrality : (pop1)\n",
  });
  // Literals without a comma between them form one piece, so those lines must follow each other
  // exactly. Pieces that stop after "+/- " or "Theta(Hom) : " leave the number after them
  // unchecked. The average gene diversity over loci is the mean number of differences shared among
  // the usable loci: 0.928571 / 3 = 0.309524.
  for (const char* piece : {
           "Reference: <i>Nei, M. (1987).</i>\nNo. of gene copies       : 8\nNo. haplotypes           : 4\n"
           "No. of loci              : 3\nNo. of usable loci       : 3 loci with at most 25.00 % missing data\n"
           "No. of polymorphic loci  : 3\n",
           "\nSum of square freqs.     :  0.2812\nGene diversity           :  0.8214 +/- ",
           "<i>Tamura, K. and M. Nei (1993).</i>\n"
           "Sample size                                  : 8.0000\n"
           "No. of haplotypes                            : 4\n"
           "\nAllowed level of missing data                : 25.0000 %"
           "\nNumber of polymorphic loci                   : 3"
           "\nNumber of usable loci                        : 3\n\n"
           "\nMean number of pairwise differences           :     0.928571 +/-     0.710244\n"
           "\nAverage gene diversity over loci              :     0.309524 +/-     0.269687\n\n"
           "(Standard deviations are for both sampling and stochastic processes)\n"
           "\n       Theta(Hom) : ",
           "\n         Theta(k) : ",
           "\n95 % confidence interval limits for theta(k) : [ ",
           " ]\n\nUnable to compute theta(S) for standard data type \n"
           "\nUnable to compute theta(Pi) for standard data type \n",
           "  #Diff.   Count  Exp. Count\n  ------   -----  ----------\n       0       9",
           "\n       1      12", "\n       2       7",
           "\n\nMismatch observed mean              :        0.929\nMismatch observed variance          :        0.587"
           "\n\nImposible to estimate the parameters of the sudden expansion model of Rogers, A.R. (1995).\n"
           "using the current observed mismatch distribution\n\n",
           "<i>Tajima, F. (1993).</i>\n\n\nTajima's test is not possible for standard data type\n\n\n",
           "Reference: <i>Fu, Y.-X. (1997).</i>\n\n Fu's Fs test is not possible for standard data type\n\n\n",
       })
    EXPECT_TRUE(has(r, piece)) << piece;
  // Methods cited without a publication of the table: two in the haplotype-frequency
  // banner and one in the linkage-disequilibrium banner, no other.
  EXPECT_EQ(count_of(r, "<i></i>"), 0u);
  // Exact comparison is right here: the value is stored before the run and must come back
  // untouched, not recomputed.
  EXPECT_EQ(sample.fu_fs, 0.7);
  EXPECT_EQ(sample.tajima_d_p, -1.0);
  const std::string l = log.text();
  for (const char* piece : {"\tComputing standard diversity indices ...\n",
                            "\tComputing molecular diversity...\n\t\tBeginning distance computations ...\n",
                            "\tComputing haplotype frequencies ...\n\tdone!\n",
                            "\tTesting linkage disequilibrium (haplotypic data)...\n"})
    EXPECT_TRUE(has(l, piece)) << piece;
}

TEST_F(StandardDriverTest, GenotypesOfUnknownPhaseAreRefusedTheHaplotypeAnalyses) {
  make_unknown_phase_genotypes();
  www.ComputeTheta = 4;  // theta(k) needs known haplotypes of the project
  // Asks for four sections: molecular diversity (2), mismatch (4), Ewens-Watterson (128) and
  // Chakraborty (256). The first is still printed in part, the other three are refused.
  const std::string r = run(2 + 4 + 128 + 256);
  EXPECT_FALSE(has(r, "Theta(k)"));
  EXPECT_FALSE(has(r, "Mean number of pairwise differences"));
  EXPECT_TRUE(has(r, "Average gene diversity over loci"));
  // Compares everything from the first mention of the mismatch distribution to the end of the
  // text, so an extra banner or a result after the refusals would fail too.
  EXPECT_EQ(r.substr(r.find("Mismatch distribution")),
            "Mismatch distribution cannot be computed \n" + kUnknownPhase +
                "Ewens-Watterson test cannot be computed \n" + kUnknownPhase +
                "Chakraborty's test cannot be computed \n" + kUnknownPhase);
}

// Allele frequencies have no definitions: counts only, no distances.
TEST_F(StandardDriverTest, FrequencySamplesGetTheCountsAndTheMismatchRefusal) {
  data_type_code = 4;  // FREQUENCY
  // The definitions stay empty and the counts alone describe the sample: 6 + 3 + 1 = 10 gene
  // copies in 3 haplotypes and 0 loci.
  hapl({}, 6);
  hapl({}, 3);
  hapl({}, 1);
  // Asks for definitions inferred from distances, which must have no effect here: the log checked
  // at the end shows that no distances were computed.
  www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  const std::string r = run(1 + 2 + 4);
  EXPECT_TRUE(has(r, "No. of gene copies       : 10\nNo. haplotypes           : 3\nNo. of loci              : 0\n"));
  EXPECT_TRUE(has(r, "No. of haplotypes                            : 3\n\nAllowed level of missing data"));
  EXPECT_TRUE(has(r, "Rogers, A.R. (1995).</i>\n"
                     "Mismatch distribution cannot be computed \nin case of FREQUENCY data type.\n"));
  for (const char* absent : {"original", "pairwise differences", "Average gene diversity", "#Diff."})
    EXPECT_FALSE(has(r, absent)) << absent;
  EXPECT_FALSE(has(log.text(), "distance computations"));
}

TEST_F(StandardDriverTest, RecessiveDataLeaveTheCheckToTheDistanceMatrix) {
  add_small_table();
  // The table holds 8 gene copies. The standard section still prints 9, and only afterwards is the
  // size set back to 8, with a single message in the log.
  sample.sample_size = 9;  // one more than the counts
  www.RecessiveAllelesEM = 1;
  const std::string r = run(1 + 2 + 2048);
  EXPECT_TRUE(has(r, "Reference: <i>Nei, M. (1987).</i>\nMost standard diversity indices cannot be computed \n"
                     "for recessive data\n\nNo. of gene copies in sample       : 9\n"
                     "Molecular diversity indices cannot be computed \nfor recessive data\n\n"));
  EXPECT_EQ(count_of(log.text(), "sum of haplotype frequencies do not"), 1);
  EXPECT_EQ(sample.sample_size, 8);
  EXPECT_EQ(sample.recessive_em, 1);
}

TEST_F(StandardDriverTest, MasksWithoutASection) {
  add_small_table();
  www.AllowedLevelOfMissingData = 0.25;
  EXPECT_EQ(run(0), "");
  EXPECT_EQ(run(4096), "");
  EXPECT_EQ(run(2048), "");
  // An ASSERT, so that a missing matrix ends the test before the next line dereferences it. Mask
  // 2048 prints nothing but must still fill the matrix.
  ASSERT_NE(sample.distance_matrix, nullptr);
  EXPECT_EQ((*sample.distance_matrix)(3, 2), 2.0);
}

TEST_F(StandardDriverTest, EveryGeneCopyDifferentGetsNeitherThetaHomNorThetaK) {
  // Two haplotypes among two copies give a gene diversity of 2/1 (1 - 1/2) = 1. Neither estimator
  // has a finite value there: as many haplotypes as copies are expected only when theta grows
  // without bound.
  hapl({"a", "1"}, 1);
  hapl({"b", "1"}, 1);
  www.ComputeTheta = 1 + 2 + 4 + 8;
  const std::string r = run(2);
  EXPECT_TRUE(has(r, "processes)\n\nUnable to compute theta(Hom) and theta(k) when all gene copies are different\n"
                     "\nUnable to compute theta(S) for standard data type \n"
                     "\nUnable to compute theta(Pi) for standard data type \n"));
  EXPECT_FALSE(has(r, "Theta(Hom) :"));
}

TEST_F(StandardDriverTest, ThetaKOfFiveThousandGeneCopiesHasNoInterval) {
  // 4990 + 10 makes exactly 5000 copies, where theta(k) is still given but its interval is not;
  // the 8 copies of the small table get both.
  hapl({"a", "1"}, 4990);
  hapl({"b", "1"}, 10);
  www.ComputeTheta = 4;
  const std::string r = run(2);
  EXPECT_TRUE(has(r, "         Theta(k) : "));
  EXPECT_FALSE(has(r, "confidence interval"));
  // The interval would have followed theta(k), so without it the text stops in the middle of a
  // line.
  EXPECT_NE(r.back(), '\n');
}

TEST_F(StandardDriverTest, NeutralityTestsOfOneHaplotypeAndTheListReusedByChakraborty) {
  hapl({"a", "1"}, 4);
  const std::string r = run(128 + 256);
  EXPECT_TRUE(has(r, "Slatkin, M. (1996).</i>\nWarning: Ewens-Watterson's test of selective neutrality cannot be "
                     "performed \nwhen there is a single haplotype in the sample. Skipping task...\n\n"));
  EXPECT_FALSE(has(log.text(), "Testing neutrality (Ewens-Watterson )"));
  // Chakraborty's test must find its haplotype list even though the Ewens-Watterson test before it
  // was skipped.
  EXPECT_FALSE(has(log.text(), "not found"));
  EXPECT_TRUE(has(log.text(), "\tPerforming Chakraborty's neutrality and amalgamation test ...\n"));

  // With merged haplotype definitions both tests count the sample's list, merged before
  // the runs: no distances are computed for them.
  hapl({"a", "2"}, 2);
  // Repeats the definition a2 on purpose: the counts 4, 2 and 1 merge into 4 and 3, two
  // haplotypes, so the Ewens-Watterson test now has something to test.
  hapl({"a", "2"}, 1);
  www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  run(128 + 256);
  EXPECT_EQ(count_of(log.text(), "Beginning distance computations"), 0);
  EXPECT_TRUE(has(log.text(), "\tTesting neutrality (Ewens-Watterson )...\n"));
}

TEST_F(StandardDriverTest, TheEwensWattersonSectionAloneGoesOnAfterAStopRequest) {
  add_small_table();
  // Set before the runs and never cleared, so it holds for both calls below.
  www.StopFlag = 1;
  // The sample banner and nothing after it.
  EXPECT_TRUE(run(1 + 2).ends_with("\n== Sample : \tpop1\n" + std::string(79, '=') + "\n\n"));
  // Under the stop request the Ewens-Watterson test is still carried out, whereas Chakraborty's
  // section gets its banner but no computation, which only the log reveals.
  const std::string r = run(128 + 256);
  EXPECT_TRUE(has(r, "== Ewens-Watterson tests of selective neutrality : (pop1)"));
  EXPECT_TRUE(has(log.text(), "\tTesting neutrality (Ewens-Watterson )...\n"));
  EXPECT_TRUE(has(r, "== Chakraborty's test of selective neutrality : (pop1)"));
  EXPECT_FALSE(has(log.text(), "Performing Chakraborty's"));
}
