#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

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
  TAlleleDB adb;
  TPopHaploDB hdb;
};

TEST_F(GenotypeEnumeration, GenotypesBeyondTheMemoryBoundAreRefused) {
  // 2^(h - 1) genotypes for h heterozygous loci, 2^L with recessive alleles and a locus
  // that looks homozygous. A million genotypes of 24 loci take about a gigabyte; from
  // 2^31 on, the count does not fit its 32-bit range either.
  struct Case {
    const char* what;
    std::string g1, g2;
    int recessive;
    const char* line;
  };
  const std::string a32(32, 'a'), b32(32, 'b');
  const Case cases[] = {
      {"24 heterozygous loci", a32.substr(8), b32.substr(8), 0,
       "\tPhenotype \"ind\": its 24 heterozygous loci give 8388608 genotypes, more than the "},
      {"32 heterozygous loci", a32, b32, 0,
       "\tPhenotype \"ind\": its 32 heterozygous loci give 2147483648 genotypes, more than the "},
      {"70 heterozygous loci", std::string(70, 'a'), std::string(70, 'b'), 0,
       "\tPhenotype \"ind\": its 70 heterozygous loci give 2^69 genotypes, more than the "},
      {"32 loci with recessive alleles", a32, std::string(31, 'b') + "a", 1,
       "\tPhenotype \"ind\": with recessive alleles its 32 loci give 4294967296 genotypes, more than the "},
  };
  make_loci(70);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPhenotype p = phen(c.g1, c.g2);
    p.build_genotypes(hdb, adb, &c.recessive, 0);
    EXPECT_TRUE(p.genotypes.empty());
    EXPECT_EQ(hdb.haplotypes().size(), 0u);
    const std::string text = log.text();
    EXPECT_NE(text.find("\"TPhenotype::build_genotypes()\" : too many heterozygous loci"), std::string::npos)
        << text;
    const std::size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t end = text.find('\n', at);
    const std::string tail = " that fit in memory, no genotype is listed for it";
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(end - tail.size(), tail.size()), tail) << text;
  }
}

TEST_F(GenotypeEnumeration, GenotypesInPhaseOrderAndListedOnce) {
  // Three heterozygous loci: the first never exchanged, the flags of the second and
  // third counting up in binary.
  make_loci(3);
  TPhenotype p = phen("aaa", "bbb");
  const int off = 0;
  p.build_genotypes(hdb, adb, &off, 0);
  const std::pair<std::string, std::string> expected[] = {
      {"aaa", "bbb"}, {"aba", "bab"}, {"aab", "bba"}, {"abb", "baa"}};
  const auto text = [](const TPopHaplotype* h) {
    std::string s;
    for (long l = 0; l < h->num_loci(); ++l) s += h->allele(l)->name.c_str();
    return s;
  };
  ASSERT_EQ(p.genotypes.size(), 4u);
  for (std::size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(text(p.genotypes[g].hapl1), expected[g].first) << g;
    EXPECT_EQ(text(p.genotypes[g].hapl2), expected[g].second) << g;
  }
  // A second build against the same database finds every pair listed already.
  p.build_genotypes(hdb, adb, &off, 0);
  EXPECT_EQ(p.genotypes.size(), 4u);
  EXPECT_EQ(p.num_genotypes, 0);
  EXPECT_EQ(hdb.haplotypes().size(), 8u);
  EXPECT_EQ(log.text(), "");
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
