#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datatypes/dna_distances.h"

namespace {

DnaDistance distance_of(int method, std::string_view s1, std::string_view s2, DnaDistanceParams p = {},
                        std::span<const std::uint8_t> usable = {}) {
  return dna_distance(method, count_pair_sites(s1, s2, usable, p.missing), p);
}

DnaDistanceParams balanced() {
  DnaDistanceParams p;
  p.composition = {0.2, 0.3, 0.25, 0.25};  // C, T, A, G
  p.gc_content = 0.4;
  return p;
}

}  // namespace

TEST(DnaDistances, PairwiseDifferenceAndProportion) {
  // A/G transition, G/C transversion, three identical sites, two gaps, A against missing data.
  const std::string s1 = "AAGTC-A", s2 = "GACTC-?";
  DnaDistance d = distance_of(0, s1, s2);
  EXPECT_DOUBLE_EQ(d.distance, 2.0);
  EXPECT_DOUBLE_EQ(d.variance, 7.0 * (2.0 / 7) * (5.0 / 7));
  d = distance_of(3, s1, s2);
  EXPECT_DOUBLE_EQ(d.distance, 2.0 / 7);
  EXPECT_DOUBLE_EQ(d.variance, (2.0 / 7) * (5.0 / 7) / 7);

  DnaDistanceParams heavy;
  heavy.transition_weight = 2.0;  // the transition counts twice in D and in L
  d = distance_of(0, s1, s2, heavy);
  EXPECT_DOUBLE_EQ(d.distance, 3.0);
  EXPECT_DOUBLE_EQ(d.variance, 8.0 * (3.0 / 8) * (5.0 / 8));
}

TEST(DnaDistances, UnknownKindWeighsAsTheLighterKind) {
  // A against K (class 4), an identical site, T against G (a transversion).
  struct Case { double wts, wtv, D, L; };
  const Case cases[] = {{2, 1, 2, 3}, {0, 1, 1, 3}, {0, 0, 0, 3}, {1, 3, 4, 5}, {0, 2, 2, 5}};
  for (const Case& c : cases) {
    DnaDistanceParams p;
    p.transition_weight = c.wts;
    p.transversion_weight = c.wtv;
    EXPECT_DOUBLE_EQ(distance_of(0, "AAT", "KAG", p).distance, c.D) << c.wts << " " << c.wtv;
    EXPECT_DOUBLE_EQ(distance_of(3, "AAT", "KAG", p).distance, c.D / c.L) << c.wts << " " << c.wtv;
  }
}

TEST(DnaDistances, GapsAndMissingDataPerMethod) {
  // Four identical sites, G against '-', A against G.
  const std::string s1 = "AAAAGA", s2 = "AAAA-G";
  DnaDistanceParams q;  // missing data '?'
  EXPECT_DOUBLE_EQ(distance_of(0, s1, s2, q).distance, 2.0);  // the deletion is weighted
  EXPECT_DOUBLE_EQ(distance_of(1, s1, s2, q).distance, 0.18848582121067953);  // p = 1/6
  EXPECT_DOUBLE_EQ(distance_of(1, s1, s2, q).variance, 0.03826530612244898);
  DnaDistanceParams dash;
  dash.missing = '-';
  EXPECT_DOUBLE_EQ(distance_of(1, s1, s2, dash).distance, 0.2326161962278796);  // p = 1/5
  EXPECT_DOUBLE_EQ(distance_of(1, s1, s2, dash).variance, 0.05950413223140496);
  DnaDistanceParams no_del;
  no_del.deletion_weight = 0.0;
  EXPECT_DOUBLE_EQ(distance_of(0, s1, s2, no_del).distance, 1.0);

  // Two gaps at a site: compared by the first two methods only.
  EXPECT_DOUBLE_EQ(distance_of(3, "AAAG-", "AAAA-").distance, 1.0 / 5);
  EXPECT_DOUBLE_EQ(distance_of(1, "AAAG-", "AAAA-").distance, 0.30409883108112323);  // p = 1/4
  // A base against '-' is skipped by Tamura: L = 10 as without that site.
  DnaDistanceParams p = balanced();
  EXPECT_DOUBLE_EQ(distance_of(5, "AAAAAAAAAAT", "GGCAAAAAAA-", p).distance, 0.40700071481479533);
}

