#include <gtest/gtest.h>

#include <string>

#include "core/ran3.h"
#include "datatypes/popul_dna.h"
#include "datatypes/rflp_driver_fixture.h"

namespace {

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(RflpDriverTest, TajimaLinesWithHandValues) {
  add_standard_sample();
  const std::string text = run(TASK_TAJIMA);
  EXPECT_TRUE(has(text, section_banner(42, "== Tajima's test of selective neutrality : (pop1)\n")));
  EXPECT_TRUE(has(text, "Sample size                           :        6\n"
                        "No. of segregating sites (S)          :        2\n"
                        "Mean No. of pairwise differences (Pi) :   0.8667\n"
                        "Distance method                       : Pairwise difference (no Gamma correction)\n"
                        "Tajima's D                            :  -0.0500\n"));
  EXPECT_FALSE(has(text, "No. of simulations"));
  EXPECT_NEAR(rflp.tajima_d, -0.0500174, 1e-6);
  EXPECT_NEAR(rflp.theta_s, 0.875912, 1e-6);
  EXPECT_TRUE(has(log.text(), "\tComputing Tajima's D ...\n"));
}

TEST_F(RflpDriverTest, TajimaCountsDeletionSitesInDButNotInTheta) {
  // 0110 x2, 0-10 x1, 0111 x1, one substitution site (theta(S) = 1 / (1 + 1/2 + 1/3) =
  // 0.545455). With deletions counting, pi = (2 + 2 + 2) / 6 = 1 over two polymorphic
  // sites; without, pi = (0 + 2 + 1) / 6 = 0.5 over one. By Tajima's (1989) formula with
  // n = 4: D(S = 2, pi = 1) = -0.709896, D(S = 1, pi = 0.5) = -0.612372. The standard
  // indices running first (and identifying the haplotypes) change nothing: the deletion
  // site must not count as polymorphic when no distance counts it (D would be -4.614325).
  struct Case {
    double deletion_weight;
    long mask;
    double d;
  };
  const Case cases[] = {{1.0, TASK_TAJIMA, -0.709896},
                        {1.0, TASK_STANDARD_INDICES | TASK_TAJIMA, -0.709896},
                        {0.0, TASK_TAJIMA, -0.612372},
                        {0.0, TASK_STANDARD_INDICES | TASK_TAJIMA, -0.612372}};
  for (const Case& c : cases) {
    PopulRFLP sample;
    sample.name = "pop1";
    add(sample, "0110", 2);
    add(sample, "0-10", 1);
    add(sample, "0111", 1);
    www.DeletionWeight = c.deletion_weight;
    www.TaskNumber = c.mask;
    result.close();
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    sample.test_methods(www);
    result.flush();
    const std::string text = zeltest::read_file(dir.path() / "result.htm");
    EXPECT_TRUE(has(text, "No. of segregating sites (S)          :        1\n")) << c.deletion_weight << " " << c.mask;
    EXPECT_NEAR(sample.tajima_d, c.d, 1e-6) << c.deletion_weight << " " << c.mask;
    EXPECT_NEAR(sample.theta_s, 0.545455, 1e-6) << c.deletion_weight << " " << c.mask;
  }
}

TEST_F(RflpDriverTest, TajimaSimulationsWithoutVarianceAreReported) {
  // A sample without polymorphism simulates samples without mutations: every D and
  // theta(S) is 0, so both variances are 0 (reported) and P(D sim <= D obs) = 1.
  add("0101", 4);
  www.NumSimulFuTest = 3;
  const std::string text = run(TASK_TAJIMA);
  EXPECT_TRUE(has(text, "\nNo. of simulations                    :        3"
                        "\nObs. Theta(S)                         :  0.00000"));
  EXPECT_TRUE(has(text, "\nS.D. D                                :  0.00000"));
  EXPECT_EQ(rflp.tajima_d_p, 1.0);
  EXPECT_EQ(occurrences(log.text(), "\"PopulRFLP::test_methods#Tajima's test()\" : attempt to compute negative sqrt"), 2u);

  // One replicate: standard deviations of 0 without a report.
  PopulRFLP one;
  one.name = "pop2";
  add(one, "0101", 4);
  www.NumSimulFuTest = 1;
  www.TaskNumber = TASK_TAJIMA;
  one.test_methods(www);
  EXPECT_EQ(occurrences(log.text(), "attempt to compute negative sqrt"), 2u);
}

TEST_F(RflpDriverTest, FuWithOneAlleleStillLogsItsEnd) {
  add("0101", 4);
  const std::string text = run(TASK_FU_FS);
  EXPECT_TRUE(has(text, "\nSample size                  :     4.00000\nObs. k                       :           1\n"
                        "Fu's Fs test cannot be computed if only one allele in sample\n"));
  EXPECT_TRUE(has(log.text(), "\tPerforming Fu's Fs neutrality test ...\n\tdone ! ("));
  EXPECT_EQ(rflp.fu_fs, 0.0);
  EXPECT_EQ(rflp.fu_fs_p, -1.0);
}

TEST_F(RflpDriverTest, FuSimulatedSamplesReportWhyTheyHaveNoFs) {
  // Nine copies of one haplotype and one of another: theta(pi) = 9/45 = 0.2, so most
  // simulated samples carry no mutation, and each of those reports that it has no
  // molecular diversity. The observed sample has some and reports nothing.
  add("0", 9);
  add("1", 1);
  long seed = -2024;
  initialize_ran3(&seed);
  www.NumSimulFuTest = 20;
  const std::string text = run(TASK_FU_FS);
  EXPECT_TRUE(has(text, "Theta(Pi)                    :     0.20000\n"));
  EXPECT_TRUE(has(text, "\nNo. of simulations           :          20"));
  EXPECT_GT(occurrences(log.text(), "No molecular diversity within a sample while performing Fu's test"), 0u);
  EXPECT_GE(rflp.fu_fs_p, 0.0);
  EXPECT_LE(rflp.fu_fs_p, 1.0);
}

TEST_F(RflpDriverTest, SameStatisticsAsTheSameSitesWrittenAsDna) {
  // Twelve sites with a missing entry, 0 written as A and 1 as G: without deletions the
  // two drivers compute the same diversity, theta estimators, Tajima's D and Fu's Fs.
  const char* rflp_defs[] = {"011010010011", "011010110011", "111010010?11", "011000010111", "010010010011"};
  const char* dna_defs[] = {"AGGAGAAGAAGG", "AGGAGAGGAAGG", "GGGAGAAGA?GG", "AGGAAAAGAGGG", "AGAAGAAGAAGG"};
  const int counts[] = {4, 3, 2, 2, 1};
  PopulDNA dna;
  dna.name = "pop1";
  for (int i = 0; i < 5; ++i) {
    add(rflp_defs[i], counts[i]);
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->definition = dna_defs[i];
    dna.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), counts[i]}));
    dna.sample_size += counts[i];
  }
  dna.num_entries = 5;
  www.AllowedLevelOfMissingData = 0.2;
  www.TransitionWeight = www.TranversionWeight = 1.0;
  www.ComputeTheta = THETA_HOM | THETA_S | THETA_K | THETA_PI;
  const long mask = TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY | TASK_TAJIMA | TASK_FU_FS;
  run(mask);
  dna.test_methods(www);

  EXPECT_EQ(rflp.num_usable_loci, dna.num_usable_loci);
  EXPECT_EQ(rflp.num_polymorphic_loci, 5);
  EXPECT_EQ(rflp.sites_with_substitutions, dna.sites_with_substitutions);
  struct Pair {
    const char* name;
    double rflp_value, dna_value;
  };
  const Pair pairs[] = {{"gene diversity", rflp.gene_diversity, dna.gene_diversity},
                        {"pi", rflp.mean_pairwise_diff, dna.mean_pairwise_diff},
                        {"pi s.d.", rflp.mean_pairwise_diff_sd, dna.mean_pairwise_diff_sd},
                        {"pi per site", rflp.site_diversity, dna.nucleotide_diversity},
                        {"theta(Hom)", rflp.theta_hom, dna.theta_hom},
                        {"theta(k)", rflp.theta_k, dna.theta_k},
                        {"theta(S)", rflp.theta_s, dna.theta_s},
                        {"theta(S) s.d.", rflp.theta_s_sd, dna.theta_s_sd},
                        {"theta(pi)", rflp.theta_pi, dna.theta_pi},
                        {"Tajima's D", rflp.tajima_d, dna.tajima_d},
                        {"Fs", rflp.fu_fs, dna.fu_fs}};
  for (const Pair& p : pairs) {
    EXPECT_NE(p.rflp_value, -1.0) << p.name;
    EXPECT_DOUBLE_EQ(p.rflp_value, p.dna_value) << p.name;
  }
}

