#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "phase/kvd_fixture.h"
#include "stats/pop_genetics.h"

using kvdtest::Genotype;
using kvdtest::KvdData;

namespace {

using Codes = std::vector<int>;
using GameteCodes = std::pair<Codes, Codes>;

// A sample of the given individuals (allele codes over sites): a first individual makes
// every locus a site, then the codes are set as given.
struct CodedSample {
  explicit CodedSample(const std::vector<GameteCodes>& individuals)
      : data(static_cast<int>(individuals[0].first.size()), genotypes(individuals)), sample(data.sample()) {
    for (std::size_t i = 0; i < individuals.size(); ++i) {
      sample->current[i].hap[0].alleles = individuals[i].first;
      sample->current[i].hap[1].alleles = individuals[i].second;
    }
    sample->index_haplotypes();
  }
  static std::vector<Genotype> genotypes(const std::vector<GameteCodes>& individuals) {
    const std::size_t sites = individuals[0].first.size();
    std::vector<Genotype> g(individuals.size(), Genotype{"x", std::string(sites, 'A'), std::string(sites, 'A')});
    g[0] = {"x", std::string(sites, 'A'), std::string(sites, 'C')};
    g[1 % g.size()].gamete2 = std::string(sites, 'G');
    return g;
  }
  KvdData data;
  std::unique_ptr<TGenotSample> sample;
};

void expect_counts(const WindowCounts& c, std::array<double, 4> n, std::array<double, 4> m) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(c.n[k], n[k], 1e-12) << "n " << k;
    EXPECT_NEAR(c.m[k], m[k], 1e-12) << "m " << k;
  }
}