TEST(DnaDistances, JukesCantor) {
  DnaDistanceParams p;
  DnaDistance d = distance_of(1, "AAAAAAAA", "GCAAAAAA", p);
  EXPECT_DOUBLE_EQ(d.distance, 0.30409883108112323);
  EXPECT_DOUBLE_EQ(d.variance, 0.05273437499999999);
  p.transition_weight = 0.0;  // the transition site is still compared
  d = distance_of(1, "AAAAAAAA", "GCAAAAAA", p);
  EXPECT_DOUBLE_EQ(d.distance, 0.13674116759546595);
  EXPECT_DOUBLE_EQ(d.variance, 0.019687499999999997);

  DnaDistanceParams g;
  g.gamma_a = 0.5;
  d = distance_of(1, "AAAA", "GAAA", g);
  EXPECT_NEAR(d.distance, 0.46874999999999983, 1e-15);
  EXPECT_NEAR(d.variance, 0.5339355468749997, 1e-15);

  d = distance_of(1, "AAAA", "CCCA");  // p = 0.75 exactly
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.code, MessageCode::sequences_too_divergent_jukes_cantor_correction);
  EXPECT_EQ(d.refusal.level, WARNING);
  EXPECT_STREQ(d.refusal.location, "PopulDNA::jk_dist()");
}

TEST(DnaDistances, KimuraAndTamura) {
  const std::string s1 = "AAAAAAAAAA", s2 = "GGCAAAAAAA";  // P = 0.2, Q = 0.1
  DnaDistanceParams p = balanced();
  DnaDistance d = distance_of(2, s1, s2, p);
  EXPECT_DOUBLE_EQ(d.distance, 0.40235947810852507);
  EXPECT_DOUBLE_EQ(d.variance, 0.07476562500000002);
  p.gamma_a = 2.0;
  d = distance_of(2, s1, s2, p);
  EXPECT_DOUBLE_EQ(d.distance, 0.4732305567480426);
  EXPECT_DOUBLE_EQ(d.variance, 0.14427664893802622);
  d = distance_of(5, s1, s2, p);  // Tamura ignores the gamma shape
  EXPECT_DOUBLE_EQ(d.distance, 0.40700071481479533);
  EXPECT_DOUBLE_EQ(d.variance, 0.07918989595719383);

  d = distance_of(2, "AAAA", "GGAA");  // 1 - 2P - Q = 0
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.code, MessageCode::sequences_too_divergent_kimura_2p_correction);
  EXPECT_STREQ(d.refusal.location, "PopulDNA::kim2p_dist()");

  DnaDistanceParams no_gc;  // GC content 0: even identical sequences are refused
  d = distance_of(5, "AAAA", "AAAA", no_gc);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.level, ERROR);
  EXPECT_EQ(d.refusal.code, MessageCode::nucleotide_composition_too_unbalanced_tamura_correction);
  EXPECT_STREQ(d.refusal.location, "PopulDNA::tamura_dist(s1, s2)");
  no_gc.gc_content = 1.0;
  EXPECT_FALSE(distance_of(5, s1, s2, no_gc).computed);
}

TEST(DnaDistances, TajimaNei) {
  // A/G, C/T and A/C among ten sites.
  const std::string s1 = "ACAGGGGGGG", s2 = "GTCGGGGGGG";
  DnaDistanceParams p = balanced();
  DnaDistance d = distance_of(4, s1, s2, p);
  EXPECT_DOUBLE_EQ(d.distance, 0.4364319924844504);
  EXPECT_DOUBLE_EQ(d.variance, 0.10467545285975174);
  p.transversion_weight = 0.0;  // S = 2; the pair table keeps the transversion
  d = distance_of(4, s1, s2, p);
  EXPECT_DOUBLE_EQ(d.distance, 0.26483478311043546);
  EXPECT_DOUBLE_EQ(d.variance, 0.05212799536443319);

  DnaDistanceParams no_g = balanced();
  no_g.composition = {0.5, 0.25, 0.25, 0.0};
  d = distance_of(4, "ACT", "ATT", no_g);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.level, ERROR);
  EXPECT_EQ(d.refusal.code, MessageCode::nucleotide_not_found_impossible_apply_tajima);
  EXPECT_STREQ(d.refusal.location, "PopulDNA::tajnei_dist(s1, s2)");

  DnaDistanceParams even;
  even.composition = {0.25, 0.25, 0.25, 0.25};
  d = distance_of(4, "AAAA", "CCCC", even);  // p / b = 1 / 0.4375
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.level, WARNING);
  EXPECT_EQ(d.refusal.code, MessageCode::sequences_too_divergent_tajima_nei_correction);
}

