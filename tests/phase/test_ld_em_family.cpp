#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "popdata/population_fixture.h"
#include "stats/pop_genetics.h"
#include "support/batch_rows.h"

namespace {

using zeltest::read_file;

// The two-site sample of the EM tests: ln L -18.4957137 at the EM frequencies, and
// -18.6027005 under linkage equilibrium (both sites at 0.6 / 0.4), S = 0.2139737.
const char* const kTwoSites =
    "i1 1 AC\n AC\n i2 2 AC\n AT\n i3 2 AC\n GC\n i4 1 AT\n GT\n i5 1 GC\n GT\n i6 3 AC\n GT\n}\n";

class LdEmFamily : public zeltest::PopulationTest {
 protected:
  LdEmFamily() { www.EpsilonValue = 1e-12; }
  void read(const std::string& block) {
    read_unknown_phase(block, alleles);
    long seed = -515;
    ran3(&seed);
  }
  TAllele* allele(int locus, const char* name) { return alleles.find_allele(locus, my_string(name)); }
  // One kernel on a copy of the sample.
  double link_equil(int inbreeding, double& F, TPopHaploDB& db, int starts = 3) {
    TPhenDB copy = pop.phen_db;
    int compact = 0, iterations = 200000;
    double epsilon = 1e-13;
    return pop.calc_ML_hapl_freq_link_equil(copy, db, www, &distinct, &inbreeding, &F, &compact, &starts, &iterations,
                                            &epsilon);
  }
  double hwd(int inbreeding, double& F, TPopHaploDB& db, bool by_root) {
    TPhenDB copy = pop.phen_db;
    int compact = 0, starts = 3, iterations = 200000;
    double epsilon = 1e-13;
    return by_root ? pop.calc_ML_hapl_freq_HWD_LD(copy, db, www, &distinct, &inbreeding, &F, &compact, &starts,
                                                  &iterations, &epsilon)
                   : pop.calc_ML_hapl_freq_hill95_LD(copy, db, www, &distinct, &inbreeding, &F, &compact, &starts,
                                                     &iterations, &epsilon);
  }