// Individual 0 is heterozygous (1/2) at every site; window positions 0..2, focal site 1.
// Others: (111, 221), (122, 211), (333, 112). 111 matches hap0 exactly; 221 is one
// away from hap0' (121) and from hap1 (222); 122 likewise; 211 and 112 are one away from
// hap0 (111) and from hap1' (212). 333 carries neither focal allele.
TEST(KvdWindow, ExactAndNearCounts) {
  CodedSample cs({{{1, 1, 1, 1}, {2, 2, 2, 2}},
                  {{1, 1, 1, 1}, {2, 2, 1, 1}},
                  {{1, 2, 2, 1}, {2, 1, 1, 1}},
                  {{3, 3, 3, 1}, {1, 1, 2, 1}}});
  TGenotSample& s = *cs.sample;
  s.current[0].setupAmbiguousSites(-1);
  const GibbsWindow w{0, 3, 3};
  expect_counts(s.countWindowHaplotypes(w, 0, 1), {1, 0, 0, 0}, {2, 2, 2, 2});
  // c = (2, 1, 1, 1) with alpha 0.5 and epsilon 0.25: cur 2, alt 1, support sqrt(5),
  // ratio (2 + 1) / (1 + 1).
  s.par = {0.5, 0.25, 1.0, -1};
  const WindowTerms t = s.window(w, 0, 1);
  EXPECT_DOUBLE_EQ(t.cur, 2.0);
  EXPECT_DOUBLE_EQ(t.alt, 1.0);
  EXPECT_DOUBLE_EQ(t.support, std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(t.d, 0.5);
}

// Individual 0: 11101 / 22222 (site 3 missing in haplotype 0), zone 1 lists every site;
// window of five positions around site 1. By hand, site by site:
//   11?01: focal 1, no mismatch with hap0 over 3 compared sites -> n(hap0) += 3/5
//   2?222: focal missing, no mismatch with hap1 over 4 sites -> n(hap1), n(hap1') += 4/5
//   22122: focal 2, one mismatch with hap1 over 5 sites       -> m(hap1) += 5/5
//   1121?1: focal 1, one mismatch with hap0 over 4 sites      -> m(hap0) += 4/5
TEST(KvdWindow, CountsWeightedByTheComparedSites) {
  CodedSample cs({{{1, 1, 1, -1, 1}, {2, 2, 2, 2, 2}},
                  {{1, 1, -1, 0, 1}, {2, -1, 2, 2, 2}},
                  {{2, 2, 1, 2, 2}, {1, 1, 2, -1, 1}}});
  TGenotSample& s = *cs.sample;
  s.current[0].setupAmbiguousSites(1);
  ASSERT_EQ(s.current[0].list_length, 5);
  expect_counts(s.countWindowHaplotypesWithMissing(GibbsWindow{0, 5, 4}, 0, 1), {0.6, 0.8, 0, 0.8},
                {0.8, 1.0, 0, 0});
}

// With the all-sites zone a site missing in the individual stays out of the list: it is
// counted as not compared, never used as a site.
TEST(KvdWindow, UnlistedSiteOfTheAllSitesZone) {
  CodedSample cs({{{1, 1, -1, 1}, {2, 2, 2, 2}}, {{1, 1, 1, 1}, {3, 3, 3, 3}}});
  TGenotSample& s = *cs.sample;
  s.current[0].setupAmbiguousSites(-1);
  ASSERT_EQ(s.current[0].site_list[2], -1);
  expect_counts(s.countWindowHaplotypesWithMissing(GibbsWindow{0, 4, 3}, 0, 1), {0.75, 0, 0, 0}, {0, 0, 0, 0});
}

// The weighted counts, added one haplotype at a time in sample order as written out
// here, must come out to the same bits: the chain's draws depend on them. Random samples
// of 40 individuals (80 haplotypes, two index words) with missing alleles, every window
// of up to nine positions around every heterozygous position, windows of a power-of-two
// length among them, with the all-sites zone (unlisted positions) and a narrow one.
WindowCounts counted_one_by_one(const TGenotSample& s, const GibbsWindow& w, int x, int p) {
  const TGenotIndividual& X = s.current[static_cast<std::size_t>(x)];
  const auto& A = X.hap[0].alleles;
  const auto& B = X.hap[1].alleles;
  const int f = X.site_list[static_cast<std::size_t>(p)];
  WindowCounts c;
  for (int y = 0; y < s.N; ++y) {
    if (y == x) continue;
    for (const TGenotHaplotype& h : s.current[static_cast<std::size_t>(y)].hap) {
      const int v = h.alleles[static_cast<std::size_t>(f)];
      const bool focal_missing = v == -1;
      if (!focal_missing && v != A[static_cast<std::size_t>(f)] && v != B[static_cast<std::size_t>(f)]) continue;
      int mismatches[2] = {0, 0}, compared[2] = {0, 0};
      for (int pos = w.start; pos < w.start + w.length; ++pos) {
        const int site = X.site_list[static_cast<std::size_t>(pos)];
        if (site < 0) continue;
        const int own = h.alleles[static_cast<std::size_t>(site)];
        for (int side = 0; side < 2; ++side) {
          const int other = (side == 0 ? A : B)[static_cast<std::size_t>(site)];
          if (other == -1 || own == -1) continue;
          ++compared[side];
          if (site != f && own != other) ++mismatches[side];
        }
      }
      const auto add = [&](int candidate, int side) {
        const double weight = static_cast<double>(compared[side]) / w.length;
        if (mismatches[side] == 0) c.n[static_cast<std::size_t>(candidate)] += weight;
        if (mismatches[side] == 1) c.m[static_cast<std::size_t>(candidate)] += weight;
      };
      const bool to_a = focal_missing || v == A[static_cast<std::size_t>(f)];
      const bool to_b = focal_missing || v == B[static_cast<std::size_t>(f)];
      if (to_a) add(0, 0), add(3, 1);  // hap0, hap1 switched
      if (to_b) add(2, 0), add(1, 1);  // hap0 switched, hap1
    }
  }
  return c;
}

TEST(KvdWindow, WeightedCountsAddInSampleOrder) {
  std::minstd_rand random(20261215);
  struct Case {
    int zone;
    unsigned missing_per_mille;
  };
  // Rare missing alleles leave words where every weight is 1 after words where some is not.
  for (const Case& c : {Case{-1, 200}, Case{2, 200}, Case{2, 15}}) {
    const int zone = c.zone;
    const auto value = [&] { return random() % 1000 < c.missing_per_mille ? -1 : static_cast<int>(random() % 3); };
    std::vector<GameteCodes> individuals(40, {Codes(12), Codes(12)});
    for (GameteCodes& i : individuals) {
      for (int site = 0; site < 12; ++site) {
        i.first[static_cast<std::size_t>(site)] = value();
        // Most missing alleles are missing on both haplotypes.
        const int second = value();
        i.second[static_cast<std::size_t>(site)] = i.first[static_cast<std::size_t>(site)] == -1 && random() % 4 != 0 ? -1 : second;
      }
    }
    CodedSample cs(individuals);
    TGenotSample& s = *cs.sample;
    int windows = 0;
    for (int x = 0; x < s.N; ++x) {
      TGenotIndividual& X = s.current[static_cast<std::size_t>(x)];
      X.setupAmbiguousSites(zone);
      for (int k = 0; k < X.num_het; ++k) {
        const int p = X.het_pos[static_cast<std::size_t>(k)];
        for (int start = std::max(0, p - 8); start <= p; ++start) {
          for (int end = p + 1; end <= std::min(X.list_length, start + 9); ++end) {
            const GibbsWindow w{start, end - start, 2};
            const WindowCounts got = s.countWindowHaplotypesWithMissing(w, x, p);
            const WindowCounts want = counted_one_by_one(s, w, x, p);
            ASSERT_EQ(got.n, want.n) << "zone " << zone << " x " << x << " p " << p << " window " << start << "+" << w.length;
            ASSERT_EQ(got.m, want.m) << "zone " << zone << " x " << x << " p " << p << " window " << start << "+" << w.length;
            ++windows;
          }
        }
      }
    }
    EXPECT_GT(windows, 1000);
  }
}

// A count made fractional by the first word of haplotypes (2/3 of a focal-missing one)
// and then given 16 whole ones by the second: 2/3 + 1 + ... + 1 rounds otherwise than
// 2/3 + 16.
TEST(KvdWindow, WholeWeightsAfterAFractionAddOneByOne) {
  std::vector<GameteCodes> individuals(40, {{3, 3, 3}, {3, 3, 3}});
  individuals[0] = {{1, 1, 1}, {2, 2, 2}};
  individuals[1].first = {1, -1, 1};
  for (std::size_t y = 32; y < 40; ++y) individuals[y] = {{1, 1, 1}, {1, 1, 1}};
  CodedSample cs(individuals);
  TGenotSample& s = *cs.sample;
  s.current[0].setupAmbiguousSites(-1);
  const GibbsWindow w{0, 3, 3};
  const WindowCounts got = s.countWindowHaplotypesWithMissing(w, 0, 1);
  EXPECT_EQ(got.n, counted_one_by_one(s, w, 0, 1).n);
  double by_hand = 2.0 / 3.0;
  for (int i = 0; i < 16; ++i) by_hand += 1.0;
  EXPECT_EQ(got.n[0], by_hand);
}

// Chains worked out independently by tests/phase/reference/kvd_chain.py from the same
// seeds: the modal phase of each individual with its count, and the generator's next
// value, which pins the number of draws.
TEST(KvdChain, DrawsInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<GameteCodes> individuals;
    long seed;
    GibbsParameters par;
    double recombination;
    int burn_in, interval, samples;
    std::vector<std::pair<GameteCodes, int>> modal;
    double next;
  };
  const std::vector<GameteCodes> four = {{{0, 1, 0, 1, 0}, {1, 0, 1, 0, 0}},
                                        {{0, 1, -1, 1, 1}, {1, 0, 1, 1, 0}},
                                        {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 0}},
                                        {{1, -1, 0, 0, 1}, {0, -1, 1, 1, 1}}};
  const Case cases[] = {
      {"two_by_three",
       {{{0, 0, 0}, {1, 1, 1}}, {{0, 1, 0}, {1, 0, 1}}},
       -12345,
       {0.01, 0.01, 0.0, -1},
       0.0,
       20,
       3,
       10,
       {{{{1, 0, 1}, {0, 1, 0}}, 10}, {{{0, 1, 0}, {1, 0, 1}}, 10}},
       0.695470066},
      {"missing_and_recombination",
       four,
       -777,
       {0.05, 0.1, 0.5, 1},
       0.3,
       40,
       2,
       15,
       {{{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 0}}, 6},
        {{{0, 0, 1, 1, 1}, {1, 1, -1, 1, 0}}, 11},
        {{{0, 0, 0, 1, 0}, {1, 1, 0, 1, 1}}, 10},
        {{{0, -1, 0, 0, 1}, {1, -1, 1, 1, 1}}, 8}},
       0.422365119},
      {"missing_all_sites",
       four,
       -4242,
       {0.01, 0.01, 0.0, -1},
       0.0,
       30,
       2,
       12,
       {{{{1, 0, 0, 1, 0}, {0, 1, 1, 0, 0}}, 10},
        {{{0, 1, 1, 1, 1}, {1, 0, -1, 1, 0}}, 8},
        {{{0, 1, 0, 1, 1}, {1, 0, 0, 1, 0}}, 5},
        {{{1, -1, 0, 1, 1}, {0, -1, 1, 0, 1}}, 12}},
       0.252701597},
  };
  for (const Case& c : cases) {
    CodedSample cs(c.individuals);
    settings www;
    www.GibbsAlphaInitValue = c.par.alpha;
    www.GibbsEpsilonValue = c.par.epsilon;
    www.GibbsGamma = c.par.gamma;
    www.GibbsHetSiteInfluenceZone = c.par.zone;
    www.GibbsPercentageOfRecSteps = c.recombination;
    www.GibbsBurnIn = c.burn_in;
    www.GibbsSamplingInterval = c.interval;
    www.GibbsNumSamples = c.samples;
    kvdtest::seed_ran3(c.seed);
    ASSERT_TRUE(cs.sample->performGibbs(www)) << c.name;
    for (std::size_t i = 0; i < c.modal.size(); ++i) {
      const TGenotPhase& p = cs.sample->estimated[i];
      EXPECT_EQ(p.hap[0].alleles, c.modal[i].first.first) << c.name << " " << i;
      EXPECT_EQ(p.hap[1].alleles, c.modal[i].first.second) << c.name << " " << i;
      EXPECT_EQ(p.count, c.modal[i].second) << c.name << " " << i;
    }
    EXPECT_NEAR(kvdtest::next_ran3(), c.next, 1e-9) << c.name;
  }
}

