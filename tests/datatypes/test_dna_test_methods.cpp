/*
 * Runs the DNA sample driver through the DnaDriverTest fixture and checks both the text it writes
 * and the results it leaves in the sample. A test fills the sample, sets options in www, and then
 * passes run a mask of task bits; the options must be in place first because the run works from
 * them. Expected values are small enough to work out by hand, and unavailable results have their
 * own notices and marker values. The recessive case calls test_methods directly on a second sample
 * with its own result stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ran3.h"
#include "datatypes/dna_driver_fixture.h"
#include "output/batch_file.h"
#include "output/batch_streams.h"
#include "support/run_binary.h"
#include "support/batch_rows.h"

// Six gene copies in three haplotypes with counts 3, 2 and 1 give H = 6/5 (1 - 14/36) = 0.7333. Of
// the 15 pairs, 9 differ at one site and 2 at two, so pi = 13/15. Two polymorphic sites give
// theta(S) = 2 / (1 + 1/2 + 1/3 + 1/4 + 1/5) = 0.875912. Pi lies just below that, so D is slightly
// negative.
TEST_F(DnaDriverTest, DiversityAndTajimaSectionsWithHandValues) {
  add_standard_sample();
  www.ComputeTheta = THETA_S | THETA_PI;
  const std::string text = run(TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY | TASK_TAJIMA);
  const std::string rule(79, '=');
  EXPECT_TRUE(has(text, "\n" + rule + "\n== Sample : \tpop1\n" + rule + "\n\n"));
  EXPECT_TRUE(has(text, "\n" + std::string(31, '=') + "\n== Standard diversity indices : (pop1)\n"));
  EXPECT_TRUE(has(text, "No. of gene copies       : 6\nNo. of sequences         : 3"));
  EXPECT_TRUE(has(text, "\nNo. of polymorphic sites : 2\n"));
  EXPECT_TRUE(has(text, "\nGene diversity           :  0.7333 +/- "));
  EXPECT_TRUE(has(text, "\nMean number of pairwise differences          :     0.866667 +/- "));
  EXPECT_TRUE(has(text, "Theta(S) :     0.875912\n"));
  EXPECT_TRUE(has(text, "Theta(Pi) :     0.866667\n"));
  EXPECT_TRUE(has(text, "No. of sites with substitutions (S)   :        2\n"));
  EXPECT_TRUE(has(text, "\nTajima's D                            : -0.05002\n"));
  EXPECT_FALSE(has(text, "No. of simulations"));
  EXPECT_NEAR(dna.gene_diversity, 0.733333, 1e-6);
  EXPECT_NEAR(dna.mean_pairwise_diff, 13.0 / 15.0, 1e-12);
  EXPECT_NEAR(dna.theta_s, 0.875912, 1e-6);
  EXPECT_NEAR(dna.tajima_d, -0.0500174, 1e-6);
  // The section order follows the task bits.
  EXPECT_LT(text.find("== Standard diversity"), text.find("== Molecular diversity"));
  EXPECT_LT(text.find("== Molecular diversity"), text.find("== Tajima's test"));
  // Fu's test not selected: no Fs.
  EXPECT_EQ(dna.fu_fs, 0.0);
  // -1 marks a P-value that was not computed; 0 could not, because it is a possible P-value.
  EXPECT_EQ(dna.fu_fs_p, -1.0);
}

TEST_F(DnaDriverTest, TajimaBetaApproximationPValue) {
  // n = 6, S = 2, pi = 13/15: D = -0.0500174 and, on Tajima's beta distribution
  // between Dmin = -1.5577 and Dmax = 2.4127, the two-sided P-value 0.958814 (worked
  // out with the incomplete beta function in 60-digit decimals). Without simulations
  // the sample keeps it; the batch row has it in its "P-value beta approx." column.
  add_standard_sample();
  const std::filesystem::path file = dir.path() / "tajima.sum";
  www.batch().switches.tajima = 1;
  www.batch().tajima = std::make_unique<BatchFile>(file.string(), BatchFile::Mode::truncate);
  www.NumSimulFuTest = 0;
  run(TASK_TAJIMA);
  // The row is read back from disk below, so the batch file has to be written out and closed
  // first.
  zeltest::write_and_close(www.batch().tajima);
  EXPECT_NEAR(dna.tajima_d_p, 0.95881412396183696, 1e-9);
  const std::string row = zeltest::read_file(file);
  // Comparing from the quoted sample name skips whatever stands before it in the file. If the name
  // is absent, find returns npos and substr throws, so the test still fails.
  EXPECT_EQ(row.substr(row.find("\"pop1\"")), "\"pop1\"\t6\t2\t0.875912\t0.866667\t-0.050017\t0.958814\n");
}

// With theta = pi = 13/15 and n = 6, Ewens' formula gives P(k=1) = 0.2031 and P(k=2) = 0.4020. The
// chance of at least the 3 observed alleles is then 0.3949, and Fs = ln(0.3949 / 0.6051) =
// -0.4268.
TEST_F(DnaDriverTest, FuFsAgainstEwensFormulaAndSimulatedPValue) {
  add_standard_sample();
  // ran3 is initialised by a negative seed; a fixed one makes the simulated samples repeatable.
  long seed = -12345;
  initialize_ran3(&seed);
  www.NumSimulFuTest = 60;
  const std::string text = run(TASK_FU_FS);
  EXPECT_TRUE(has(text, "== Fu's Fs test of selective neutrality : (pop1)"));
  EXPECT_TRUE(has(text, "Original No. of alleles(k)   :           3\n"));
  EXPECT_TRUE(has(text, "Fs                           :    -0.42679\n"));
  EXPECT_TRUE(has(text, "\nNo. of simulations           :          60"));
  EXPECT_NEAR(dna.fu_fs, -0.426788, 1e-5);
  // The P-value comes from the 60 simulated samples, so only its range is checked, not a hand
  // value.
  EXPECT_GE(dna.fu_fs_p, 0.0);
  EXPECT_LE(dna.fu_fs_p, 1.0);
}

TEST_F(DnaDriverTest, TajimaSimulationsGiveAnEmpiricalPValue) {
  add_standard_sample();
  long seed = -777;
  initialize_ran3(&seed);
  // A single simulated D has no spread, hence the zero S.D., and the share of simulations on one
  // side of the observed D can only be 0/1 or 1/1.
  www.NumSimulFuTest = 1;
  std::string text = run(TASK_TAJIMA);
  EXPECT_TRUE(has(text, "\nNo. of simulations                    :        1"));
  EXPECT_TRUE(has(text, "\nS.D. D                                :  0.00000"));
  EXPECT_TRUE(dna.tajima_d_p == 0.0 || dna.tajima_d_p == 1.0);
}

TEST_F(DnaDriverTest, DistanceTaskAloneWritesNothing) {
  add_standard_sample();
  // The two distance settings differ on purpose: the matrix left by this task has to follow
  // DistanceMethodAMOVA, not DistanceMethod.
  www.DistanceMethodAMOVA = 0;
  www.DistanceMethod = 2;
  const std::string text = run(TASK_PAIRWISE_DISTANCES);
  EXPECT_EQ(text, "");
  ASSERT_NE(dna.distance_matrix, nullptr);
  EXPECT_EQ(dna.distance_method, 0);
  // Indices count from 0, so this is the third haplotype against the second, which differ at both
  // polymorphic sites.
  EXPECT_EQ((*dna.distance_matrix)(2, 1), 2.0);
}

TEST_F(DnaDriverTest, UnknownPhaseRefusals) {
  add_standard_sample();
  www.GenotypicData = 1;
  www.GameticPhase = 0;
  // Stale values are planted so that the checks at the end prove that a refused Fu's test still
  // resets both fields.
  dna.fu_fs = 3.0;
  dna.fu_fs_p = 0.5;
  const std::string text =
      run(TASK_MISMATCH | TASK_TAJIMA | TASK_EWENS_WATTERSON | TASK_CHAKRABORTY | TASK_FU_FS);
  const std::string tail =
      "in case of genotypic data with unknown gametic phase\n\nWe hope to change it in a future release...\n\n";
  for (const char* first : {"Mismatch distribution cannot be computed \n", "Tajima's test cannot be computed \n",
                            "Ewens-Watterson tests cannot be computed \n", "Chakraborty's test cannot be computed \n",
                            "Fu's Fs test cannot be computed \n"})
    EXPECT_TRUE(has(text, std::string(first) + tail)) << first;
  // These analyses are refused before their section heading is written, so the notice stands
  // without one.
  EXPECT_FALSE(has(text, "== Mismatch distribution"));
  EXPECT_FALSE(has(text, "== Ewens-Watterson"));
  EXPECT_EQ(dna.fu_fs, 0.0);
  EXPECT_EQ(dna.fu_fs_p, -1.0);
}

TEST_F(DnaDriverTest, RecessiveDataAndAllCopiesDifferent) {
  // Three single copies give a gene diversity of 3/2 (1 - 3/9) = 1, where an estimate from
  // homozygosity or from the number of alleles has no finite value. Theta(S) needs only the two
  // varying sites and is still printed.
  add("ACGTACGTAC", 1);
  add("ACGTACGTAT", 1);
  add("GCGTACGTAC", 1);
  www.ComputeTheta = THETA_HOM | THETA_K | THETA_S;
  std::string text = run(TASK_MOLECULAR_DIVERSITY);
  EXPECT_TRUE(has(text, "\nUnable to compute Theta(Hom) when all gene copies are different\n"));
  EXPECT_TRUE(has(text, "\nUnable to compute Theta(k) when all gene copies are different\n"));
  EXPECT_TRUE(has(text, "Theta(S) : "));

  PopulDNA recessive;
  recessive.name = "rec";
  // The list entry holds a plain pointer to a definition owned by defs, so defs must outlive this
  // sample.
  recessive.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.front().get(), 2}));
  recessive.sample_size = 2;
  // Opening for both reading and writing fails on a file that does not exist; trunc makes the
  // stream create it.
  std::fstream out(dir.path() / "recessive.htm", std::ios::in | std::ios::out | std::ios::trunc);
  www.ResultStream = &out;
  www.RecessiveAllelesEM = 1;
  // Without the sample banner the file holds the refusal alone, which allows an exact comparison.
  // The standard indices are requested too and add no text.
  www.SampleBanner = 0;
  www.TaskNumber = TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY;
  recessive.test_methods(www);
  // The file is read through a separate handle, so buffered output has to reach it first.
  out.flush();
  EXPECT_EQ(zeltest::read_file(dir.path() / "recessive.htm"),
            "Molecular diversity indices cannot be computed \nfor recessive data\n\n");
}

TEST_F(DnaDriverTest, FuWithOneGeneCopyOrOneAllele) {
  add("ACGTACGTAC", 1);
  std::string text = run(TASK_FU_FS);
  EXPECT_TRUE(has(text, "Fu's Fs test cannot be computed if only one gene in sample\n\n"));
  EXPECT_EQ(dna.fu_fs_p, -1.0);

  // The list and the copy count are reset together, so that the second sample is 4 copies of one
  // haplotype and not 1 + 4.
  dna.hapl_list.flush();
  dna.sample_size = 0;
  add("ACGTACGTAC", 4);
  text = run(TASK_FU_FS);
  EXPECT_TRUE(has(text, "\nObs. k                       :           1\n"
                        "Fu's Fs test cannot be computed if only one allele in sample\n\n"));
  EXPECT_EQ(dna.fu_fs, 0.0);
}

TEST_F(DnaDriverTest, MismatchSectionWithSmallVariance) {
  add("ACGTACGTAC", 3);
  add("ACGTACGTAT", 3);
  // This option asks for the sudden expansion fit, whose heading is checked below.
  www.MismatchDemogExp = true;
  const std::string text = run(TASK_MISMATCH);
  EXPECT_TRUE(has(text, "== Mismatch distribution : (pop1)"));
  EXPECT_TRUE(has(text, "Distance method : Pairwise difference (no Gamma correction)\n\n"));
  EXPECT_TRUE(has(text, "Parameters estimated under the sudden expansion model:"));
  // 9 pairs at 1 difference and 6 at 0: mean 0.6, variance 0.6 (hand computation).
  EXPECT_TRUE(has(text, "\n\nMismatch observed mean              :        0.600"));
}