  TAlleleDB alleles;
  settings www;
  int distinct = 0;
};

// Without inbreeding the estimate is the allele counts: A, C at 0.6, G, T at 0.4, and
// every haplotype at the product of its alleles.
TEST_F(LdEmFamily, LinkageEquilibriumKernelWithoutInbreeding) {
  read(kTwoSites);
  TPopHaploDB db;
  double F = 0.0;
  EXPECT_NEAR(link_equil(0, F, db), -18.6027005137, 1e-9);
  EXPECT_EQ(distinct, 1);
  EXPECT_NEAR(allele(0, "A")->freq(), 0.6, 1e-12);
  EXPECT_NEAR(allele(1, "T")->freq(), 0.4, 1e-12);
  ASSERT_EQ(db.count(), 4);
  for (const auto& h : db.haplotypes()) {
    EXPECT_NEAR(h->freq, h->allele(0)->freq() * h->allele(1)->freq(), 1e-15);
  }
  EXPECT_EQ(F, 0.0);

  www.StopFlag = 1;
  TPopHaploDB other;
  EXPECT_EQ(link_equil(0, F, other), -1000.0);
}

// With an inbreeding coefficient a phenotype homozygous at both sites has
// F f + (1 - F) f^2, any other (1 - F) times its equilibrium probability. A direct
// numerical maximisation of that likelihood (a script of its own) gives, for F fixed at
// 0.2 on the two-site sample, ln L = -20.3009808 with both sites at 0.5914873; with F
// estimated on a sample with many homozygotes, ln L = -22.8424469, sites at 0.6041055
// and 0.5401813, F = 0.6628815.
TEST_F(LdEmFamily, LinkageEquilibriumKernelWithInbreeding) {
  read(kTwoSites);
  TPopHaploDB db;
  double F = 0.2;
  EXPECT_NEAR(link_equil(1, F, db), -20.3009808340, 1e-7);
  EXPECT_NEAR(allele(0, "A")->freq(), 0.5914873, 1e-6);
  EXPECT_NEAR(allele(1, "C")->freq(), 0.5914873, 1e-6);
  EXPECT_EQ(F, 0.2);

  pop.phen_db.flush();
  read("a 4 AC\n AC\n b 3 GT\n GT\n c 2 AC\n GT\n d 1 AT\n AT\n e 1 GC\n GC\n f 1 AC\n AT\n}\n");
  TPopHaploDB estimated;
  F = 0.0;
  EXPECT_NEAR(link_equil(1, F, estimated), -22.8424468801, 1e-6);
  EXPECT_NEAR(F, 0.6628815, 1e-4);
  EXPECT_NEAR(allele(0, "A")->freq(), 0.6041055, 1e-5);
  EXPECT_NEAR(allele(1, "C")->freq(), 0.5401813, 1e-5);
}

// One locus, 4 AA, 2 AB, 4 BB: the inbreeding model's maximum is p = 0.5 and
// F = 1 - 2 / (2 * 10 * 0.25) = 0.6, ln L = 8 ln 0.4 + 2 ln 0.2, where the homozygote
// balance vanishes. The root finds it; the ratio S / T heads there too but stops with
// the frequencies, which reach 0.5 first. With an excess of heterozygotes (1 AA, 8 AB,
// 1 BB) only the root goes below 0.
TEST_F(LdEmFamily, InbreedingByTheRootOfTheHomozygoteBalance) {
  read("a 4 A\n A\n b 2 A\n G\n c 4 G\n G\n}\n");
  for (bool by_root : {true, false}) {
    TPopHaploDB db;
    double F = 0.0;
    EXPECT_NEAR(hwd(1, F, db, by_root), 8.0 * std::log(0.4) + 2.0 * std::log(0.2), by_root ? 1e-10 : 1e-3) << by_root;
    EXPECT_NEAR(F, 0.6, by_root ? 1e-5 : 0.01) << by_root;
    for (const auto& h : db.haplotypes()) EXPECT_NEAR(h->freq, 0.5, 1e-9);
  }
  pop.phen_db.flush();
  read("a 1 A\n A\n b 8 A\n G\n c 1 G\n G\n}\n");
  TPopHaploDB root_db, ratio_db;
  double F_root = 0.0, F_ratio = 0.0;
  hwd(1, F_root, root_db, true);
  hwd(1, F_ratio, ratio_db, false);
  EXPECT_LT(F_root, 0.0);
  EXPECT_GT(F_root, -1.0);
  EXPECT_GE(F_ratio, 0.0);
}

TEST_F(LdEmFamily, PlainPermutationTest) {
  read(kTwoSites);
  LdPairStatistics s;
  const int pair[3] = {2, 0, 1};
  www.PrecisionOnPValueLD = 0.4;
  const double P = pop.ld_pair_permutation_test(pair, pop.phen_db, www, s, 3, 30, 10000, 1e-12);
  EXPECT_NEAR(s.chi2, 0.2139736787, 1e-7);
  EXPECT_NEAR(s.lnL_LD, -18.4957136743, 1e-8);
  EXPECT_NEAR(s.lnL_LE, -18.6027005137, 1e-9);
  EXPECT_EQ(s.replicates, 30);
  EXPECT_EQ(www.LdAuxReal, P);
  EXPECT_EQ(www.PrecisionOnPValueLD, 0.0);
  EXPECT_NEAR(P * 30.0, std::round(P * 30.0), 1e-9);  // a count of 30 permutations
  EXPECT_GT(P, 0.0);

  // No permutation: no test, and nothing divided by zero.
  EXPECT_EQ(pop.ld_pair_permutation_test(pair, pop.phen_db, www, s, 3, 0, 10000, 1e-12), 1.0);
  EXPECT_EQ(s.replicates, 0);
  EXPECT_EQ(www.LdAuxReal, 1.0);

  // A locus is judged by the phenotypes: the first site is all A here.
  pop.phen_db.flush();
  read("i1 2 AC\n AT\n i2 3 AC\n AC\n}\n");
  EXPECT_EQ(pop.ld_pair_permutation_test(pair, pop.phen_db, www, s, 3, 30, 10000, 1e-12), 1.0);
  EXPECT_EQ(s.lnL_LD, 0.0);
}

// Four individuals: first site A/A, A/G, A/T, A/G; second C/T, C/T, C/C, T/T. Of the 168
// arrangements of the first site's gene copies, an EM of its own run to a change below
// 1e-15 gives 48 the observed statistic 2.9739439 and 76 a larger one: P = 124 / 168 =
// 0.738095. Both tests fit at the default change of 1e-7, which leaves equal statistics
// some 1e-7 apart: ties that fell either way gave from 76 / 168 = 0.452 up. 1000 and
// 1023 replicates, s.d. 0.014, over several seeds.
TEST_F(LdEmFamily, PermutationTestsCountTiesAsTies) {
  read("i1 1 AC\n AT\n i2 1 AC\n GT\n i3 1 AC\n TC\n i4 1 AT\n GT\n}\n");
  const int pair[3] = {2, 0, 1};
  for (long seed : {-3L, -11L, -250L, -4321L}) {
    SCOPED_TRACE(seed);
    ran3(&seed);
    LdPairStatistics s;
    EXPECT_NEAR(pop.ld_pair_permutation_test(pair, pop.phen_db, www, s, 2, 1000, 1000, 1e-7), 0.738095, 0.06);
    EXPECT_NEAR(s.chi2, 2.9739439, 1e-5);
    EXPECT_NEAR(pop.calc_link_dis_prob_inbreeding(pair, pop.phen_db, www, s, 0, 0.0, 0, 2, 1000, 1000, 1e-7),
                0.738095, 0.06);
    EXPECT_EQ(s.replicates, 1023);
  }
}

// Sites 0 and 1 in complete disequilibrium (only AC and GT), site 2 drawn on its own:
// loci 0 and 1 each count one significant pair of three loci (1/3 > 0.2), locus 2 none.
TEST_F(LdEmFamily, LociFlaggedByTheirShareOfSignificantPairs) {
  std::string block;
  long seed = -9;
  ran3(&seed);
  for (int i = 0; i < 24; ++i) {
    const std::string h1 = ran3(&seed) < 0.5 ? "AC" : "GT";
    const std::string h2 = ran3(&seed) < 0.5 ? "AC" : "GT";
    block.append("i").append(std::to_string(i)).append(" 1 ").append(h1).append(ran3(&seed) < 0.5 ? "A" : "T");
    block.append("\n ").append(h2).append(ran3(&seed) < 0.5 ? "A" : "T").append("\n");
  }
  read(block + "}\n");
  std::vector<int> flags;
  pop.calc_all_link_des_flags(pop.phen_db, www, flags, 0.05, 0.2, 2, 40, 1000, 1e-10);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0}));
  pop.calc_all_link_des_flags(pop.phen_db, www, flags, 0.05, 0.4, 2, 40, 1000, 1e-10);
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0}));

  // The driver with its fixed parameters, on the sample as a statistics object.
  PopGenetics g;
  static_cast<Population&>(g) = pop;
  g.allele_db = &alleles;
  g.test_ld_phenotypic(www, flags, 0.05, 0.2);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0}));
  EXPECT_TRUE(logged("\t\tTesting linkage disequilibrium (phenotypic data)...\n\t\tdone !\n\n"));
}