// Individuals with at most one heterozygous site are never updated: every sample shows
// their initial phase.
TEST(KvdChain, OneHeterozygousSiteIsPhasedWithCertainty) {
  KvdData data(3, {{"a", "ACG", "ACT"}, {"b", "ACG", "TGT"}, {"c", "TCG", "ACG"}, {"d", "AGG", "TCT"}});
  const auto s = data.sample();
  settings www;
  www.GibbsBurnIn = 100;
  www.GibbsSamplingInterval = 5;
  www.GibbsNumSamples = 40;
  kvdtest::seed_ran3(-99);
  ASSERT_TRUE(s->performGibbs(www));
  EXPECT_EQ(s->num_ambiguous, 2);
  for (int i : {0, 2}) {
    EXPECT_EQ(s->estimated[i].count, 40) << i;
    EXPECT_FALSE(s->current[i].ambiguous);
  }
}

// Five haplotypes of twelve loci (ten of them sites) paired into forty individuals, every
// ordered pair of haplotypes at least once; the chain must give most individuals their
// true phase back.
TEST(KvdChain, KnownHaplotypesArePhasedBack) {
  const char* haplotypes[] = {"ACGTACGTACGT", "ACGTTCGAACGA", "GCGAACTTACCT", "GTGTACTAGCGA", "ATCTTCGTGCCT"};
  std::vector<Genotype> g;
  for (int i = 0; i < 40; ++i) {
    const int a = i % 5;
    const int b = (i / 5 + i) % 5;
    g.push_back({std::string("i").append(std::to_string(i)), haplotypes[a], haplotypes[b]});
  }
  KvdData data(12, g);
  const auto s = data.sample();
  const std::vector<TGenotIndividual> truth = s->current;
  settings www;
  www.GibbsBurnIn = 2000;
  www.GibbsSamplingInterval = 20;
  www.GibbsNumSamples = 100;
  kvdtest::seed_ran3(-2024);
  ASSERT_TRUE(s->performGibbs(www));
  int right = 0, ambiguous_right = 0, switches = 0;
  for (int i = 0; i < 40; ++i) {
    const bool same = truth[i].samePhase(s->estimated[i]) != 0;
    right += same;
    if (s->current[i].ambiguous) ambiguous_right += same;
    const int distance = truth[i].switchDistance(s->estimated[i]);
    ASSERT_GE(distance, 0) << i;  // the genotype itself never changes
    switches += distance;
  }
  // Ten individuals carry one haplotype twice; the thirty others have 3 to 7
  // heterozygous sites. On this seed all thirty come back; at least nine in ten must.
  EXPECT_EQ(s->num_ambiguous, 30);
  EXPECT_GE(ambiguous_right, 27);
  EXPECT_LE(switches, 3);
  EXPECT_EQ(right - ambiguous_right, 10);
}