TEST(DnaDistances, TamuraNei) {
  const std::string s1 = "ACAGGGGGGG", s2 = "GTCGGGGGGG";  // P1 = P2 = Q = 0.1
  DnaDistanceParams p = balanced();
  DnaDistance d = distance_of(6, s1, s2, p);
  EXPECT_DOUBLE_EQ(d.distance, 0.4046800964616602);
  EXPECT_DOUBLE_EQ(d.variance, 0.07698302783145064);
  p.gamma_a = 1.5;
  d = distance_of(6, s1, s2, p);
  EXPECT_DOUBLE_EQ(d.distance, 0.5061544512656171);
  EXPECT_DOUBLE_EQ(d.variance, 0.18964272529658638);

  DnaDistanceParams no_g = balanced();
  no_g.composition = {0.5, 0.25, 0.25, 0.0};
  d = distance_of(6, "ACT", "ATT", no_g);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.code, MessageCode::nucleotide_composition_too_unbalanced_tamura_nei);
  EXPECT_STREQ(d.refusal.location, "PopulDNA::tamnei_dist(s1,s2)");
  EXPECT_FALSE(d.refusal.then_matrix_warning);

  DnaDistanceParams far = balanced();
  d = distance_of(6, "AAAA", "GGGA", far);  // w1 < 0
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.code, MessageCode::nucleotide_composition_too_unbalanced_tamura_nei);
  // With a gamma shape the same pair gives no number (a negative w to a fractional
  // power): refused, followed by the matrix warning.
  far.gamma_a = 1.5;
  d = distance_of(6, "AAAA", "GGGA", far);
  EXPECT_FALSE(d.computed);
  EXPECT_TRUE(d.refusal.then_matrix_warning);
}

TEST(DnaDistances, IdenticalAndUnusableGiveZero) {
  DnaDistanceParams zero_comp;  // no composition at all: Tajima-Nei and Tamura-Nei return before testing it
  DnaDistanceParams p = balanced();
  const std::vector<std::uint8_t> none_usable(6, 0);
  for (int method = 0; method <= 7; ++method) {
    const DnaDistanceParams& use = method == 5 ? p : zero_comp;
    DnaDistance d = distance_of(method, "ACGTRN", "ACGTRN", use);
    EXPECT_TRUE(d.computed) << method;
    EXPECT_EQ(d.distance, 0.0) << method;
    EXPECT_EQ(d.variance, 0.0) << method;
    d = distance_of(method, "ACGTAC", "TTTTTT", zero_comp, none_usable);
    EXPECT_TRUE(d.computed) << method;
    EXPECT_EQ(d.distance, 0.0) << method;
    EXPECT_EQ(d.variance, 0.0) << method;
  }
}

TEST(DnaDistances, NonFiniteDistanceIsRefused) {
  DnaDistanceParams p;
  p.gamma_a = 1e-300;  // the gamma term overflows
  const DnaDistance d = distance_of(1, "AAAA", "GAAA", p);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.refusal.code, MessageCode::distance_matrix_could_not_computed);
}

TEST(DnaDistances, MethodCodes) {
  EXPECT_EQ(effective_dna_method(6), 6);
  EXPECT_EQ(effective_dna_method(7), 0);
  EXPECT_EQ(effective_dna_method(-1), 0);
  EXPECT_TRUE(dna_method_needs_composition(4));
  EXPECT_FALSE(dna_method_needs_composition(3));
  EXPECT_FALSE(dna_method_needs_composition(9));
}