// The test with inbreeding writes one row per pair of fits; without inbreeding the fits
// are those of the plain test.
class LdEmFamilyRows : public LdEmFamily {
 protected:
  void SetUp() override {
    www.current_project_path = "proj.zep";
    www.batch().switches.linkage_disequilibrium = 1;
    www.batch().l_d_proIBD =
        std::make_unique<BatchFile>((log.dir().path() / "ibd.sum").string(), BatchFile::Mode::truncate);
  }
  std::string rows() {
    zeltest::write_and_close(www.batch().l_d_proIBD);
    return read_file(log.dir().path() / "ibd.sum");
  }
};

TEST_F(LdEmFamilyRows, InbreedingTestWritesItsFits) {
  read(kTwoSites);
  pop.name = "s1";
  LdPairStatistics s;
  const int pair[3] = {2, 0, 1};
  const double P = pop.calc_link_dis_prob_inbreeding(pair, pop.phen_db, www, s, 0, 0.0, 0, 3, 10, 10000, 1e-12);
  EXPECT_NEAR(s.chi2, 0.2139736787, 1e-7);
  EXPECT_EQ(s.replicates, 12);  // 3 batches of 4
  EXPECT_EQ(pop.chi2_df, 1);
  EXPECT_GE(P, 0.0);
  EXPECT_LE(P, 1.0);
  EXPECT_EQ(rows(), "\"proj.zep\"\t\"s1\"\t0\t-18.4957\t0\t-18.6027\t0\t0.213974\t1\t0.64367\n");

  // With inbreeding: the fits with F first, then those without, whose statistic is kept.
  www.batch().l_d_proIBD =
      std::make_unique<BatchFile>((log.dir().path() / "ibd.sum").string(), BatchFile::Mode::truncate);
  pop.calc_link_dis_prob_inbreeding(pair, pop.phen_db, www, s, 1, 0.0, 0, 3, 1, 10000, 1e-12);
  const std::string text = rows();
  const std::size_t second = text.find("\"proj.zep\"\t\"s1\"\t0\t-18.4957\t0\t-18.6027\t0\t0.213974\t1\t0.64367\n");
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_EQ(text.rfind("\"proj.zep\"\t\"s1\"\t1\t", 0), 0u) << text;
  EXPECT_NEAR(s.chi2, 0.2139736787, 1e-7);

  pop.phen_db.flush();
  read("i1 2 AC\n GC\n i2 3 AC\n AC\n}\n");  // the second site all C
  EXPECT_EQ(pop.calc_link_dis_prob_inbreeding(pair, pop.phen_db, www, s, 0, 0.0, 0, 3, 10, 10000, 1e-12), 1.0);
  EXPECT_EQ(www.LdAuxReal, 1.0);
  EXPECT_EQ(s.replicates, 0);
}