// With alpha and epsilon 0 and no other haplotype carrying a focal allele every count
// and support is 0: the first and last heterozygous sites, which have no right window,
// keep their left one, and no phase changes (0 / 0 is no reason to switch).
TEST(KvdChain, SupportsOfZeroKeepTheLeftWindow) {
  CodedSample cs({{{1, 1, 1}, {2, 2, 2}}, {{3, 3, 3}, {3, 3, 3}}});
  settings www;
  www.GibbsAlphaInitValue = 0.0;
  www.GibbsEpsilonValue = 0.0;
  www.GibbsBurnIn = 200;
  www.GibbsSamplingInterval = 1;
  www.GibbsNumSamples = 10;
  kvdtest::seed_ran3(-3);
  ASSERT_TRUE(cs.sample->performGibbs(www));
  const TGenotIndividual& x = cs.sample->current[0];
  EXPECT_EQ(x.left_support[0], 0.0);
  EXPECT_EQ(x.right[0].start, -1);
  EXPECT_EQ(x.right[2].start, -1);
  EXPECT_EQ(cs.sample->estimated[0].count, 10);
}

class KvdEstimation : public ::testing::Test {
 protected:
  // The estimation reads the process-wide data type, which an earlier project may have
  // left at another value.
  KvdEstimation() : data(3, {{"a", "ACG", "GTC"}, {"b", "ACG", "GTG"}, {"c", "GCG", "ATC"}}) {
    data_type_code = DNA;
    pop.phen_db = data.phenotypes;
    pop.allele_db = &data.alleles;
    pop.profile.MissingData = '?';
    result.open(log.dir().path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.GibbsBurnIn = 1000;
    www.GibbsSamplingInterval = 2;
    www.GibbsNumSamples = 20;
  }
  ~KvdEstimation() override { data_type_code = saved_type_; }
  std::string report() {
    result.flush();
    return zeltest::read_file(log.dir().path() / "result.htm");
  }
  int saved_type_ = data_type_code;
  zeltest::LogCapture log;
  KvdData data;
  PopGenetics pop;
  std::fstream result;
  settings www;
};

// An individual listed with count 0 is still one of the sample's individuals: it is
// estimated and listed like the others.
TEST_F(KvdEstimation, ReportAfterAFullRun) {
  pop.phen_db.phenotypes[2]->count = 0.0;
  EXPECT_EQ(pop.comp_gam_phase_Gibbs(www), 1);
  ASSERT_TRUE(pop.gibbs_sample);
  EXPECT_EQ(pop.gibbs_sample->num_ambiguous, 3);
  const std::string text = report();
  EXPECT_NE(text.find("Num. individuals           : 3\nNum. ambiguous individuals : 3"), std::string::npos);
  EXPECT_NE(text.find("\n          c\t"), std::string::npos) << text;
}

// A stop request during the burn-in ends the run without its section.
TEST_F(KvdEstimation, StopFlagEndsTheRunWithoutReport) {
  www.StopFlag = 1;
  EXPECT_EQ(pop.comp_gam_phase_Gibbs(www), 0);
  EXPECT_EQ(report(), "");
}

TEST_F(KvdEstimation, NumberOfSamplesIsCapped) {
  struct Case {
    int asked, kept;
  } cases[] = {{-5, 0}, {0, 0}, {7, 7}, {10000, 10000}, {10001, 10000}, {2000000000, 10000}};
  for (const Case& c : cases) {
    www.GibbsNumSamples = c.asked;
    EXPECT_EQ(kvd_num_samples(www), c.kept) << c.asked;
  }
  www.GibbsNumSamples = 20000;
  www.GibbsBurnIn = 0;
  www.GibbsSamplingInterval = 0;
  pop.comp_gam_phase_Gibbs(www);
  EXPECT_NE(log.text().find("\tGibbsNumSamples=20000 is more than the 10000 samples the phase estimation keeps: "
                            "10000 are kept\n"),
            std::string::npos);
  EXPECT_NE(report().find("\tNum. samples             : 10000"), std::string::npos);
  EXPECT_EQ(pop.gibbs_sample->estimated[0].count, 10000);
}

// A negative number of samples keeps none: no chain, no section.
TEST_F(KvdEstimation, NegativeNumberOfSamplesKeepsNone) {
  www.GibbsNumSamples = -3;
  EXPECT_EQ(pop.comp_gam_phase_Gibbs(www), 1);
  EXPECT_EQ(report(), "");
  EXPECT_EQ(pop.gibbs_sample->estimated[0].count, 0);
}

}  // namespace
