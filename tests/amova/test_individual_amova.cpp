#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "amova/individual_amova.h"

namespace {

// The sum over all pairs of gene copies: the populations' own sums and their cross sums.
double individual_pairs(const std::vector<double>& within, const std::vector<double>& cross) {
  double s = 0.0;
  for (const double w : within) s += w;
  for (const double c : cross) s += c;
  return s;
}

// Two alleles at distance 1. Population 1 holds the individuals XX and XY, population 2
// YY, XY and YY. Within sums (pairs of copies that differ): 3 and 5; cross sum
// 3 * 5 + 1 * 1 = 16; within individuals (1 + 1) / 2 = 1. By hand: N = 10, I = 5,
// SSD_AP = 24/10 - (3/4 + 5/6) = 49/60, SSD_AIWP = 19/12 - 1 = 7/12, n = 10 - 52/10 = 24/5,
// Va = (49/60 - 7/36) / n = 7/54, Vb = (7/36 - 1/5) / 2 = -1/360, Vc = 1/5, so
// FST = 140/353, FIT = 137/353 and FIS = -1/71 (the same as
// tests/amova/reference/individual_amova.py gives from centroids).
const std::vector<double> hand_within{3.0, 5.0};
const std::vector<double> hand_sizes{4.0, 6.0};
const std::vector<double> hand_cross{16.0};

TEST(PopulationsOfIndividuals, HandWorkedComponentsAndIndices) {
  const auto r = estimate_populations_of_individuals(hand_within, hand_sizes, individual_pairs(hand_within, hand_cross), 1.0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->df_ap, 1);
  EXPECT_EQ(r->df_aiwp, 3);
  EXPECT_EQ(r->df_wi, 5);
  EXPECT_DOUBLE_EQ(r->ssd_ap, 49.0 / 60);
  EXPECT_DOUBLE_EQ(r->ssd_aiwp, 7.0 / 12);
  EXPECT_DOUBLE_EQ(r->ssd_t, 12.0 / 5);
  EXPECT_DOUBLE_EQ(r->n, 24.0 / 5);
  EXPECT_DOUBLE_EQ(r->va, 7.0 / 54);
  EXPECT_NEAR(r->vb, -1.0 / 360, 1e-15);
  EXPECT_DOUBLE_EQ(r->vc, 1.0 / 5);
  EXPECT_DOUBLE_EQ(r->vt, 353.0 / 1080);
  EXPECT_DOUBLE_EQ(r->fst, 140.0 / 353);
  EXPECT_DOUBLE_EQ(r->fit, 137.0 / 353);
  EXPECT_NEAR(r->fis, -1.0 / 71, 1e-14);
}

// A permutation that changes nothing must give back the observed component: each
// statistic is the component's estimator rewritten for the sums its test changes.
TEST(PopulationsOfIndividuals, PermutationStatisticsOfTheObservedSumsAreTheComponents) {
  const auto r = estimate_populations_of_individuals(hand_within, hand_sizes, individual_pairs(hand_within, hand_cross), 1.0);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(permuted_vb(*r, r->ssd_wp, r->ssd_wi), r->vb);
  EXPECT_DOUBLE_EQ(permuted_va(*r, 24.0, r->ssd_wp), r->va);
  EXPECT_DOUBLE_EQ(permuted_vc(*r, r->ssd_wi), r->vc);

  const auto one = estimate_one_population_of_individuals(3, 7.0 / 3, 1.0);
  ASSERT_TRUE(one);
  EXPECT_DOUBLE_EQ(permuted_va(*one, 7.0 / 3, 1.0), one->va);
}

// The population "west" of the reference script: three individuals, SSD_WP = 7/3
// (its copies' sum of squares), SSD_WI = 1.
TEST(OnePopulationOfIndividuals, WorkedComponentsAndFis) {
  const auto r = estimate_one_population_of_individuals(3, 7.0 / 3, 1.0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->df_ai, 2);
  EXPECT_EQ(r->df_wi, 3);
  EXPECT_DOUBLE_EQ(r->ssd_ai, 4.0 / 3);
  EXPECT_DOUBLE_EQ(r->va, 1.0 / 6);
  EXPECT_DOUBLE_EQ(r->vb, 1.0 / 3);
  EXPECT_DOUBLE_EQ(r->vt, 0.5);
  EXPECT_DOUBLE_EQ(r->fis, 1.0 / 3);
  EXPECT_DOUBLE_EQ(population_fis(7.0 / 3 * 6, 6.0, 1.0), 1.0 / 3);
}

// A within-individuals sum above the population's sum would make the sum of squares
// among individuals negative: it, Va and FIS are not numbers; Vb = 1/3 stands.
TEST(OnePopulationOfIndividuals, ANegativeSumOfSquaresComputesNothingFromIt) {
  const auto r = estimate_one_population_of_individuals(3, 0.5, 1.0);
  ASSERT_TRUE(r);
  for (const double v : {r->ssd_ai, r->va, r->vt, r->fis}) EXPECT_TRUE(std::isnan(v)) << v;
  EXPECT_DOUBLE_EQ(r->ssd_t, 0.5);
  EXPECT_DOUBLE_EQ(r->vb, 1.0 / 3);
}

TEST(IndividualDesigns, StructuresWithoutDegreesOfFreedomAreRefused) {
  EXPECT_FALSE(estimate_one_population_of_individuals(1, 1.0, 0.5));
  EXPECT_FALSE(estimate_one_population_of_individuals(0, 0.0, 0.0));
  const struct {
    const char* name;
    std::vector<double> within, sizes, cross;
  } cases[] = {
      {"one population", {3.0}, {4.0}, {}},
      {"one individual per population", {1.0, 0.0}, {2.0, 2.0}, {2.0}},
      {"a population without gene copies", {3.0, 0.0, 5.0}, {4.0, 0.0, 6.0}, {0.0, 16.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(estimate_populations_of_individuals(c.within, c.sizes, individual_pairs(c.within, c.cross), 0.5));
  }
}

// Data without variance compute no index (not a number), never a quotient by 0.
TEST(IndividualDesigns, NoVarianceComputesNoIndex) {
  const auto one = estimate_one_population_of_individuals(4, 0.0, 0.0);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->vt, 1e-18);
  EXPECT_TRUE(std::isnan(one->fis));

  const std::vector<double> within{0.0, 0.0}, sizes{4.0, 4.0}, cross{0.0};
  const auto r = estimate_populations_of_individuals(within, sizes, individual_pairs(within, cross), 0.0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->vt, 1e-18);
  EXPECT_TRUE(std::isnan(r->fst));
  EXPECT_TRUE(std::isnan(r->fit));
  EXPECT_TRUE(std::isnan(r->fis));
}

// FIS of one population: its individuals (half its gene copies), Vc = w / I and
// Vb = ((R / n - w) / (I - 1) - Vc) / 2; not available without variance.
TEST(PopulationFis, CasesOfOnePopulation) {
  const struct {
    const char* name;
    double within_raw, copies, within_individuals, fis;
  } cases[] = {
      {"heterozygote excess", 8.0, 6.0, 1.0, -1.0 / 3},  // XY XY YY: Vc 1/3, Vb (1/6 - 1/3) / 2
      {"heterozygote deficit", 8.0, 6.0, 0.0, 1.0},      // XX YY YY: Vc 0, Vb 1/3
      {"one heterozygous individual", 1.0, 2.0, 0.5, 0.0},  // Vb 0, Vc 1/2
      {"one homozygous individual", 0.0, 2.0, 0.0, fis_not_available},
      {"all copies alike", 0.0, 8.0, 0.0, fis_not_available},
      {"no gene copies", 0.0, 0.0, 0.0, fis_not_available},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double fis = population_fis(c.within_raw, c.copies, c.within_individuals);
    EXPECT_FALSE(std::isnan(fis));
    EXPECT_NEAR(fis, c.fis, 1e-12);
  }
}

}  // namespace
