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

// One difference among ten sites, made by an ambiguity code: every method counts it
// as a sure difference of the kind the code leaves, and a difference of unknown kind
// as the lighter kind (a transition at equal weights). Values from the published
// formulas with p = 1/10 and the composition C 0.2, T 0.3, A 0.25, G 0.25 (GC content
// 0.45): Jukes and Cantor (1969), Kimura (1980) with P and Q the proportions of
// transitions and transversions, Tamura (1992), Tajima and Nei (1984) with the pair
// frequencies x_ij, where a code shares its difference equally among the pairs of
// bases it may stand for (R against Y: A-C, A-T, G-C and G-T a quarter each), and
// Tamura and Nei (1993) with P1 (A-G), P2 (C-T) and Q.
TEST(DnaDistances, AmbiguityCodesCountTheSameSureDifferencesInEveryMethod) {
  DnaDistanceParams p;
  p.composition = {0.2, 0.3, 0.25, 0.25};  // C, T, A, G
  p.gc_content = 0.45;
  // Distances of methods 0 to 6; Tajima and Nei apart, since it depends on the pairs.
  // Transversions: P = 0, Q = 0.1 (Tamura and Nei: P1 = P2 = 0).
  const double tv[7] = {1, 0.10732563273050497, 0.10846614565746557, 0.1, 0, 0.10849720195746196,
                        0.10852825825745835};
  // Transitions: P = 0.1, Q = 0; Tamura and Nei with P1 = 0.1 (A-G) or P2 = 0.1 (C-T),
  // or P1 = P2 = 0.05 (M against K: A-G or C-T).
  const double ag[7] = {1, 0.10732563273050497, 0.11157177565710485, 0.1, 0, 0.11170763884544638,
                        0.12770640594149768};
  const double ct[7] = {1, 0.10732563273050497, 0.11157177565710485, 0.1, 0, 0.11170763884544638,
                        0.1293591601758449};
  const double ag_ct[7] = {1, 0.10732563273050497, 0.11157177565710485, 0.1, 0, 0.11170763884544638,
                           0.11185345211211367};
  const double none[7] = {};
  struct Case {
    char c1, c2;
    const double* d;
    double tajima_nei;
  };
  const double tn_ag = 0.1136287421796737, tn_ct = 0.1137226166643809;
  const Case cases[] = {
      {'R', 'Y', tv, 0.10917704173637025},  // A-C, A-T, G-C, G-T a quarter each
      {'R', 'C', tv, 0.11236083505645157},  // A-C, G-C a half each
      {'Y', 'A', tv, 0.11177677726941765},  // C-A, T-A a half each
      {'K', 'C', ct, tn_ct},                // K: G or T
      {'M', 'G', ag, tn_ag},                // M: A or C
      {'S', 'A', ag, tn_ag},                // S: C or G
      {'W', 'C', ct, tn_ct},                // W: A or T
      {'H', 'G', ag, tn_ag},                // H: A, C or T
      {'B', 'A', ag, tn_ag},                // B: C, G or T
      {'V', 'T', ct, tn_ct},                // V: A, C or G
      {'D', 'C', ct, tn_ct},                // D: A, G or T
      {'M', 'K', ag_ct, 0.11170904169558611},
      {'N', 'G', none, 0},  // no sure difference
      {'R', 'A', none, 0},
  };
  const auto check = [&p](const Case& c, int method) {
    const std::string s1 = c.c1 + std::string("ACGTACGTA"), s2 = c.c2 + std::string("ACGTACGTA");
    const double expected = method == 4 ? c.tajima_nei : c.d[method];
    const DnaDistance d = distance_of(method, s1, s2, p);
    ASSERT_TRUE(d.computed) << c.c1 << c.c2 << " method " << method;
    EXPECT_NEAR(d.distance, expected, 1e-12) << c.c1 << c.c2 << " method " << method;
    EXPECT_NEAR(distance_of(method, s2, s1, p).distance, expected, 1e-12) << c.c2 << c.c1 << " method " << method;
  };
  for (const Case& c : cases)
    for (int method = 0; method < 7; ++method) check(c, method);

  // Transitions weighing more than transversions: a difference of unknown kind is a
  // transversion (Q = 0.1), shared among the transversions its codes allow. Methods 0
  // and 3 weigh it as a transversion, by 1.
  p.transition_weight = 2.0;
  const Case heavy[] = {
      {'M', 'K', tv, 0.11177677726941765},  // A-T, C-G a half each
      {'B', 'A', tv, 0.11177677726941765},  // C-A, T-A a half each
      {'K', 'C', tv, 0.11411146621219208},  // G-C
  };
  for (const Case& c : heavy)
    for (int method = 0; method < 7; ++method) check(c, method);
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
