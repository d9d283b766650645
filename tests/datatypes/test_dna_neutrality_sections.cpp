#include <gtest/gtest.h>

#include <string>

#include "core/ran3.h"
#include "datatypes/dna_driver_fixture.h"

// The Ewens-Watterson and Chakraborty sections of the DNA driver and the list of real
// haplotypes they share with Fu's test. Expected values were worked out by hand from
// Ewens' sampling formula: for counts c of n gene copies, H = n/(n-1)(1 - sum p^2),
// theta(Hom) solves 1/(1 + t(1 + 2(t+1)/((t+2)(t+3)))) = 1 - H, and
// P(K = j) = |s(n, j)| theta^j / (theta (theta+1) ... (theta+n-1)).

TEST_F(DnaDriverTest, EwensWattersonAndChakrabortyOnTheSampleCounts) {
  // Counts 3, 2, 1 entered out of order: the tests see them in descending order.
  add("GCGTACGTAC", 1);
  add("ACGTACGTAC", 3);
  add("ACGTACGTAT", 2);
  long seed = -4242;
  initialize_ran3(&seed);
  www.NumIterationsNeutralityTests = 200;
  const std::string text = run(TASK_EWENS_WATTERSON | TASK_CHAKRABORTY);

  EXPECT_TRUE(has(text, "\n" + std::string(50, '=') + "\n== Ewens-Watterson tests of selective neutrality : (pop1)\n"));
  EXPECT_TRUE(has(text, "\n" + std::string(47, '=') + "\n== Chakraborty's test of selective neutrality : (pop1)\n"));
  EXPECT_TRUE(has(text, "Original haplotype definition was used for the tests\n\n"
                        "No. of genes in sample                 :           6\n"
                        "No. of haplotypes in sample            :           3\n"
                        "Observed F value                       :     0.38889\n"));
  EXPECT_TRUE(has(text, "No. of simulated samples               :         200\n"));
  // Observed table: rank, relative and absolute frequency, largest count first.
  EXPECT_TRUE(has(text, "         1   0.5000000          3.0000\n"
                        "         2   0.3333333          2.0000\n"
                        "         3   0.1666667          1.0000\n"));
  // Chakraborty: H = 0.73333, theta(Hom) = 2.12235, E(k) = 3.25354.
  EXPECT_TRUE(has(text, "No. of genes in sample       :     6.00000\n"
                        "No. of alleles in sample (k) :           3\n"
                        "Observed Homozygosity        :     0.26667\n"
                        "Exp. No. of alleles          :     3.25354\n"
                        "P(exactly k alleles)         :     0.35252\n"
                        "P(k or more alleles)         :     0.75599\n"));
  EXPECT_LT(text.find("== Ewens-Watterson"), text.find("== Chakraborty"));
  EXPECT_NEAR(dna.list_sum_sq_freq, 14.0 / 36.0, 1e-12);
  EXPECT_GE(dna.ewens_p, 0.0);
  EXPECT_LE(dna.ewens_p, 1.0);
  EXPECT_NEAR(dna.chakraborty_p, 0.755992, 1e-5);
  EXPECT_NEAR(dna.exp_num_alleles, 3.253542, 1e-5);
}

TEST_F(DnaDriverTest, EwensWattersonWithOnlyOnePossibleConfiguration) {
  // Two alleles in three genes: every random configuration is {2, 1}, so F = 5/9
  // always and both P-values are 1.
  add("ACGTACGTAC", 1);
  add("ACGTACGTAT", 2);
  www.NumIterationsNeutralityTests = 20;
  const std::string text = run(TASK_EWENS_WATTERSON);
  EXPECT_TRUE(has(text, "Observed F value                       :     0.55556\n"
                        "Expected F value                       :     0.55556\n"
                        "No. of simulated samples               :          20\n"
                        "Ewens-Watterson test:\n"
                        "Pr(rand F &lt;= obs F)                    :     1.00000\n"
                        "Slatkin's Exact test P-value           :     1.00000\n"));
  EXPECT_EQ(dna.ewens_p, 1.0);
  EXPECT_EQ(dna.slatkin_p, 1.0);
}