TEST_F(RflpDriverTest, FuCountsTheSampleListWhetherOrNotTheEwensWattersonSectionRan) {
  // The list merged before the runs is the one count: DeletionWeight 0, which makes the
  // '-' haplotype at distance 0 from the first, merges nothing here.
  struct Case {
    long mask;
    const char* k_line;
  };
  for (const Case& c : {Case{TASK_EWENS_WATTERSON | TASK_FU_FS, "Actual No. of # alleles  (k) :           3\n"},
                        Case{TASK_FU_FS, "Actual No. of # alleles  (k) :           3\n"}}) {
    PopulRFLP sample;
    sample.name = "pop1";
    add(sample, "0110", 3);
    add(sample, "01-0", 1);
    add(sample, "1110", 1);
    www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
    www.DeletionWeight = 0.0;
    www.NumIterationsNeutralityTests = 0;
    www.TaskNumber = c.mask;
    result.close();
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    sample.test_methods(www);
    result.flush();
    EXPECT_TRUE(has(zeltest::read_file(dir.path() / "result.htm"), c.k_line)) << c.mask;
  }
}

TEST_F(RflpDriverTest, SimulatedSamplesLeaveNoSubstitutionSiteMarks) {
  // Only the observed sample's substitution site is marked for the within-samples
  // summary, however many sites the simulated samples vary at.
  add("0000", 5);
  add("1000", 1);
  long seed = -99;
  initialize_ran3(&seed);
  www.NumSimulFuTest = 50;
  run(TASK_TAJIMA | TASK_FU_FS);
  EXPECT_EQ(substitution_site_marks, (std::vector<unsigned char>{1, 0, 0, 0}));
}
