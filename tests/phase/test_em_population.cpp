#include <gtest/gtest.h>

#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "input/settings.h"
#include "popdata/population_fixture.h"

namespace {

class EmPopulation : public zeltest::PopulationTest {
 protected:
  // Reads the genotypic block and enters its alleles into the test's allele database.
  void read(const std::string& block) {
    ASSERT_EQ(read_genotypic(block), 1);
    pop.allele_db = &alleles;
    ASSERT_EQ(pop.make_allele_db(nullptr), 1);
    long seed = -4711;
    ran3(&seed);
  }
  double estimate(TPhenDB& phen, TPopHaploDB& db, TPopHaploDB* start = nullptr, int* start_loci = nullptr) {
    return pop.calc_ML_hapl_freq_hill95_LD(phen, db, www, &distinct, &no, &F, start, start_loci, &no, &starts,
                                           &iterations, &epsilon);
  }

  TAlleleDB alleles;
  settings www;
  int distinct = 0, no = 0, starts = 3, iterations = 1000;
  double F = 0.0, epsilon = 1e-10;
};

}  // namespace

// A phenotype heterozygous at three sites has 2^(3-1) = 4 genotypes (8 haplotypes, among
// them ACA and ACT), at one site one genotype, a homozygote one (itself twice).
TEST_F(EmPopulation, GenotypesOfEachPhenotype) {
  read("a 1 ACA\n  GTT\n b 2 ACA\n  ACT\n c 1 ACA\n  ACA\n}\n");
  pop.sample_size = 8;
  TPopHaploDB db;
  const double L = estimate(pop.phen_db, db);
  const TPhenotype& triple = *pop.phen_db.phenotypes[0];
  EXPECT_EQ(triple.genotypes.size(), 4u);
  EXPECT_EQ(triple.num_het_loci, 3);
  EXPECT_EQ(pop.phen_db.phenotypes[1]->genotypes.size(), 1u);
  EXPECT_EQ(pop.phen_db.phenotypes[2]->single_genotype, 1);
  EXPECT_EQ(db.count(), 8);
  double sum = 0.0;
  for (const auto& h : db.haplotypes()) sum += h->freq;
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_LT(L, 0.0);
}

// A starting database on the first site in which allele G has frequency 0 leaves the
// double heterozygote AC/GT no genotype: it takes no part, and the other individual's
// two copies, AC and AT, are the sample.
TEST_F(EmPopulation, StartingDatabaseExcludesGenotypesAndStopFlag) {
  read("a 1 AC\n  GT\n b 1 AC\n  AT\n}\n");
  pop.sample_size = 4;
  TPopHaploDB start;
  for (long k = 0; k < 2; ++k) {
    TPopHaplotype h;
    h.add_allele(alleles.locus(0)->allele(k));
    start.add_haplotype(h, k == 0 ? 1.0 : 0.0);
  }
  std::vector<int> first_site = {1, 0};
  TPopHaploDB db;
  estimate(pop.phen_db, db, &start, first_site.data());
  EXPECT_TRUE(pop.phen_db.phenotypes[0]->genotypes.empty());
  ASSERT_EQ(db.count(), 2);
  for (const auto& h : db.haplotypes()) EXPECT_DOUBLE_EQ(h->freq, 0.5);

  www.StopFlag = 1;
  TPopHaploDB other;
  EXPECT_EQ(estimate(pop.phen_db, other), -1000.0);
  EXPECT_TRUE(other.empty());
}

// With recessive alleles the first allele of a locus (N at site 1, C at site 2) may hide
// behind a homozygote: AC/AC is AC/AC or AC/NC (the NC record of NC/NT); C is itself
// the recessive allele of site 2, so nothing more. NC/NT stays one genotype.
TEST_F(EmPopulation, RecessiveAllelesBehindHomozygotes) {
  read("a 1 NC\n  NT\n b 1 AC\n  AC\n}\n");
  pop.sample_size = 4;
  pop.recessive_em = 1;
  TPopHaploDB db;
  estimate(pop.phen_db, db);
  const TPhenotype& a = *pop.phen_db.phenotypes[0];
  const TPhenotype& b = *pop.phen_db.phenotypes[1];
  EXPECT_EQ(a.genotypes.size(), 1u);
  ASSERT_EQ(b.genotypes.size(), 2u);
  EXPECT_EQ(b.single_genotype, 0);
  const TPopHaplotype& hidden = *b.genotypes[1].hapl2;
  EXPECT_EQ(hidden.allele(0)->name.str(), "N");
  EXPECT_EQ(hidden.allele(1)->name.str(), "C");
  EXPECT_EQ(&hidden, a.genotypes[0].hapl1->allele(1)->name.str() == "C" ? a.genotypes[0].hapl1 : a.genotypes[0].hapl2);
  EXPECT_EQ(db.count(), 3);
}

// Restricted to site 2 ({1, 1}), AT/AT is T/T at position 0: the allele that may hide
// behind it is C, the recessive allele of site 2, not N, that of site 1.
TEST_F(EmPopulation, RecessiveAlleleOfTheSiteInARestrictedDatabase) {
  read("a 1 NC\n  NT\n b 1 AT\n  AT\n}\n");
  pop.sample_size = 4;
  pop.recessive_em = 1;
  const int site2[2] = {1, 1};
  TPhenDB sub;
  sub.create_temp_PhenDB(site2, pop.phen_db);
  TPopHaploDB db;
  estimate(sub, db);
  ASSERT_EQ(sub.phenotypes[1]->genotypes.size(), 2u);
  const TPopHaplotype& hidden = *sub.phenotypes[1]->genotypes[1].hapl2;
  ASSERT_EQ(hidden.num_loci(), 1);
  EXPECT_EQ(hidden.allele(0), alleles.find_allele(1, my_string("C")));
  for (const auto& h : db.haplotypes()) EXPECT_EQ(h->allele(0)->locus, 1);
}

// An estimate whose frequencies sum to 0.5 (A 0.5, then G 0): a draw beyond 0.5 finds no
// haplotype, is reported and drawn again, and G, of frequency 0, never enters a replicate.
// Every replicate is then all A, estimated at frequency 1: no spread, s.d. 0.
TEST_F(EmPopulation, BootstrapRedrawsInsteadOfTakingTheLastHaplotype) {
  read("a 1 A\n  G\n b 1 A\n  A\n}\n");
  pop.sample_size = 4;
  TPopHaploDB estimate;
  for (const char* name : {"A", "G"}) {
    TPopHaplotype h;
    h.add_allele(alleles.find_allele(0, my_string(name)));
    estimate.add_haplotype(h, name[0] == 'A' ? 0.5 : 0.0);
  }
  int replicates = 10;
  pop.bootstrap_hapl_freq_sd(pop.phen_db, estimate, www, &starts, &replicates, &iterations, &epsilon);
  EXPECT_TRUE(logged("\"TPhenDB::create_random_list()\" : unable to find specified allele"));
  EXPECT_EQ(estimate[0]->sd, 0.0);
  EXPECT_EQ(estimate[1]->sd, 0.0);
}
