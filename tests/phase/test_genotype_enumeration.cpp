#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"
#include "input/log_capture.h"
#include "phase/phenotype_of.h"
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
  TPhenotype phen(const std::string& g1, const std::string& g2) { return phenotype_of(adb, g1, g2); }

  zeltest::LogCapture log;
  TAlleleDB adb;
  TPopHaploDB hdb;
};

TEST_F(GenotypeEnumeration, GenotypesBeyondTheMemoryBoundAreRefused) {
  // 2^(h - 1) genotypes for h heterozygous loci; with recessive alleles and m loci that
  // look homozygous for a dominant allele 2^(h - 1) x 3^m, or (3^m + 1) / 2 when h = 0.
  // More than 2^30 are never listed, whatever the memory; 2^30 of 32 loci would take
  // more than a terabyte.
  struct Case {
    const char* what;
    std::string g1, g2;
    int recessive;
    const char* line;
  };
  const std::string a32(32, 'a'), b32(32, 'b');
  const Case cases[] = {
      {"32 heterozygous loci", a32, b32, 0,
       "\tPhenotype \"ind\": its 32 heterozygous loci give 2147483648 genotypes, more than the "},
      {"70 heterozygous loci", std::string(70, 'a'), std::string(70, 'b'), 0,
       "\tPhenotype \"ind\": its 70 heterozygous loci give 2^69 genotypes, more than the "},
      {"31 heterozygous loci and one recessive homozygote", a32, std::string(31, 'b') + "a", 1,
       "\tPhenotype \"ind\": with recessive alleles its 32 loci give 1073741824 genotypes, more than the "},
      {"40 dominant homozygotes", std::string(40, 'b'), std::string(40, 'b'), 1,
       "\tPhenotype \"ind\": with recessive alleles its 40 loci give (3^40 + 1) / 2 genotypes, more than the "},
      {"40 heterozygous loci and 20 dominant homozygotes", std::string(40, 'a') + std::string(20, 'b'),
       std::string(60, 'b'), 1,
       "\tPhenotype \"ind\": with recessive alleles its 60 loci give 2^39 x 3^20 genotypes, more than the "},
  };
  make_loci(70);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPhenotype p = phen(c.g1, c.g2);
    EXPECT_FALSE(p.build_genotypes(hdb, adb, &c.recessive, 0));
    EXPECT_EQ(p.left_out, 1);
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

TEST_F(GenotypeEnumeration, RecessiveAllelesBehindEveryApparentHomozygote) {
  // "a" is the recessive allele of every locus. An apparent homozygote b/b is b/b, b/a or
  // a/b, whatever the other loci show: two dominant phenotypes b at two loci are also
  // ba/ab. Expected: every product of the ways of each locus, as unordered pairs.
  const auto ways = [](char x, char y) -> std::vector<std::pair<char, char>> {
    if (x != y) return {{x, y}, {y, x}};
    if (x == 'a') return {{'a', 'a'}};
    return {{x, x}, {x, 'a'}, {'a', x}};
  };
  const auto expected_pairs = [&](const std::string& g1, const std::string& g2) {
    std::set<std::pair<std::string, std::string>> pairs{{"", ""}};
    for (std::size_t l = 0; l < g1.size(); ++l) {
      std::set<std::pair<std::string, std::string>> longer;
      for (const auto& [h1, h2] : pairs)
        for (const auto& [x, y] : ways(g1[l], g2[l])) longer.insert({h1 + x, h2 + y});
      pairs = longer;
    }
    std::set<std::pair<std::string, std::string>> unordered;
    for (const auto& [h1, h2] : pairs) unordered.insert(std::minmax(h1, h2));
    return unordered;
  };
  const auto text = [](const TPopHaplotype* h) {
    std::string s;
    for (long l = 0; l < h->num_loci(); ++l) s += h->allele(l)->name.c_str();
    return s;
  };
  struct Case {
    std::string g1, g2;
    std::size_t count;  // 2^(h - 1) x 3^m, or (3^m + 1) / 2 without heterozygous locus
  };
  const Case cases[] = {
      {"bb", "bb", 5},    {"bbb", "bbb", 14}, {"ab", "bb", 3},   {"abb", "bbb", 9},
      {"abab", "baab", 6}, {"aab", "aab", 2}, {"aa", "aa", 1},   {"ab", "ba", 2},
  };
  make_loci(4);
  const int on = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g1 + "/" + c.g2);
    TPopHaploDB db;
    TPhenotype p = phen(c.g1, c.g2);
    p.build_genotypes(db, adb, &on, 0);
    std::set<std::pair<std::string, std::string>> got;
    for (const TGenotype& g : p.genotypes) got.insert(std::minmax(text(g.hapl1), text(g.hapl2)));
    EXPECT_EQ(got.size(), p.genotypes.size());
    EXPECT_EQ(p.genotypes.size(), c.count);
    EXPECT_EQ(static_cast<std::size_t>(p.num_genotypes), c.count);
    EXPECT_EQ(got, expected_pairs(c.g1, c.g2));
    // A haplotype made with a recessive allele hidden in it starts the EM unweighted.
    for (const auto& h : db.haplotypes()) {
      const std::string s = text(h.get());
      bool hidden = false;
      for (std::size_t l = 0; l < s.size(); ++l) hidden |= s[l] == 'a' && c.g1[l] != 'a' && c.g2[l] != 'a';
      EXPECT_EQ(h->fixed != 0, hidden) << s;
    }
  }
  EXPECT_EQ(log.text(), "");
}

}  // namespace
