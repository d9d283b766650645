/*
 * Checks the operations that run over a whole collection of samples: growth of the list, edits of
 * the DNA text, the workload estimate and the writer of the samples section. The tests build their
 * samples in memory through the fixture and compare the changed texts, totals or output. The data
 * type and the locus separator are globals, so a test sets them before the call that reads them,
 * and removing the separators also resets the second one.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/progress.h"
#include "input/settings.h"
#include "samples/built_samples.h"

namespace {

using SamplesCollection = zeltest::BuiltSamples;

// The capacity moves in steps of 20, and only when an addition no longer fits: the 21st sample
// takes it to 40, the 41st to 60. Sample 21 must still be found at index 20 after the list has
// grown twice.
TEST_F(SamplesCollection, ListGrowsByItsStep) {
  data_type_code = STANDARD;
  EXPECT_EQ(samples.populations.capacity(), 20);
  for (int i = 0; i < 20; ++i) add_sample("s");
  EXPECT_EQ(samples.populations.capacity(), 20);
  add_sample("s21");
  EXPECT_EQ(samples.populations.capacity(), 40);
  for (int i = 0; i < 20; ++i) add_sample("s");
  EXPECT_EQ(samples.populations.capacity(), 60);
  EXPECT_EQ(samples.populations[20]->name, "s21");
  samples.flush_populations();
  EXPECT_EQ(samples.populations.count(), 0);
}

TEST_F(SamplesCollection, DnaUpperCasingAndSeparatorRemoval) {
  data_type_code = DNA;
  locus_separator = ' ';
  Population& a = add_sample("a");
  HaploDef* d1 = add_entry(a, {"a"}, 1, "ac gt");
  Population& b = add_sample("b");
  HaploDef* d2 = add_entry(b, {"a"}, 1, "t\tt a");
  samples.convert_dna_upper();
  samples.rm_separators();
  EXPECT_EQ(d1->definition, "ACGT");
  EXPECT_EQ(d2->definition, "TTA");
  EXPECT_EQ(locus_separator, 0);

  // Phenotypes: both data lines.
  samples.profile.GenotypicData = 1;
  TPhenotype* p = add_phenotype(a, {"a"}, {"a"}, 1);
  p->data1 = "ac";
  p->data2 = "g t";
  add_phenotype(b, {"a"}, {"a"}, 1);
  // The first removal left the global separator at 0, so it is set again before the phenotype
  // texts are edited.
  locus_separator = ' ';
  samples.convert_dna_upper();
  samples.rm_separators();
  EXPECT_EQ(p->data1, "AC");
  EXPECT_EQ(p->data2, "GT");
}

// Blanks part the alleles here, so "12 14 abc" must keep them and its lower case; the global
// separator is still reset to 0.
TEST_F(SamplesCollection, OtherDataTypesKeepTheirTextButLoseTheSeparator) {
  data_type_code = MICROSAT;
  locus_separator = ' ';
  Population& a = add_sample("a");
  HaploDef* d = add_entry(a, {"1"}, 1, "12 14 abc");
  samples.convert_dna_upper();
  samples.rm_separators();
  EXPECT_EQ(d->definition, "12 14 abc");
  EXPECT_EQ(locus_separator, 0);
  // No sample at all: the separator goes too.
  Samples none;
  locus_separator = ';';
  none.rm_separators();
  EXPECT_EQ(locus_separator, 0);
}

// Both edits go through the samples in order and stop at the first one without data: "a" is
// already changed, "c" is not reached, and the separator keeps its value because the removal did
// not finish.
TEST_F(SamplesCollection, ASampleWithoutDataStopsTheTextEdits) {
  data_type_code = DNA;
  locus_separator = ' ';
  Population& a = add_sample("a");
  HaploDef* d1 = add_entry(a, {"a"}, 1, "a c");
  add_sample("empty");
  Population& c = add_sample("c");
  HaploDef* d3 = add_entry(c, {"a"}, 1, "g t");
  samples.convert_dna_upper();
  samples.rm_separators();
  EXPECT_EQ(d1->definition, "AC");
  EXPECT_EQ(d3->definition, "g t");
  EXPECT_EQ(locus_separator, ' ');
  EXPECT_TRUE(logged("#[ERROR # 1] from function \"Samples::convert_dna_upper() (sample \"empty\")\" : a population has no defined data\n"));
  EXPECT_TRUE(logged("#[ERROR # 2] from function \"Samples::rm_separators() (sample \"empty\")\" : a population has no defined data\n"));
}

TEST_F(SamplesCollection, WorkloadOfTheWholeRun) {
  data_type_code = STANDARD;
  for (const char* n : {"a", "b", "c"}) add_entry(add_sample(n), {"1", "2"}, 1);
  settings www;
  struct Case {
    long tasks;
    long pop_diff;
    int detect;
    double expected;
  };
  // Worked out by hand for three samples of two loci, per-sample loads included.
  const Case cases[] = {
      {TASK_EXACT_DIFFERENTIATION, 19999, 0, (1.0 + 3.0) * 19999.0 / 500.0},
      {TASK_EXACT_DIFFERENTIATION, 20000, 0, (1.0 + 3.0) * 20000.0 / 1000.0},
      // Individual level: f = 4; 1000 x 4 / 100 + 2 x 4 x 1000 / 100.
      {TASK_AMOVA, 0, 0, 40.0 + 80.0},
      // 100 / 100 per sample, then 3 x 2 x 0.5 x 100 / 100.
      {TASK_PAIRWISE_FST, 0, 0, 3.0 + 3.0},
      // 10 x 20000 + 3 x two loci in the first sample's allele database.
      {0, 0, 1, 200000.0 + 6.0},
  };
  // These settings stay the same for all cases, so a load may count only when its task or flag is
  // chosen: the last case must give 200006 with nothing from AMOVA or FST.
  www.IncludeIndividualLevel = 1;
  www.HaplAMOVA = 1;
  www.LocByLocAMOVA = 1;
  www.NumPermutationsAMOVA = 1000;
  www.NumPermutationsFST = 100;
  www.NumberOfSimsForFDist2 = 20000;
  samples.set_allele_database(&db);
  EXPECT_EQ(samples.populations[2]->allele_db, &db);
  for (const Case& c : cases) {
    www.TaskNumber = c.tasks;
    www.NumPermutPopDiff = c.pop_diff;
    www.DetectSelectedLoci = c.detect;
    // Starting from 5 and 7 shows that the estimate replaces the old total instead of adding to
    // it, and sets the work done back to zero.
    progress_done = 5.0;
    progress_total = 7.0;
    samples.estimate_workload(www);
    EXPECT_DOUBLE_EQ(progress_total, c.expected) << c.tasks;
    EXPECT_EQ(progress_done, 0.0);
  }
}

TEST_F(SamplesCollection, SamplesSectionWriter) {
  std::ostringstream empty;
  samples.write_samples_section(empty);
  EXPECT_EQ(empty.str(), "\n\t[[Samples]]\n\n\n\n");

  data_type_code = DNA;
  Population& a = add_sample("a");
  add_entry(a, {"A"}, 2, "ACGT");
  std::ostringstream one_sample;
  one_sample << a;
  std::ostringstream os;
  samples.write_samples_section(os);
  EXPECT_EQ(os.str(), "\n\t[[Samples]]\n\n" + one_sample.str() + "\n\n");
}

}  // namespace
