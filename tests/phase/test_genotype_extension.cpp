#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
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

// A phenotype's genotypes that extend an estimate of some of its loci (the zipper EM's
// steps): the phases kept and their order, against every phase tried and filtered here,
// and the count of phases the build formed.
class GenotypeExtension : public ::testing::Test {
 protected:
  void make_loci(int loci) {
    for (int l = 0; l < loci; ++l)
      for (const char* n : {"a", "b", "c"}) adb.add_allele(l, my_string(n), 1.0);
  }
  TAllele* allele(int locus, char name) {
    return adb.find_allele(locus, my_string(std::string(1, name).c_str()));
  }
  TPhenotype phen(const std::string& g1, const std::string& g2) { return phenotype_of(adb, g1, g2); }
  // A haplotype of the start estimate: the alleles of `text` at the loci of `mask`.
  void add_start(const std::string& text, const std::vector<int>& mask, double freq) {
    TPopHaplotype h;
    for (std::size_t l = 0; l < text.size(); ++l)
      if (mask[l]) h.add_allele(allele(static_cast<int>(l), text[l]));
    start.add_haplotype(h, freq);
  }
  static std::string text(const TPopHaplotype* h) {
    std::string s;
    for (long l = 0; l < h->num_loci(); ++l) s += h->allele(l)->name.c_str();
    return s;
  }
  static std::string cut(const std::string& s, const std::vector<int>& mask) {
    std::string c;
    for (std::size_t l = 0; l < s.size(); ++l)
      if (mask[l]) c += s[l];
    return c;
  }

  zeltest::LogCapture log;
  TAlleleDB adb;
  TPopHaploDB start;
};

TEST_F(GenotypeExtension, KeptPhasesInTheOrderOfEveryPhaseFiltered) {
  // Random phenotypes of 12 loci extending estimates of 7 loci spread among them, whose
  // haplotypes are halves of the phenotype's own phases and of others, some at frequency 0.
  constexpr int L = 12;
  make_loci(L);
  std::mt19937 draw(17);
  const auto random_text = [&] {
    std::string s;
    for (int l = 0; l < L; ++l) s += "abc"[draw() % 3];
    return s;
  };
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    std::vector<int> mask(L, 0);
    for (int k = 0; k < 7; ++k) mask[draw() % L] = 1;
    std::string g1 = random_text(), g2 = random_text();
    std::vector<std::size_t> het;
    for (std::size_t l = 0; l < g1.size(); ++l)
      if (g1[l] != g2[l]) het.push_back(l);
    const auto phase = [&](std::uint64_t c) {
      std::pair<std::string, std::string> h{g1, g2};
      for (std::size_t k = 1; k < het.size(); ++k)
        if ((c >> (k - 1)) & 1) std::swap(h.first[het[k]], h.second[het[k]]);
      return h;
    };
    const std::uint64_t phases = het.size() < 2 ? 1 : std::uint64_t{1} << (het.size() - 1);
    start.clear_haplotypes();
    std::set<std::string> kept_halves;
    for (int k = 0; k < 6; ++k) {
      const auto [h1, h2] = phase(draw() % phases);
      const double f = k == 5 ? 0.0 : 0.1;
      for (const std::string& h : {h1, h2}) {
        add_start(h, mask, f);
        if (f > 0.0) kept_halves.insert(cut(h, mask));
      }
      const std::string other = random_text();
      add_start(other, mask, 0.2);
      kept_halves.insert(cut(other, mask));
    }
    // Every phase, kept when both cut gametes are in the estimate above 0, each
    // unordered pair once, the second gamete entered first.
    std::vector<std::pair<std::string, std::string>> expected;
    std::vector<std::string> entered;
    std::set<std::pair<std::string, std::string>> seen;
    for (std::uint64_t c = 0; c < phases; ++c) {
      const auto [h1, h2] = phase(c);
      if (!kept_halves.count(cut(h1, mask)) || !kept_halves.count(cut(h2, mask))) continue;
      for (const std::string& h : {h2, h1})
        if (std::find(entered.begin(), entered.end(), h) == entered.end()) entered.push_back(h);
      if (seen.insert(std::minmax(h1, h2)).second) expected.emplace_back(h1, h2);
    }

    TPopHaploDB db;
    TPhenotype p = phen(g1, g2);
    const int off = 0;
    const double threshold = 0.0;
    ASSERT_TRUE(p.build_compatible_genotypes(start, mask, db, adb, &off, &threshold));
    std::vector<std::pair<std::string, std::string>> got;
    for (const TGenotype& g : p.genotypes) got.emplace_back(text(g.hapl1), text(g.hapl2));
    EXPECT_EQ(got, expected);
    std::vector<std::string> in_db;
    for (const auto& h : db.haplotypes()) in_db.push_back(text(h.get()));
    EXPECT_EQ(in_db, entered);
    EXPECT_EQ(p.left_out, 0);
    EXPECT_LE(static_cast<std::uint64_t>(p.phases_formed), phases);
  }
  EXPECT_EQ(log.text(), "");
}

TEST_F(GenotypeExtension, OnlyThePhasesOfTheKeptHalvesAreFormed) {
  // 40 heterozygous loci of which the estimate extended holds 34, and of those only the
  // phenotype's gametes as read: one pair of halves formed, each with the 2^6 phases of
  // the 6 loci added, where trying every phase would form 2^39 (and more than fit in
  // memory). A second pair of halves adds 2^6 more.
  constexpr int L = 40;
  make_loci(L);
  const std::string g1(L, 'a'), g2(L, 'b');
  std::vector<int> mask(L, 1);
  for (int l : {3, 9, 17, 25, 31, 39}) mask[l] = 0;
  add_start(g1, mask, 0.5);
  add_start(g2, mask, 0.5);
  TPopHaploDB db;
  TPhenotype p = phen(g1, g2);
  const int off = 0;
  const double threshold = 0.0;
  ASSERT_TRUE(p.build_compatible_genotypes(start, mask, db, adb, &off, &threshold));
  EXPECT_EQ(p.phases_formed, 1);
  EXPECT_EQ(p.genotypes.size(), 64u);
  EXPECT_EQ(p.left_out, 0);

  std::string s1 = g1, s2 = g2;
  std::swap(s1[20], s2[20]);
  add_start(s1, mask, 0.5);
  add_start(s2, mask, 0.5);
  TPopHaploDB db2;
  TPhenotype q = phen(g1, g2);
  ASSERT_TRUE(q.build_compatible_genotypes(start, mask, db2, adb, &off, &threshold));
  EXPECT_EQ(q.phases_formed, 2);
  EXPECT_EQ(q.genotypes.size(), 128u);
  EXPECT_EQ(log.text(), "");
}

}  // namespace
