/*
 * Checks how genotypes become coded haplotypes and what the sampler's helper steps do with them. A
 * sample keeps one code per site: the allele's place in the list of its locus, or -1 for missing
 * data. On such codes setupAmbiguousSites selects sites, samePhase and switchDistance compare
 * phases, sortByCount and drawPhase work on lists of counted phases, and buildHaplotypeList
 * numbers the haplotypes of the estimated phases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/profile_settings.h"
#include "phase/kvd_fixture.h"

using kvdtest::Genotype;
using kvdtest::KvdData;
using kvdtest::phase;

namespace {

using Codes = std::vector<int>;

// Allele lists, with the placeholder at position 0:
//   locus 0: null A G      three real alleles: a site
//   locus 1: null ? C      one real allele after the placeholder: C is printed
//   locus 2: null T ? C    a site
//   locus 3: null ?        no real allele: the missing-data character is printed
TEST(KvdSample, SitesCodesAndTheAllelesOfNonSites) {
  KvdData data(4, {{"i1", "A?T?", "GC??"}, {"i2", "ACC?", "GCT?"}});
  const auto s = data.sample();
  EXPECT_EQ(s->N, 2);
  EXPECT_EQ(s->num_loci, 4);
  EXPECT_EQ(s->num_sites, 2);
  for (int l : {0, 2}) EXPECT_TRUE(s->is_site(l)) << l;
  for (int l : {1, 3}) EXPECT_FALSE(s->is_site(l)) << l;
  EXPECT_EQ(s->current[0].hap[0].alleles, (Codes{1, 1}));
  EXPECT_EQ(s->current[0].hap[1].alleles, (Codes{2, -1}));
  // C at locus 2 has code 3, not 2, because the missing-data character, met earlier in i1, holds
  // place 2 in the list.
  EXPECT_EQ(s->current[1].hap[0].alleles, (Codes{1, 3}));
  EXPECT_EQ(s->current[1].hap[1].alleles, (Codes{2, 1}));
  EXPECT_TRUE(s->current[0].hap[0].sizes.empty());
  EXPECT_EQ(s->names, (std::vector<std::string>{"i1", "i2"}));
  // i1 was read with ? at locus 1, yet C is printed: at a locus that is no site the text comes
  // from the allele list, not from the individual.
  EXPECT_EQ(s->allele_text(s->current[0].hap[0]), "A C T ? ");
  EXPECT_EQ(s->allele_text(s->current[0].hap[1]), "G C ? ? ");
  EXPECT_EQ(s->allele_text(s->current[1].hap[1]), "G C T ? ");
}

TEST(KvdSample, MicrosatelliteHaplotypesCarrySizes) {
  KvdData data(2, {{"i1", "102 98", "104 98"}, {"i2", "100 ?", "102 96"}}, ' ');
  const auto s = data.sample('?', MICROSAT);
  ASSERT_EQ(s->num_sites, 2);
  EXPECT_EQ(s->current[0].hap[0].alleles, (Codes{1, 1}));
  EXPECT_EQ(s->current[0].hap[1].sizes, (Codes{104, 98}));
  EXPECT_EQ(s->current[1].hap[0].alleles, (Codes{3, -1}));
  EXPECT_EQ(s->current[1].hap[0].sizes, (Codes{100, -1}));
  EXPECT_EQ(s->current[1].hap[1].sizes, (Codes{102, 96}));
  // Compares addresses, not contents: for microsatellites comparison() must return the sizes
  // vector itself, not the codes.
  EXPECT_EQ(&s->current[1].hap[1].comparison(), &s->current[1].hap[1].sizes);
  EXPECT_EQ(s->allele_text(s->current[1].hap[0]), "100 ? ");
}

// Two alleles besides the placeholder are needed: no locus here has them.
TEST(KvdSample, WithoutSitesNoIndividualIsAmbiguous) {
  KvdData data(2, {{"i1", "AC", "AC"}, {"i2", "AC", "A?"}});
  const auto s = data.sample();
  EXPECT_EQ(s->num_sites, 0);
  EXPECT_TRUE(s->current[1].hap[0].alleles.empty());
  EXPECT_EQ(s->allele_text(s->current[1].hap[1]), "? ? ");
  settings www;
  www.GibbsBurnIn = 10;
  www.GibbsNumSamples = 2;
  EXPECT_TRUE(s->performGibbs(www));
  EXPECT_EQ(s->num_ambiguous, 0);
}

TEST(KvdSample, EmptyPhenotypeDatabase) {
  KvdData data(0, {});
  const auto s = data.sample();
  EXPECT_EQ(s->N, 0);
  EXPECT_EQ(s->num_loci, 0);
  EXPECT_TRUE(s->current.empty());
  EXPECT_TRUE(s->estimated.empty());
}

// Sites: 0 hom, 1 het, 2 hom, 3 missing in both, 4 het, 5 missing in one, 6 het,
// 7 and 8 hom.
TEST(KvdSample, SiteListsOfTheInfluenceZones) {
  struct Case {
    // Neighbours taken on each side of a heterozygous site. For 1, sites 1, 4 and 6 bring in 0-2,
    // 3-5 and 5-7; site 3, missing in both copies, is dropped, while 5, missing in one, stays. -1
    // takes all nine sites and writes -1 for those with missing data.
    int zone;
    Codes list;
    // Positions within list, not site numbers: for zone 1, site 4 is entry 3. flags marks the same
    // positions.
    Codes het_pos;
    Codes flags;
  };
  const Case cases[] = {
      {-1, {0, 1, 2, -1, 4, -1, 6, 7, 8}, {1, 4, 6}, {0, 1, 0, 0, 1, 0, 1, 0, 0}},
      {0, {1, 4, 6}, {0, 1, 2}, {1, 1, 1, 0, 0, 0, 0, 0, 0}},
      {1, {0, 1, 2, 4, 5, 6, 7}, {1, 3, 5}, {0, 1, 0, 1, 0, 1, 0, 0, 0}},
      {2, {0, 1, 2, 4, 5, 6, 7, 8}, {1, 3, 5}, {0, 1, 0, 1, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TGenotIndividual ind;
    ind.init(9, false);
    ind.hap[0].alleles = {0, 1, 2, -1, 1, 0, 3, 2, 1};
    ind.hap[1].alleles = {0, 2, 2, -1, 0, -1, 1, 2, 1};
    EXPECT_TRUE(ind.setupAmbiguousSites(c.zone)) << c.zone;
    EXPECT_TRUE(ind.has_missing);
    EXPECT_EQ(ind.num_het, 3);
    ASSERT_EQ(ind.list_length, static_cast<int>(c.list.size())) << c.zone;
    EXPECT_EQ(Codes(ind.site_list.begin(), ind.site_list.begin() + ind.list_length), c.list) << c.zone;
    EXPECT_EQ(Codes(ind.het_pos.begin(), ind.het_pos.begin() + 3), c.het_pos) << c.zone;
    EXPECT_EQ(Codes(ind.het_flags.begin(), ind.het_flags.end()), c.flags) << c.zone;
  }
}

TEST(KvdSample, OneHeterozygousSiteIsNotAmbiguous) {
  TGenotIndividual ind;
  ind.init(3, false);
  ind.hap[0].alleles = {1, 2, 1};
  ind.hap[1].alleles = {1, 1, 1};
  // Exchanging the alleles of a lone heterozygous site gives the same unordered pair, so there is
  // nothing to choose.
  EXPECT_FALSE(ind.setupAmbiguousSites(5));
  EXPECT_FALSE(ind.ambiguous);
  EXPECT_EQ(ind.num_het, 1);
  EXPECT_FALSE(ind.has_missing);
}

TEST(KvdSample, SamePhaseComparesUnorderedPairs) {
  const TGenotPhase base = phase({0, 1, 2}, {1, 0, 2});
  // Missing data counts on one side only: -1 in the phase that is asked skips the site, -1 in the
  // argument is compared like any code.
  const TGenotPhase missing_here = phase({0, 1, -1}, {1, 0, 2});
  struct Case {
    const TGenotPhase& self;
    TGenotPhase other;
    int same;
  } cases[] = {
      {base, phase({0, 1, 2}, {1, 0, 2}), 1},
      {base, phase({1, 0, 2}, {0, 1, 2}), 1},        // haplotypes exchanged
      {base, phase({0, 1, 1}, {1, 0, 2}), 0},        // another genotype
      {base, phase({0, 0, 2}, {1, 1, 2}), 0},        // another phase
      {missing_here, phase({0, 1, 1}, {1, 0, 0}), 1},  // a site missing here is not compared
      {base, phase({0, 1, -1}, {1, 0, 2}), 0},       // a missing code of the other one is
  };
  for (const Case& c : cases) EXPECT_EQ(c.self.samePhase(c.other), c.same) << &c - cases;
}

// Counts how often the orientation flips between successive heterozygous sites. The first case
// runs same, exchanged, exchanged, same: 2 flips; a full exchange gives 0. When genotypes differ,
// the result is minus the number of differing sites, so it cannot pass for a distance.
TEST(KvdSample, SwitchDistanceCountsOrientationChanges) {
  struct Case {
    TGenotPhase a, b;
    int distance;
  } cases[] = {
      {phase({0, 0, 0, 0}, {1, 1, 1, 1}), phase({0, 1, 1, 0}, {1, 0, 0, 1}), 2},
      {phase({0, 0, 0, 0}, {1, 1, 1, 1}), phase({1, 1, 1, 1}, {0, 0, 0, 0}), 0},
      {phase({0, 2, 0}, {1, 2, 1}), phase({1, 2, 0}, {0, 2, 1}), 1},    // homozygous site skipped
      {phase({0, -1, 0}, {1, 1, 1}), phase({0, 1, 1}, {1, 1, 0}), 1},   // missing site skipped
      {phase({0, 0, 3}, {1, 1, 3}), phase({0, 0, 3}, {1, 0, 2}), -2},   // genotypes differ twice
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.switchDistance(c.b), c.distance) << &c - cases;
}

// Tie orders from tests/phase/reference/sort_by_count.py.
TEST(KvdSample, SortByCountKeepsTheFirstLargestInFront) {
  // Equal counts need not keep their order: the three 4s of the second case come out as 2, 1, 4.
  // The front entry matters most, since drawPhase falls back on it.
  struct Case {
    std::vector<int> counts;
    std::vector<int> tags;  // original positions in the sorted order
  } cases[] = {
      {{5, 9, 9, 2}, {1, 2, 0, 3}},
      {{1, 4, 4, 7, 4, 2}, {3, 2, 1, 4, 5, 0}},
      {{3, 3, 3, 3, 3, 3, 3}, {0, 2, 3, 4, 5, 6, 1}},
      {{2, 8}, {1, 0}},
      {{4}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<TGenotPhase> list;
    for (std::size_t i = 0; i < c.counts.size(); ++i) list.push_back(phase({static_cast<int>(i)}, {0}, c.counts[i]));
    sortByCount(list);
    std::vector<int> tags;
    for (const TGenotPhase& p : list) tags.push_back(p.hap[0].alleles[0]);
    EXPECT_EQ(tags, c.tags);
  }
}

TEST(KvdSample, DrawPhaseFollowsTheCounts) {
  const std::vector<TGenotPhase> list = {phase({0}, {0}, 3), phase({1}, {1}, 5), phase({2}, {2}, 2)};
  const std::vector<TGenotPhase> short_list = {phase({0}, {0}, 1), phase({1}, {1}, 2)};  // 3 of 10 samples
  kvdtest::seed_ran3(-31415);
  std::vector<double> u;
  // Records the draws, then seeds again with the same value. u[i] matches call i only if drawPhase
  // uses exactly one draw per call.
  for (int i = 0; i < 200; ++i) u.push_back(kvdtest::next_ran3());
  kvdtest::seed_ran3(-31415);
  for (int i = 0; i < 200; ++i) {
    // Picks the first phase whose running count over 10 reaches the draw: 3, 8 and 10 give 0.3,
    // 0.8 and 1. The short list ends at 0.3, and a larger draw gives entry 0.
    const std::size_t expected = u[i] <= 0.3 ? 0 : u[i] <= 0.8 ? 1 : 2;
    const std::size_t expected_short = u[i] <= 0.1 ? 0 : u[i] <= 0.3 ? 1 : 0;
    EXPECT_EQ(drawPhase(i % 2 ? short_list : list, 10), i % 2 ? expected_short : expected) << i;
  }
}

TEST(KvdSample, HaplotypeListOfTheEstimatedPhases) {
  KvdData data(2, {{"a", "AC", "GT"}, {"b", "AC", "GT"}, {"c", "AT", "GC"}});
  const auto s = data.sample();
  // Set by hand and not meant to fit the genotypes, as the list is built from estimated alone. {1,
  // 2} occurs once in the first phase and twice in the second: count 3.
  s->estimated = {phase({1, 2}, {2, 1}), phase({1, 2}, {1, 2}), phase({2, 2}, {2, 1})};
  s->buildHaplotypeList();
  ASSERT_EQ(s->haplotypes.size(), 3u);
  const Codes definitions[] = {{1, 2}, {2, 1}, {2, 2}};
  const int counts[] = {3, 2, 1};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s->haplotypes[j].alleles, definitions[j]);
    EXPECT_EQ(s->haplotypes[j].count, counts[j]);
  }
  const int ids[3][2] = {{0, 1}, {0, 0}, {2, 1}};
  for (int i = 0; i < 3; ++i)
    for (int h = 0; h < 2; ++h) EXPECT_EQ(s->estimated[i].hap[h].id, ids[i][h]) << i << h;
  // Built again, the list is not counted twice.
  s->buildHaplotypeList();
  EXPECT_EQ(s->haplotypes[0].count, 3);
}

}  // namespace