TEST_F(LdEmFamily, AllPairsWriter) {
  read(kTwoSites);
  std::ostringstream o;
  pop.calc_all_link_des_inbreeding(o, pop.phen_db, www, 3, 0, 0, 10000, 1e-12);
  EXPECT_EQ(o.str(),
            "Test of linkage disequilibrium for all pairs of loci:\n" + std::string(53, '-') +
                "\nPermutation test using the EM algorithm\nNumber of permutations               : 0"
                "\nNumber of initial conditions for EM  : 3\n"
                "Pair(0, 1) : Exact P= 1.00000  +-  0.00000 (0 permutations done)     Chi-square test value=0.21397 "
                "(P = 0.64367,  1 d.f.)\n");

  www.RecessiveAllelesEM = 1;
  std::ostringstream r;
  pop.calc_all_link_des_inbreeding(r, pop.phen_db, www, 3, 1, 0, 10000, 1e-12);
  EXPECT_NE(r.str().find("Resampling test using the EM algorithm (recessive data)\n"), std::string::npos);
  EXPECT_NE(r.str().find("\nThe linkage disequilibrium test with inbreeding is not possible with recessive data\n"),
            std::string::npos);
  EXPECT_EQ(r.str().find("Pair("), std::string::npos);
}

// The permutations with inbreeding explode the sample into one record per individual:
// past 100000 individuals they are not run (P N.A., a WARNING naming the size), the
// observed statistic is still given. 100000 are permuted (1 permutation: 2 replicates).
TEST_F(LdEmFamily, InbreedingTestPermutesNoSamplePastTheRecordsBound) {
  struct Case {
    int count;  // of the first entry; the other two hold one individual each
    long oversized;
  };
  const int pair[3] = {2, 0, 1};
  for (const Case& c : {Case{99998, 0}, Case{99999, 100001}}) {
    SCOPED_TRACE(c.count);
    pop.phen_db.flush();
    read("i1 " + std::to_string(c.count) + " AC\n GT\n i2 1 AT\n GC\n i3 1 AC\n AC\n}\n");
    ASSERT_EQ(pop.phen_db.individual_count(), c.count + 2);
    LdPairStatistics s;
    const double P = pop.calc_link_dis_prob_inbreeding(pair, pop.phen_db, www, s, 0, 0.0, 0, 1, 1, 100, 1e-7);
    EXPECT_EQ(s.oversized, c.oversized);
    EXPECT_GT(s.chi2, 0.0);
    const std::string warning = "WARNING: Linkage disequilibrium permutation test of the pair (0, 1) not done: the "
                                "sample has 100001 individuals, more than the 100000 the test expands";
    if (c.oversized > 0) {
      EXPECT_EQ(P, 1.0);
      EXPECT_EQ(s.replicates, 0);
      EXPECT_TRUE(logged(warning)) << log.text();
      std::ostringstream o;
      pop.calc_all_link_des_inbreeding(o, pop.phen_db, www, 1, 0, 1, 100, 1e-7);
      EXPECT_NE(o.str().find("Pair(0, 1) : Exact P= N.A. (0 permutations done)     Chi-square test value="),
                std::string::npos)
          << o.str();
    } else {
      EXPECT_EQ(s.replicates, 2);
      EXPECT_FALSE(logged("WARNING: ")) << log.text();
    }
  }
}

}  // namespace
