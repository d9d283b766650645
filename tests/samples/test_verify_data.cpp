/*
 * Builds small collections of samples by hand and checks what verify_data() returns, removes and
 * logs. It returns 1 when the data pass and 0 on a failure. The tests fill the fixture's samples,
 * make the call, then read the entry lists, the sample sizes and the log. Together they fix an
 * order of work: the samples are taken in turn, entries of missing data are dropped and the sizes
 * corrected, and the numbers of loci of different samples are compared last.
 */
#include <gtest/gtest.h>

#include <string>

#include "samples/built_samples.h"

namespace {

using VerifyData = zeltest::BuiltSamples;

TEST_F(VerifyData, EmptyCollectionPasses) { EXPECT_EQ(samples.verify_data(), 1); }

// Counts 2, 5 and 1 go in; the entry of 5 goes out, which leaves 2 entries, 3 gene copies and an
// inverse of 1/3.
TEST_F(VerifyData, HaplotypeEntriesHoldingOnlyMissingDataAreRemoved) {
  Population& a = add_sample("a");
  add_entry(a, {"1", "2"}, 2);
  HaploDef* missing = add_entry(a, {"?", "?"}, 5);
  add_entry(a, {"??", "?"}, 1);  // "??" is an allele, not missing data
  ASSERT_EQ(samples.verify_data(), 1) << log.text();
  ASSERT_EQ(a.hapl_list.count(), 2);
  EXPECT_EQ(a.hapl_list[1]->def->alleles[0]->name, "??");
  EXPECT_EQ(a.num_entries, 2);
  EXPECT_EQ(a.sample_size, 3.0);
  EXPECT_DOUBLE_EQ(a.inv_sample_size, 1.0 / 3.0);
  // The dropped entry also takes its 5 copies off the shared definition, which other code may
  // still point to.
  EXPECT_EQ(missing->count, 0);
  EXPECT_EQ(list.haplotypes.count(), 3);  // the definition stays in the list
}

// Counts are of individuals and sizes of gene copies: without the 5, 1 + 2 individuals remain, so
// the size is 6 and the frequencies are 1/3 and 2/3.
TEST_F(VerifyData, PhenotypesMissingInBothGametesAreRemovedWithTwiceTheirCount) {
  samples.profile.GenotypicData = 1;
  Population& a = add_sample("a");
  add_phenotype(a, {"?", "?"}, {"?", "?"}, 5);
  add_phenotype(a, {"?", "?"}, {"1", "?"}, 1);  // one gamete holds data: kept
  add_phenotype(a, {"1", "2"}, {"1", "2"}, 2);
  ASSERT_EQ(samples.verify_data(), 1) << log.text();
  ASSERT_EQ(a.phen_db.phenotypes.count(), 2);
  EXPECT_EQ(a.num_entries, 2);
  EXPECT_EQ(a.sample_size, 6.0);
  EXPECT_DOUBLE_EQ(a.inv_sample_size, 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(a.phen_db.phenotypes[0]->rel_freq, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(a.phen_db.phenotypes[1]->rel_freq, 2.0 / 3.0);
}

// With '-' as the symbol, "?" is an ordinary allele, so just the "-" entry goes.
TEST_F(VerifyData, MissingDataSymbolComesFromTheProfile) {
  samples.profile.MissingData = '-';
  Population& a = add_sample("a");
  add_entry(a, {"1"}, 1);
  add_entry(a, {"?"}, 1);
  add_entry(a, {"-"}, 1);
  ASSERT_EQ(samples.verify_data(), 1);
  EXPECT_EQ(a.hapl_list.count(), 2);
}

TEST_F(VerifyData, SampleWithoutEntries) {
  add_sample("a");
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_TRUE(logged("#[ERROR # 1] from function \"Samples::verify_data() (sample \"a\")\" : a population has no defined data\n"));
}

TEST_F(VerifyData, SampleWithoutPhenotypes) {
  samples.profile.GenotypicData = 1;
  add_sample("a");
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_TRUE(logged("from function \"Samples::verify_data() (sample \"a\")\" : a population has no defined data\n"));
}

TEST_F(VerifyData, EntriesWithDifferentNumbersOfLoci) {
  Population& a = add_sample("a");
  add_entry(a, {"1", "2"}, 1);
  add_entry(a, {"1", "2", "3"}, 1);
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_TRUE(logged("from function \"Samples::verify_data()\" : haplotypes have different number of loci\n"));
}

TEST_F(VerifyData, PhenotypesWithDifferentNumbersOfLoci) {
  samples.profile.GenotypicData = 1;
  Population& a = add_sample("a");
  add_phenotype(a, {"1", "2"}, {"1", "2"}, 1);
  add_phenotype(a, {"1"}, {"1"}, 1);
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_TRUE(logged("from function \"Samples::verify_data()\" : phenotypes have different number of loci\n"));
}

// The message arises after both samples were walked: b has lost its "?" entry although the check
// then fails on 10 loci against 12.
TEST_F(VerifyData, SamplesWithDifferentNumbersOfLociAfterCleaningThemAll) {
  Population& a = add_sample("a");
  add_entry(a, Names(10, "1"), 1);
  Population& b = add_sample("b");
  add_entry(b, Names(12, "1"), 1);
  add_entry(b, Names(12, "?"), 4);
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_TRUE(logged("from function \"Samples::verify_data()\" : samples do not have the same number of loci\n"));
  EXPECT_EQ(b.hapl_list.count(), 1);  // cleaned before the comparison
}

// The mismatch in a returns before b is touched, so b still holds its "?" entry and its size of 2.
TEST_F(VerifyData, TheFirstFailingSampleStopsTheWalk) {
  Population& a = add_sample("a");
  add_entry(a, {"1", "2"}, 1);
  add_entry(a, {"1"}, 1);
  Population& b = add_sample("b");
  add_entry(b, {"1", "2"}, 1);
  add_entry(b, {"?", "?"}, 1);
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_EQ(b.hapl_list.count(), 2);
  EXPECT_EQ(b.sample_size, 2.0);
}

// b also has two loci against a's one, but having no data is reported first.
TEST_F(VerifyData, ASampleLeftWithoutDataFailsTheCheck) {
  Population& a = add_sample("a");
  add_entry(a, {"1"}, 1);
  Population& b = add_sample("b");
  add_entry(b, {"?", "?"}, 3);
  add_sample("c");  // not reached
  EXPECT_EQ(samples.verify_data(), 0);
  EXPECT_EQ(b.hapl_list.count(), 0);
  EXPECT_TRUE(logged("\tSample \"b\" holds only missing data.\n"
                     "   1 #[ERROR # 1] from function \"Samples::verify_data() (sample \"b\")\" : a population has no defined data\n"))
      << log.text();
}

}  // namespace