TEST_F(DnaDriverTest, SingleHaplotypeSkipsBothTests) {
  add("ACGTACGTAC", 4);
  const std::string text = run(TASK_EWENS_WATTERSON | TASK_CHAKRABORTY);
  const std::string log_text = log.text();
  for (const char* test : {"Ewens-Watterson's test", "Chakraborty's test"}) {
    const std::string warning = std::string("Warning: ") + test +
                                " of selective neutrality cannot be performed \n"
                                "when there is a single haplotype in the sample. Skipping task...\n\n";
    EXPECT_TRUE(has(text, warning)) << test;
    EXPECT_TRUE(has(log_text, std::string("\t\tWarning: ") + test)) << test;
  }
  EXPECT_FALSE(has(log_text, "500k100.bnb"));
  EXPECT_FALSE(has(text, "Observed F value"));
  EXPECT_FALSE(has(text, "P(k or more alleles)"));
  EXPECT_EQ(dna.ewens_p, -1.0);
  EXPECT_EQ(dna.chakraborty_p, -1.0);
}

TEST_F(DnaDriverTest, MergedDefinitionsTestTheSampleList) {
  // The list as merged before the runs (here 2, 1, 1, as K counts it) is what the three
  // tests count; the driver merges nothing more.
  add("ACGTACGTAC", 2);
  add("ACGTACGTAC", 1);
  add("GCGTACGTAC", 1);
  dna.num_read_hapl = 4;
  www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  www.NumIterationsNeutralityTests = 10;
  const std::string text = run(TASK_EWENS_WATTERSON | TASK_CHAKRABORTY | TASK_FU_FS);
  // F = (4 + 1 + 1) / 16.
  EXPECT_TRUE(has(text, "Haplotype real differences were checked before tests\n\n"
                        "No. of genes in sample                 :     4.00000\n"
                        "No. of original haplotypes in sample   :           4\n"
                        "No. of different haplotypes in sample  :           3\n"
                        "Observed F value                       :     0.37500\n"));
  EXPECT_TRUE(has(text, "No. of genes in sample                    :     4.00000\n"
                        "No. of original haplotypes in sample      :           4\n"
                        "No. of different haplotypes in sample (k) :           3\n"));
  // Fu: pi = 3/6; S' = P(K >= 3 | 4, 0.5) = (6 * 0.5^3 + 0.5^4) / (0.5 * 1.5 * 2.5 * 3.5)
  // = 0.1238095, Fs = ln(S'/(1 - S')) = -1.95684.
  EXPECT_TRUE(has(text, "Original No. of alleles      :           4\n"
                        "Actual No. of # alleles  (k) :           3\n"
                        "Theta(Pi)                    :     0.50000\n"));
  EXPECT_TRUE(has(text, "Fs                           :    -1.95684\n"));
  EXPECT_EQ(dna.chakraborty_p, -1.0);
}

TEST_F(DnaDriverTest, FuCountsTheSampleListWhetherOrNotTheEwensWattersonSectionRan) {
  // The list merged before the runs is the one count: DeletionWeight 0, which makes the
  // indel sequence at distance 0 from the first, merges nothing here.
  struct Case {
    long mask;
    const char* k_line;
  };
  for (const Case& c : {Case{TASK_EWENS_WATTERSON | TASK_FU_FS, "Actual No. of # alleles  (k) :           3\n"},
                        Case{TASK_FU_FS, "Actual No. of # alleles  (k) :           3\n"}}) {
    PopulDNA sample;
    sample.name = "pop1";
    for (auto [sequence, count] : {std::pair{"ACGTACGTAC", 3}, std::pair{"ACGTACGT-C", 1}, std::pair{"GCGTACGTAC", 1}}) {
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->definition = sequence;
      sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), count}));
      sample.sample_size += count;
    }
    sample.num_entries = 3;
    www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
    www.DeletionWeight = 0.0;
    www.NumIterationsNeutralityTests = 0;
    www.TaskNumber = c.mask;
    restart();
    sample.test_methods(www);
    result.flush();
    EXPECT_TRUE(has(zeltest::read_file(dir.path() / "result.htm"), c.k_line)) << c.mask;
  }
}

TEST_F(DnaDriverTest, EveryCitationOfTheDriverIsKnown) {
  add_standard_sample();
  www.NumIterationsNeutralityTests = 0;
  www.MismatchDemogExp = false;
  www.MismatchSpatialExp = false;
  const std::string text = run(TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY | TASK_MISMATCH | TASK_TAJIMA |
                               TASK_EWENS_WATTERSON | TASK_CHAKRABORTY | TASK_FU_FS);
  EXPECT_TRUE(has(text, "<i>"));
  EXPECT_FALSE(has(text, "<i></i>"));
}
