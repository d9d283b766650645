#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/log_capture.h"
#include "popdata/allele_db.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"

namespace {

// Phenotypes over `loci` loci with alleles "a" (the first, recessive one) and "b".
class GenotypeEnumeration : public ::testing::Test {
 protected:
  void make_loci(int loci) {
    for (int l = 0; l < loci; ++l)
      for (const char* n : {"a", "b"}) adb.add_allele(l, my_string(n), 1.0);
  }
  TPopHaplotype hapl(const std::string& alleles) {
    TPopHaplotype h;
    for (std::size_t l = 0; l < alleles.size(); ++l)
      h.add_allele(adb.find_allele(static_cast<int>(l), my_string(std::string(1, alleles[l]).c_str())));
    return h;
  }
  TPhenotype phen(const std::string& g1, const std::string& g2) {
    TPhenotype p(my_string("ind"), 1.0);
    p.set_pseudo_hapl(hapl(g1), 0);
    p.set_pseudo_hapl(hapl(g2), 1);
    return p;
  }

  zeltest::LogCapture log;
  TAlleleDB adb{0};
  TPopHaploDB hdb;
};

TEST_F(GenotypeEnumeration, ThirtyTwoCombinationBitsAreRefused) {
  // 2^(h - 1) phase combinations for h heterozygous loci, 2^L with recessive alleles
  // and a locus that looks homozygous: from 32 on the count leaves the 32-bit range.
  struct Case {
    const char* what;
    std::string g1, g2;
    int recessive;
    const char* line;
  };
  const std::string a32(32, 'a'), b32(32, 'b');
  const Case cases[] = {
      {"32 heterozygous loci", a32, b32, 0,
       "\tPhenotype \"ind\": its 32 heterozygous loci give 2^31 phase combinations, too many to enumerate "
       "(at most 31 heterozygous loci), no genotype is listed for it\n"},
      {"33 heterozygous loci", a32 + "a", b32 + "b", 0,
       "\tPhenotype \"ind\": its 33 heterozygous loci give 2^32 phase combinations"},
      {"32 loci with recessive alleles", a32, std::string(31, 'b') + "a", 1,
       "\tPhenotype \"ind\": with recessive alleles its 32 loci give 2^32 phase combinations, too many to "
       "enumerate (at most 31 loci), no genotype is listed for it\n"},
  };
  make_loci(33);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPhenotype p = phen(c.g1, c.g2);
    p.build_genotypes(hdb, adb, &c.recessive, 0);
    EXPECT_TRUE(p.genotypes.empty());
    EXPECT_EQ(hdb.haplotypes().size(), 0u);
    const std::string text = log.text();
    EXPECT_NE(text.find("\"TPhenotype::build_genotypes()\" : too many heterozygous loci"), std::string::npos)
        << text;
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

TEST_F(GenotypeEnumeration, FewLociListEveryUnorderedPairOnce) {
  // Three heterozygous loci: 2^2 genotypes, the pseudo-haplotypes as read first. With
  // recessive alleles, two loci of which one looks homozygous for b: 2^2 combinations,
  // the homozygous locus also pairing b with the recessive a.
  make_loci(3);
  TPhenotype p = phen("aaa", "bbb");
  const int off = 0;
  p.build_genotypes(hdb, adb, &off, 0);
  ASSERT_EQ(p.num_genotypes, 4);
  EXPECT_EQ(p.genotypes.size(), 4u);
  TPopHaploDB recessive_db;
  TPhenotype q = phen("ab", "bb");
  const int on = 1;
  q.build_genotypes(recessive_db, adb, &on, 0);
  EXPECT_EQ(q.num_genotypes, 3);  // (ab, bb), (ab, ba) and (bb, aa); (bb, ab) repeats the first
  EXPECT_EQ(log.text(), "");
}

}  // namespace
