/*
 * Exercises the Population class apart from its text readers: construction, copying and clearing,
 * the conversions between phenotypes, haplotype entries and allele databases, pooling of samples,
 * and the workload estimate. The project list owns the haplotype definitions, while a population
 * holds entries that point to a definition with a count of their own; many checks therefore look
 * at both counts. Conversions add to the project list as well as to the population. The separator,
 * the data type and the progress total are process-wide, so results depend on what is set before a
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/progress.h"
#include "core/restore_on_exit.h"
#include "datatypes/popul_dna.h"
#include "datatypes/popul_standard.h"
#include "input/settings.h"
#include "population_fixture.h"

namespace {

using zeltest::PopulationTest;

// A definition of the project list with its decoded alleles taken from `adb`.
HaploDef* add_definition(Haplo_DB& list, const char* id, const char* text, int count = 0) {
  // Sets only the id, the text and the count. The alleles stay undecoded, so a test that compares
  // haplotypes by alleles has to call decode_alleles() on the result first. The raw pointer is
  // taken before the move because `def` is empty afterwards; the list owns the object.
  auto def = std::make_unique<HaploDef>();
  def->id = id;
  def->definition = text;
  def->count = count;
  HaploDef* added = def.get();
  list.haplotypes.add(std::move(def));
  return added;
}

// Leaves def->count as it is, so the counts of the entries and of the project list can differ in
// these tests.
void add_entry(Population& pop, HaploDef* def, int count) {
  pop.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, count}));
}

TEST(PopulationShortName, StemOfTheFileNames) {
  // A long name gives its first six characters followed by its last three back to front:
  // Population12345 becomes Popula + 543. In "Sample 12" the last three are a blank, 1 and 2, and
  // the blank is dropped. A name of eight characters is just cut to six, and a short or empty one
  // stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"Population12345", "Popula543"}, {"Sample 12", "Sample21"}, {"abc", "abc"}, {"", ""}, {"12345678", "123456"},
  };
  for (const auto& [full, stem] : cases) {
    Population p;
    p.name = full;
    EXPECT_EQ(p.short_name(), stem) << full;
  }
}

using PopulationLifecycle = PopulationTest;

TEST_F(PopulationLifecycle, ConstructionAndInit) {
  Population p;
  EXPECT_EQ(p.number, -1);
  EXPECT_EQ(p.current_hapl_list, &p.hapl_list);
  EXPECT_EQ(p.hapl_list.capacity(), 11);
  EXPECT_EQ(p.hapl_list.delta(), 100);
  EXPECT_EQ(p.allele_db, nullptr);
  EXPECT_EQ(p.count_loci(), 0);
  EXPECT_EQ(p.profile.RecessiveAllele, "null");
}

// The entries are copied as new objects but keep pointing to the same definitions, so the project
// list has to outlive both populations. The allele database and the marks of a finished conversion
// or reading are not carried over: the copy starts with a null allele_db and zero in
// gametes_entered and num_read_hapl.
TEST_F(PopulationLifecycle, AssignmentCopiesDataAndSharesDefinitions) {
  TAlleleDB adb;
  pop.sample_size = 8;
  ASSERT_EQ(read_gametic("h1 5 ACGT\nh2 3 ACGA\n}\n"), 1);
  pop.allele_db = &adb;
  pop.recessive_em = 1;
  pop.alt_anchor_flag = 1;
  pop.gametes_entered = 1;
  pop.num_read_hapl = 7;
  // Longer than the loci of the data: the copy keeps the array as it is.
  pop.polymorphic_loci = {1, 0, 1, 1, 0, 1};
  pop.phen_db.phenotypes.add(std::make_unique<TPhenotype>(my_string("x"), 2.0));

  PopulStandard copy(pop);
  EXPECT_EQ(copy.name, "pop 1");
  EXPECT_EQ(copy.number, 0);
  EXPECT_DOUBLE_EQ(copy.sample_size, 8.0);
  EXPECT_DOUBLE_EQ(copy.inv_sample_size, 0.125);
  EXPECT_EQ(copy.num_entries, 2);
  EXPECT_EQ(copy.recessive_em, 1);
  EXPECT_EQ(copy.alt_anchor_flag, 1);
  ASSERT_EQ(copy.hapl_list.count(), 2);
  EXPECT_NE(copy.hapl_list[0], pop.hapl_list[0]);
  EXPECT_EQ(copy.hapl_list[0]->def, pop.hapl_list[0]->def);
  EXPECT_EQ(copy.hapl_list[1]->count, 3);
  EXPECT_EQ(copy.polymorphic_loci, pop.polymorphic_loci);
  EXPECT_EQ(copy.phen_db.phenotypes.count(), 1);
  EXPECT_EQ(copy.allele_db, nullptr);
  EXPECT_EQ(copy.gametes_entered, 0);
  EXPECT_EQ(copy.num_read_hapl, 0);
  // The pointer has to refer to the copy's own list; a plain member copy would leave it aimed at
  // the list of `pop`.
  EXPECT_EQ(copy.current_hapl_list, &copy.hapl_list);

  // Assigning a population to itself must change nothing. Running the normal copy here would lose
  // allele_db, which an ordinary assignment does not take over.
  Population& self = pop;
  pop = self;
  EXPECT_EQ(pop.hapl_list.count(), 2);
  EXPECT_EQ(pop.allele_db, &adb);
}

// The loci array goes along only with haplotype entries. The source has two flags but no entries,
// so the target ends with an empty array, neither the source's {1, 1} nor its own {0}.
TEST_F(PopulationLifecycle, AssignmentFromAnEmptyListDropsTheLociArray) {
  Population source;
  source.polymorphic_loci = {1, 1};
  Population target;
  target.polymorphic_loci = {0};
  target = source;
  EXPECT_TRUE(target.polymorphic_loci.empty());
}

TEST_F(PopulationLifecycle, PermutationVectors) {
  const int n = 4;
  pop.CreatePermutationVectors(&n);
  EXPECT_EQ(pop.num_hapl_slots, 4);
  EXPECT_EQ(pop.hapl_counts, std::vector<double>(4, 0.0));
  EXPECT_EQ(pop.present_hapl, std::vector<int>(4, 0));
  // Set by hand so that the reset by clear() can be seen.
  pop.num_present = 2;
  pop.clear();
  EXPECT_TRUE(pop.hapl_counts.empty());
  EXPECT_TRUE(pop.present_hapl.empty());
  EXPECT_EQ(pop.num_present, 0);
}

// Without a separator each character is a locus, blanks included: " 112  114 116" has 13. With a
// blank as separator the non-empty tokens count, so the double blank does not add a fourth locus.
TEST_F(PopulationLifecycle, CountLociOfGenotypicData) {
  pop.profile.GenotypicData = 1;
  auto p = std::make_unique<TPhenotype>(my_string("i"), 1.0);
  p->data1 = " 112  114 116";
  pop.phen_db.phenotypes.add(std::move(p));
  EXPECT_EQ(pop.count_loci(), 13);
  locus_separator = ' ';
  EXPECT_EQ(pop.count_loci(), 3);
}

using PopulationConversions = PopulationTest;

// The loci are counted from the data of the population, three for ACG, since the database starts
// empty. One call puts the recessive allele into the three loci, gives them one pattern list and
// sets `filled`.
TEST_F(PopulationConversions, RecessiveAlleleIntoEveryLocusOncePerDatabase) {
  TAlleleDB adb;
  pop.allele_db = &adb;
  pop.profile.RecessiveAllele = "0";
  pop.sample_size = 2;
  ASSERT_EQ(read_gametic("h1 2 ACG\n}\n"), 1);
  pop.make_all_blanks(&locus_separator);
  ASSERT_EQ(adb.num_loci(), 3);
  for (long l = 0; l < 3; ++l) EXPECT_EQ(adb.plain_pattern(l), adb.plain_pattern(0));  // one shared list
  EXPECT_NE(adb.plain_alleles(0), nullptr);
  for (long l = 0; l < 3; ++l) {
    ASSERT_EQ(adb.locus(l)->num_alleles(), 1);
    EXPECT_EQ(adb.locus(l)->allele(0)->name, "0");
  }
  EXPECT_EQ(adb.filled, 1);

  // A second population on the same database finds `filled` set, so its "x" is not added and the
  // loci keep their single allele.
  Population second;
  second.allele_db = &adb;
  second.profile.RecessiveAllele = "x";
  add_entry(second, pop.hapl_list[0]->def, 1);
  second.make_all_blanks(&locus_separator);
  EXPECT_EQ(adb.locus(0)->num_alleles(), 1);
}

TEST_F(PopulationConversions, RecessiveAlleleBehindOtherAllelesIsAnError) {
  TAlleleDB adb;
  adb.add_allele(0, my_string("112"), 1.0);
  pop.allele_db = &adb;
  pop.profile.GenotypicData = 1;
  pop.profile.RecessiveAllele = "null";
  const char separator = ' ';
  auto p = std::make_unique<TPhenotype>(my_string("i"), 1.0);
  p->data1 = " 114  116";
  pop.phen_db.phenotypes.add(std::move(p));
  pop.make_all_blanks(&separator);
  // Locus 0 already holds an allele, so the recessive one lands behind it; locus 1 is new.
  EXPECT_EQ(adb.locus(0)->allele(1)->name, "null");
  EXPECT_EQ(adb.locus(1)->allele(0)->name, "null");
  EXPECT_TRUE(logged("from function \"Population::make_all_blanks()\" : recessive allele inserted"));

  // Without any data there is nothing to count loci from, and the call logs this instead of
  // filling the database.
  TAlleleDB empty_db;
  Population nothing;
  nothing.allele_db = &empty_db;
  nothing.make_all_blanks(&separator);
  EXPECT_TRUE(logged("from function \"Population::make_all_blanks()\" : phenotype data base is empty"));
}

// The relative frequency is the phenotype's count over the sum of counts: 1 / 4 = 0.25 for the
// first and 0.75 for the second. At locus 1 the C comes from one gamete of the first phenotype
// (0.125) and both of the second (0.75).
TEST_F(PopulationConversions, AlleleDatabaseFromPhenotypes) {
  TAlleleDB adb;
  pop.allele_db = &adb;
  auto a = std::make_unique<TPhenotype>(my_string("a"), 1.0);
  a->data1 = "AC";
  a->data2 = "AG";
  auto b = std::make_unique<TPhenotype>(my_string("b"), 3.0);
  b->data1 = "AC";
  b->data2 = "AC";
  pop.phen_db.phenotypes.add(std::move(a));
  pop.phen_db.phenotypes.add(std::move(b));
  // A zero separator means one character a locus.
  const char none = 0;
  ASSERT_EQ(pop.make_allele_db(&none), 1);
  const TPhenotype* first = pop.phen_db.phenotypes[0];
  EXPECT_DOUBLE_EQ(first->rel_freq, 0.25);
  // Each gamete enters half of its phenotype's relative frequency.
  EXPECT_DOUBLE_EQ(adb.find_allele(0, my_string("A"))->count, 1.0);
  EXPECT_DOUBLE_EQ(adb.find_allele(1, my_string("C"))->count, 0.125 + 0.75);
  EXPECT_DOUBLE_EQ(adb.find_allele(1, my_string("G"))->count, 0.125);
  // The pseudo haplotypes point to the records of the database instead of holding alleles of their
  // own. Equal alleles can thus be compared by address, here even across two phenotypes.
  EXPECT_EQ(first->pseudo_hapl2->allele(1), adb.find_allele(1, my_string("G")));
  EXPECT_EQ(first->pseudo_hapl1->allele(0), pop.phen_db.phenotypes[1]->pseudo_hapl2->allele(0));

  TAlleleDB separated_db;
  Population separated;
  separated.allele_db = &separated_db;
  auto c = std::make_unique<TPhenotype>(my_string("c"), 1.0);
  // The double blank is collapsed, so both gametes have two loci and share the record of 114 at
  // the second one.
  c->data1 = " 112  114";
  c->data2 = " 116 114";
  separated.phen_db.phenotypes.add(std::move(c));
  const char blank = ' ';
  separated.make_allele_db(&blank);
  const TPhenotype* p = separated.phen_db.phenotypes[0];
  ASSERT_EQ(p->pseudo_hapl1->num_loci(), 2);
  EXPECT_EQ(p->pseudo_hapl1->allele(1)->name, "114");
  EXPECT_EQ(p->pseudo_hapl1->allele(1), p->pseudo_hapl2->allele(1));
  EXPECT_EQ(p->pseudo_hapl1->separator, ' ');
}

// Both phenotypes are homozygous for ACGT, so 2 x (1 + 2) = 6 copies fall on one new definition.
// It follows "x" in the project list and is named and indexed by its place there, counted from 1.
TEST_F(PopulationConversions, GametesOfPhenotypes) {
  settings www;
  www.TaskNumber = TASK_AMOVA;
  add_definition(list, "x", "TTTT");
  for (double count : {1.0, 2.0}) {
    auto p = std::make_unique<TPhenotype>(my_string("i"), count);
    p->data1 = "ACGT";
    p->data2 = "ACGT";
    pop.phen_db.phenotypes.add(std::move(p));
  }
  pop.phen_db_to_gam(list, www);
  ASSERT_EQ(list.haplotypes.count(), 2);
  const HaploDef* made = list.haplotypes[1];
  EXPECT_EQ(made->id, "h2");
  EXPECT_EQ(made->index, 2);
  EXPECT_EQ(made->definition, "ACGT");
  EXPECT_EQ(made->count, 6);
  ASSERT_EQ(pop.hapl_list.count(), 1);
  EXPECT_EQ(pop.hapl_list[0]->count, 6);
  // An entry a phenotype, its individuals counted in it.
  ASSERT_EQ(pop.gene_copy_list.count(), 2);
  EXPECT_EQ(pop.gene_copy_list[1]->count, 2);
  // The vector has one slot more than the six copies; the slot left at -1 shows that nothing is
  // written past the last copy.
  std::vector<int> copies(7, -1);
  EXPECT_EQ(write_gene_copies(pop.gene_copy_list, copies), 6u);
  EXPECT_EQ(copies, (std::vector<int>{2, 2, 2, 2, 2, 2, -1}));
  EXPECT_EQ(pop.num_entries, 1);
  EXPECT_EQ(pop.gametes_entered, 1);
}

// A line of 1,000,000 individuals is one entry of the gene-copy list, not 2,000,000 of
// one copy each; its copies come out in the order of the individuals, the two copies of
// each side by side, as the permutations of individuals read them, as far as the vector
// reaches.
TEST_F(PopulationConversions, GeneCopiesOfManyIndividualsAreOneEntry) {
  settings www;
  www.TaskNumber = TASK_AMOVA;
  auto p = std::make_unique<TPhenotype>(my_string("i"), 1000000.0);
  p->data1 = "ACGT";
  p->data2 = "ACGA";
  pop.phen_db.phenotypes.add(std::move(p));
  pop.phen_db_to_gam(list, www);
  ASSERT_EQ(pop.gene_copy_list.count(), 1);
  EXPECT_EQ(pop.gene_copy_list[0]->count, 1000000);
  const int a = list.haplotypes[0]->index;
  const int b = list.haplotypes[1]->index;
  std::vector<int> all(2000000);
  EXPECT_EQ(write_gene_copies(pop.gene_copy_list, all), 2000000u);
  EXPECT_EQ(std::count(all.begin(), all.end(), a), 1000000);
  EXPECT_EQ(all[1999998], a);
  EXPECT_EQ(all[1999999], b);
  // A vector shorter than the data is filled to its end, even in the middle of an individual, and
  // the return value is the number written.
  std::vector<int> few(5, -1);
  EXPECT_EQ(write_gene_copies(pop.gene_copy_list, few), 5u);
  EXPECT_EQ(few, (std::vector<int>{a, b, a, b, a}));
}

TEST_F(PopulationConversions, GametesWithCollapsedSeparatorsAndNoGeneCopiesWithoutAmova) {
  settings www;
  locus_separator = ' ';
  // The stored definition has a single blank between the loci and the phenotype has two. They
  // match because the separators of the gamete are collapsed before the lookup; otherwise a third
  // definition would appear.
  HaploDef* known = add_definition(list, "k", " 112 114", 1);
  auto p = std::make_unique<TPhenotype>(my_string("i"), 1.0);
  p->data1 = " 112  114";
  p->data2 = " 116 114";
  pop.phen_db.phenotypes.add(std::move(p));
  pop.phen_db_to_gam(list, www);
  EXPECT_EQ(known->count, 2);
  ASSERT_EQ(list.haplotypes.count(), 2);
  EXPECT_EQ(list.haplotypes[1]->definition, " 116 114");
  EXPECT_EQ(pop.hapl_list.count(), 2);
  // The list of gene copies is filled when the AMOVA task is selected; here no task is.
  EXPECT_EQ(pop.gene_copy_list.count(), 0);
}

TEST_F(PopulationConversions, EstimatedHaplotypesIntoCounts) {
  TAlleleDB adb;
  adb.add_allele(0, my_string("A"), 1.0);
  adb.add_allele(1, my_string("C"), 1.0);
  adb.add_allele(1, my_string("G"), 1.0);
  HaploDef* known = add_definition(list, "h1", "AC", 1);
  // AC occurs twice among the three estimates. Its copies are added up in one entry, 3 + 3 = 6,
  // and the known definition goes from 1 to 1 + 6 = 7.
  for (const char* second : {"C", "G", "C"}) {
    TPopHaplotype h;
    h.separator = 0;
    h.add_allele(adb.find_allele(0, my_string("A")));
    h.add_allele(adb.find_allele(1, my_string(second)));
    pop.hapl_db.append(std::make_unique<TPopHaplotype>(h))->freq = 0.25;
  }
  pop.sample_size = 10;
  pop.h_pop_db_to_gam(list, nullptr);
  // int(0.25 x 10 + 0.5) = 3 copies each.
  EXPECT_EQ(known->count, 7);
  ASSERT_EQ(list.haplotypes.count(), 2);
  EXPECT_EQ(list.haplotypes[1]->id, "h2");
  EXPECT_EQ(list.haplotypes[1]->definition, "AG");
  EXPECT_EQ(list.haplotypes[1]->alleles.size(), 2u);
  ASSERT_EQ(pop.hapl_list.count(), 2);
  EXPECT_EQ(pop.hapl_list[0]->count, 6);
  // Rounding can change the total, so the sample size becomes the sum of the copies made, 3 x 3 =
  // 9, in place of 10.
  EXPECT_DOUBLE_EQ(pop.sample_size, 9.0);
  EXPECT_EQ(pop.num_entries, 2);

  // A haplotype with a null allele cannot be written as a definition. It is logged, nothing
  // reaches the target list, and the sample size stays at 4 instead of dropping to the zero copies
  // entered.
  TPopHaplotype missing;
  missing.add_allele(adb.find_allele(0, my_string("A")));
  missing.add_allele(nullptr);
  Population other;
  other.sample_size = 4;
  other.hapl_db.append(std::make_unique<TPopHaplotype>(missing))->freq = 1.0;
  HaploFreqList target;
  other.h_pop_db_to_gam(list, &target);
  EXPECT_EQ(target.count(), 0);
  EXPECT_DOUBLE_EQ(other.sample_size, 4.0);
  EXPECT_TRUE(logged("from function \"Population::h_pop_db_to_gam()\" : allele not found in DB"));
}

TEST_F(PopulationConversions, HaplotypeListFromTheProjectList) {
  add_definition(list, "a", "AC", 3);
  add_definition(list, "b", "AG", 2);
  pop.haplotype_transf(list);
  ASSERT_EQ(pop.hapl_list.count(), 2);
  EXPECT_EQ(pop.hapl_list[1]->count, 2);
  EXPECT_FALSE(logged("WARNING"));
  // A second call must not count the haplotypes twice; a list that already holds entries is left
  // alone with a log line.
  pop.haplotype_transf(list);
  EXPECT_EQ(pop.hapl_list.count(), 2);
  EXPECT_TRUE(logged("from function \"Population::haplotype_transf()\" : haplotype DB is not empty"));
}

// Entries that point to one definition become a single entry at the place of the first: b gets 1 +
// 4 = 5 and stays ahead of a.
TEST_F(PopulationConversions, EntriesSharingADefinitionAreMerged) {
  HaploDef* a = add_definition(list, "a", "AC");
  HaploDef* b = add_definition(list, "b", "AG");
  PopulDNA dna(pop);
  add_entry(dna, b, 1);
  add_entry(dna, a, 2);
  add_entry(dna, b, 4);
  ASSERT_EQ(dna.check_phaplodef_redond(), 1);
  ASSERT_EQ(dna.hapl_list.count(), 2);
  EXPECT_EQ(dna.hapl_list[0]->def, b);
  EXPECT_EQ(dna.hapl_list[0]->count, 5);
  EXPECT_EQ(dna.hapl_list[1]->count, 2);
}

TEST_F(PopulationConversions, PoolingAddsTheOtherSample) {
  TAlleleDB adb;
  HaploDef* ac = add_definition(list, "h1", "AC");
  HaploDef* same = add_definition(list, "h9", "AC");
  HaploDef* ag = add_definition(list, "h2", "AG");
  // Pooling DNA data compares the alleles and not the ids, so they must be decoded beforehand.
  // This lets h9 join h1, both being AC.
  for (HaploDef* def : {ac, same, ag}) def->decode_alleles(adb, 0, 0.1);
  Population a;
  a.sample_size = 3;
  add_entry(a, ac, 3);
  Population b;
  b.sample_size = 5;
  b.recessive_em = 1;
  b.allele_db = &adb;
  add_entry(b, same, 2);
  add_entry(b, ag, 3);
  a.pool_sample(b, DNA);
  ASSERT_EQ(a.hapl_list.count(), 2);
  // The entry of `a` keeps its own definition and gains the other's copies, 3 + 2 = 5; AG has no
  // partner and is appended. `a` had no allele database and takes the one of `b`.
  EXPECT_EQ(a.hapl_list[0]->def, ac);
  EXPECT_EQ(a.hapl_list[0]->count, 5);
  EXPECT_EQ(a.hapl_list[1]->def, ag);
  EXPECT_EQ(a.num_entries, 2);
  EXPECT_DOUBLE_EQ(a.sample_size, 8.0);
  EXPECT_DOUBLE_EQ(a.inv_sample_size, 0.125);
  EXPECT_EQ(a.allele_db, &adb);
  EXPECT_EQ(a.recessive_em, 1);

  // A definition that was never decoded has the same alleles as any other.
  Population undecoded;
  // Both entries of `b` match the undecoded one, so 1 + 2 + 3 = 6 copies end up in a single entry.
  add_entry(undecoded, add_definition(list, "u", "TT"), 1);
  undecoded.pool_sample(b, DNA);
  ASSERT_EQ(undecoded.hapl_list.count(), 1);
  EXPECT_EQ(undecoded.hapl_list[0]->count, 6);

  Population g;
  g.phen_db.phenotypes.add(std::make_unique<TPhenotype>(my_string("i"), 2.0));
  g.sample_size = 4;
  Population pooled;
  pooled.pool_sample(g, DNA);
  ASSERT_EQ(pooled.phen_db.phenotypes.count(), 1);
  // The phenotypes are copied, so the pooled sample does not depend on the life of the source.
  EXPECT_NE(pooled.phen_db.phenotypes[0], g.phen_db.phenotypes[0]);
  EXPECT_DOUBLE_EQ(pooled.phen_db.phenotypes[0]->count, 2.0);

  Population empty1;
  const Population empty2;
  empty1.pool_sample(empty2, DNA);
  EXPECT_DOUBLE_EQ(empty1.sample_size, 0.0);
  // The inverse of an empty sample stays zero instead of being computed as 1 / 0.
  EXPECT_DOUBLE_EQ(empty1.inv_sample_size, 0.0);
}

// Which entries are one haplotype is decided by the data type the pooling is given,
// whatever the process-wide one says: allele-count data (FREQUENCY) define their
// haplotypes by id alone, so two ids stay two entries; other data merge entries of the
// same alleles.
TEST_F(PopulationConversions, PoolingMergesByTheGivenDataType) {
  TAlleleDB adb;
  HaploDef* h1 = add_definition(list, "h1", "AC");
  HaploDef* h2 = add_definition(list, "h2", "AC");
  for (HaploDef* def : {h1, h2}) def->decode_alleles(adb, 0, 0.1);
  const struct {
    int given, global;
    long entries;
  } cases[] = {{FREQUENCY, DNA, 2}, {DNA, FREQUENCY, 1}, {STANDARD, FREQUENCY, 1}};
  for (const auto& c : cases) {
    // The process-wide type is set to disagree with the given one about merging, so code that read
    // the wrong one would give the other number of entries. Merged entries hold 2 + 3 = 5 copies.
    data_type_code = c.global;
    Population pooled;
    add_entry(pooled, h1, 2);
    Population other;
    add_entry(other, h2, 3);
    pooled.pool_sample(other, c.given);
    ASSERT_EQ(pooled.hapl_list.count(), c.entries) << c.given;
    EXPECT_EQ(pooled.hapl_list[0]->count, c.entries == 1 ? 5 : 2) << c.given;
  }
}

// The loci are counted under the default data type and separator, whatever earlier
// tests of the process left.
using PopulationWorkload = PopulationTest;

TEST_F(PopulationWorkload, LoadOfTheSelectedTasks) {
  // The total is process-wide as well. It is saved here and put back at the end, which is reached
  // even after a failed check because EXPECT does not leave the test.
  const double saved = progress_total;
  // The data line holds four loci only when no separator is set, whatever earlier tests left.
  RestoreOnExit kept_separator(locus_separator);
  locus_separator = 0;
  settings www;
  Population p;
  p.profile.GenotypicData = 1;
  p.profile.GameticPhase = 0;
  auto ind = std::make_unique<TPhenotype>(my_string("i"), 1.0);
  ind->data1 = "ACGT";
  p.phen_db.phenotypes.add(std::move(ind));
  www.TaskNumber = TASK_HAPLOTYPE_FREQUENCIES | TASK_HARDY_WEINBERG | TASK_TAJIMA;
  www.RecessiveAllelesEM = 1;
  www.ComputeAllHaplotypesEM = 1;
  www.EMUseZipper = 1;
  www.EMWinSize = 0;  // taken as a window of one locus
  www.InitialConditionsEM = 3;
  www.NumBootstrapReplicatesEM = 2;
  www.NumInitCondBootstrapEM = 5;
  www.MakeHWExactTest = 1;
  www.TypeOfTestHW = 2;
  www.MarkovChainStepsHW = 10500;
  www.NumSimulFuTest = 125;
  progress_total = 0.0;
  p.estimate_workload(www);
  // EM: (4 / 1) x 100 x 3 = 1200; bootstrap 4 x 100 x 2 x 5 = 4000; HW: 10 + 42; Tajima: 2.5.
  EXPECT_DOUBLE_EQ(progress_total, 1200 + 4000 + 10 + 42 + 2.5);
  EXPECT_EQ(p.recessive_em, 1);
  progress_total = saved;
}

}  // namespace
