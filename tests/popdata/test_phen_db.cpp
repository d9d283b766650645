/*
 * Tests phenotypes and the database that holds them: copying, comparison, counting of heterozygous
 * loci, clearing and flushing. The fixture fills an allele database, from which the haplotypes and
 * then the phenotypes of the tests are built. Genotypes point to haplotypes held in a TPopHaploDB,
 * so copies of a phenotype share them, while each copy has pseudo-haplotypes of its own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "alleles/allele_db.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"
#include "support/self_assignment.h"

namespace {

// Two loci: A/B at locus 0, C/D at locus 1.
class PhenDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"A", "B"}) adb.add_allele(0, my_string(n), 1.0);
    for (const char* n : {"C", "D"}) adb.add_allele(1, my_string(n), 1.0);
  }
  TPopHaplotype hapl(const char* a0, const char* a1) {
    TPopHaplotype h;
    h.add_allele(adb.find_allele(0, my_string(a0)));
    h.add_allele(adb.find_allele(1, my_string(a1)));
    return h;
  }
  // Each string is one gamete, with the allele of locus 0 first and that of locus 1 second, so
  // both need two characters: "AC" and "BD" give A/B at locus 0 and C/D at locus 1.
  std::unique_ptr<TPhenotype> phen(const char* g1, const char* g2, double count = 1.0) {
    auto p = std::make_unique<TPhenotype>(my_string("ind"), count);
    p->set_pseudo_hapl(hapl(std::string(1, g1[0]).c_str(), std::string(1, g1[1]).c_str()), 0);
    p->set_pseudo_hapl(hapl(std::string(1, g2[0]).c_str(), std::string(1, g2[1]).c_str()), 1);
    return p;
  }
  TAlleleDB adb;
};

TEST_F(PhenDBTest, CopySharesGenotypeHaplotypesButNotPseudoHaplotypes) {
  TPopHaploDB hdb;
  TPopHaplotype* ac = hdb.add_haplotype(hapl("A", "C"), 0.5);
  TPopHaplotype* bd = hdb.add_haplotype(hapl("B", "D"), 0.5);
  TPopHaplotype* ad = hdb.add_haplotype(hapl("A", "D"), 0.0);
  auto source = phen("AC", "BD", 3.0);
  source->data1 = "A C";
  source->data2 = "B D";
  source->redundant = 1;
  source->genotypes.push_back({ac, bd, 0.25, 0.5});
  source->genotypes.push_back({bd, ac, 0.25, 0.5});
  source->genotypes.push_back({ad, ad, 0.0, 0.0});
  {
    // The copy ends with this block, so the checks after it would fail if a phenotype deleted the
    // haplotypes that its genotypes point to.
    TPhenotype copy;
    copy = *source;
    ASSERT_EQ(copy.genotypes.size(), 3u);
    EXPECT_EQ(copy.genotypes[0].hapl1, ac);
    EXPECT_EQ(copy.genotypes[1].hapl2, ac);
    EXPECT_EQ(copy.genotypes[2].hapl1, ad);
    EXPECT_EQ(copy.genotypes[1].share, 0.5);
    ASSERT_TRUE(copy.pseudo_hapl1);
    EXPECT_NE(copy.pseudo_hapl1.get(), source->pseudo_hapl1.get());
    EXPECT_EQ(*copy.pseudo_hapl2, *source->pseudo_hapl2);
    EXPECT_EQ(copy.count, 3.0);
    EXPECT_EQ(copy.data2, "B D");
    EXPECT_EQ(copy.redundant, 1);
  }
  EXPECT_EQ(source->genotypes.size(), 3u);
  EXPECT_EQ(hdb.count(), 3);
  EXPECT_EQ(source->genotypes[2].hapl2->name, "UNKNOWN");

  // A source without pseudo-haplotypes leaves the target without them.
  TPhenotype bare(my_string("bare"), 1.0);
  // The target starts with both pseudo-haplotypes, so the assignment has to drop them, not merely
  // skip copying.
  TPhenotype target = *source;
  target = bare;
  EXPECT_FALSE(target.pseudo_hapl1);
  EXPECT_FALSE(target.pseudo_hapl2);
}

TEST_F(PhenDBTest, SetPseudoHaplotypeSelectorAndGeneratedPhenotype) {
  TPhenotype p(my_string("x"), 2.0);
  // Selector 0 sets the first pseudo-haplotype and 1 the second; 2 sets neither.
  p.set_pseudo_hapl(hapl("A", "C"), 2);
  EXPECT_FALSE(p.pseudo_hapl1);
  EXPECT_FALSE(p.pseudo_hapl2);
  TPopHaplotype h = hapl("B", "D");
  p.set_pseudo_hapl(h, 1);
  ASSERT_TRUE(p.pseudo_hapl2);
  EXPECT_NE(p.pseudo_hapl2.get(), &h);
  EXPECT_EQ(*p.pseudo_hapl2, h);

  TPopHaplotype first = hapl("A", "D");
  // The number becomes the name, the count is 1, and a null second haplotype leaves that side
  // unset.
  TPhenotype generated(&first, nullptr, 42);
  EXPECT_EQ(generated.name, "42");
  EXPECT_EQ(generated.count, 1.0);
  ASSERT_TRUE(generated.pseudo_hapl1);
  EXPECT_EQ(*generated.pseudo_hapl1, first);
  EXPECT_FALSE(generated.pseudo_hapl2);
}

TEST_F(PhenDBTest, SameGenotypeIgnoresPhase) {
  auto abcd = phen("AC", "BD");
  EXPECT_EQ(abcd->same_genotype(*phen("BD", "AC")), 1);  // A/B, C/D against B/A, D/C
  EXPECT_EQ(abcd->same_genotype(*phen("AD", "BC")), 1);  // a different phase
  EXPECT_EQ(abcd->same_genotype(*phen("BC", "AC")), 0);  // B/A, C/C
  // Locus 1 agrees (C/D), but A/A against A/B at locus 0 is enough to tell them apart.
  EXPECT_EQ(abcd->same_genotype(*phen("AC", "AD")), 0);

  TPhenotype none1(my_string("n1"), 2.0);
  TPhenotype none2(my_string("n2"), 2.0);
  TPhenotype none3(my_string("n3"), 3.0);
  // With no alleles to compare, the counts decide: 2 and 2 match, 2 and 3 do not; the differing
  // names play no part.
  EXPECT_EQ(none1.same_genotype(none2), 1);
  EXPECT_EQ(none1.same_genotype(none3), 0);

  // Without a second pseudo-haplotype, or against a phenotype without any, nothing breaks.
  TPhenotype half(my_string("h"), 1.0);
  half.set_pseudo_hapl(hapl("A", "C"), 0);
  EXPECT_EQ(half.same_genotype(none1), 0);
  // With one gamete missing, both typed loci count as heterozygous.
  EXPECT_EQ(half.count_het_loci(), 2);
  EXPECT_EQ(abcd->count_het_loci(), 2);
  EXPECT_EQ(phen("AC", "AD")->count_het_loci(), 1);
  EXPECT_EQ(none1.count_het_loci(), 0);
}

TEST_F(PhenDBTest, ClearKeepsCountAndEmptiesTheRest) {
  auto p = phen("AC", "BD", 4.0);
  p->data1 = "A C";
  p->genotypes.push_back({});
  p->clear();
  EXPECT_EQ(p->name, "");
  EXPECT_EQ(p->data1, "");
  EXPECT_EQ(p->count, 4.0);
  ASSERT_TRUE(p->pseudo_hapl1);
  // The object stays and only its loci go, so after clear a non-null pointer does not mean that
  // there are alleles.
  EXPECT_EQ(p->pseudo_hapl1->num_loci(), 0);
  EXPECT_TRUE(p->genotypes.empty());
}

TEST_F(PhenDBTest, DatabaseCopyFlushAndLoci) {
  TPhenDB db;
  EXPECT_EQ(db.num_loci(), 0);
  EXPECT_EQ(db.phenotypes.capacity(), 10);
  db.phenotypes.add(phen("AC", "BD", 2.0));
  db.phenotypes.add(phen("AD", "AD", 1.0));
  db.log_likelihood = -12.5;
  db.inbreeding_coeff = 0.1;
  db.similarity = 0.7;
  db.num_ambiguous = 3;
  db.num_ambiguous_ok = 2;
  EXPECT_EQ(db.num_loci(), 2);

  TPhenDB copy;
  // The target has its own phenotype and similarity beforehand: assignment replaces the first but
  // leaves the second at 0.2 instead of taking 0.7.
  copy.similarity = 0.2;
  copy.phenotypes.add(phen("BC", "BC"));
  copy = db;
  ASSERT_EQ(copy.phenotypes.count(), 2);
  EXPECT_NE(copy.phenotypes[0], db.phenotypes[0]);
  EXPECT_EQ(copy.phenotypes[0]->count, 2.0);
  EXPECT_EQ(copy.phenotypes[1]->same_genotype(*db.phenotypes[1]), 1);
  EXPECT_EQ(copy.log_likelihood, -12.5);
  EXPECT_EQ(copy.inbreeding_coeff, 0.1);
  EXPECT_EQ(copy.num_ambiguous, 3);
  EXPECT_EQ(copy.num_ambiguous_ok, 2);
  EXPECT_EQ(copy.similarity, 0.2);

  // An assignment that emptied its target before reading the source would lose both phenotypes
  // here.
  zeltest::assign_to_itself(copy);
  EXPECT_EQ(copy.phenotypes.count(), 2);

  // Two phenotypes and these eight make ten, the initial capacity. Filling up again after flush
  // must not change the capacity, so flush has to keep the room.
  for (int i = 0; i < 8; ++i) db.phenotypes.add(phen("AC", "AC"));
  const long capacity = db.phenotypes.capacity();
  db.flush();
  EXPECT_EQ(db.phenotypes.count(), 0);
  EXPECT_EQ(db.log_likelihood, -12.5);
  for (int i = 0; i < 10; ++i) db.phenotypes.add(phen("AC", "AC"));
  EXPECT_EQ(db.phenotypes.capacity(), capacity);
}

}  // namespace
