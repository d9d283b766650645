/*
 * Checks the lookups that decide what an AMOVA run will do before anything is estimated. Facts
 * about the structure and the data become a design number, and that number is then the key to the
 * result kind, the pairing of gene copies, the indices and the reason why a design cannot be
 * estimated. The tests share no state and walk through tables, so a new rule needs a new row.
 * Design 0 means that no analysis fits; it has kind 0 and no index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amova/amova_design.h"

namespace {

struct DesignCase {
  const char* label;
  AmovaDesignFacts facts;
  int design;
};

// facts: groups, N1, genotypic, phase known, individual level, recessive, conventional FST
const DesignCase design_cases[] = {
    {"haplotypic, one population", {1, 1, false, false, 1, 1, 1}, 0},
    {"haplotypic, populations", {1, 3, false, false, 0, 0, 0}, 3},
    {"haplotypic, groups", {2, 1, false, false, 1, 0, 0}, 5},
    {"known phase, no individuals", {1, 2, true, true, 0, 1, 0}, 3},
    {"known phase, groups", {3, 2, true, true, 0, 0, 1}, 5},
    {"known phase, individuals, one population", {1, 1, true, true, 1, 0, 0}, 2},
    {"known phase, individuals, populations", {1, 2, true, true, 1, 1, 1}, 4},
    {"known phase, individuals, groups", {2, 2, true, true, 1, 0, 0}, 6},
    {"recessive, one population", {1, 1, true, false, 1, 1, 0}, 0},
    {"recessive, populations", {1, 2, true, false, 0, 1, 0}, 9},
    {"recessive, groups", {2, 2, true, false, 1, 1, 1}, 10},
    {"unknown phase, individuals", {1, 1, true, false, 1, 0, 0}, 2},
    {"unknown phase, individuals, populations", {1, 4, true, false, 1, 0, 0}, 4},
    {"unknown phase, individuals, groups", {2, 1, true, false, 1, 0, 0}, 6},
    {"unknown phase, conventional FST, one population", {1, 1, true, false, 1, 0, 1}, 0},
    {"unknown phase, conventional FST, populations", {1, 2, true, false, 1, 0, 1}, 7},
    {"unknown phase, conventional FST, groups", {2, 2, true, false, 1, 0, 1}, 8},
    {"unknown phase, gene copies", {1, 2, true, false, 0, 0, 0}, 7},
    {"unknown phase, gene copies, groups", {4, 2, true, false, 0, 0, 1}, 8},
    {"empty first group, haplotypic", {1, 0, false, false, 1, 0, 0}, 0},
    {"empty first group, known phase individuals", {1, 0, true, true, 1, 0, 0}, 0},
    {"empty first group, unknown phase individuals", {1, 0, true, false, 1, 0, 0}, 2},
    {"empty first group, conventional FST", {1, 0, true, false, 1, 0, 1}, 0},
    {"no group", {0, 3, true, false, 1, 0, 0}, 0},
    {"negative group count", {-1, 3, false, false, 0, 0, 0}, 0},
};

TEST(AmovaDesign, TableOfStructureAndData) {
  // The label goes into the failure message, since a wrong design number alone would not show
  // which row failed. With an empty first group the data still matter: individuals of known phase
  // give 0, those of unknown phase give 2.
  for (const DesignCase& c : design_cases) EXPECT_EQ(choose_amova_design(c.facts), c.design) << c.label;
}

TEST(AmovaDesign, ResultKindsAndPairedDesigns) {
  // Indexed by design number. Kinds have a numbering of their own, so the two must not be mixed
  // up: design 5 has kind 3, while kind 5 belongs to design 8.
  const int kinds[11] = {0, 0, 6, 1, 2, 3, 4, 7, 5, 9, 8};
  for (int design = 0; design <= 10; ++design) EXPECT_EQ(amova_result_kind(design), kinds[design]) << design;
  // One past the last design gives kind 0, the same as no analysis.
  EXPECT_EQ(amova_result_kind(11), 0);
  for (int design : {2, 4, 6, 7, 8}) EXPECT_TRUE(amova_design_pairs_gene_copies(design)) << design;
  for (int design : {0, 3, 5, 9, 10}) EXPECT_FALSE(amova_design_pairs_gene_copies(design)) << design;
}

// The indices each design gives, and why a structure leaves a design without
// degrees of freedom.
TEST(AmovaDesign, IndicesAndWhyADesignCannotBeEstimated) {
  // Joining with blanks lets one comparison check which indices come back, how many and in which
  // order.
  const auto names = [](int design) {
    std::string joined;
    for (const char* index : amova_design_indices(design)) joined += std::string(joined.empty() ? "" : " ") + index;
    return joined;
  };
  EXPECT_EQ(names(0), "");
  EXPECT_EQ(names(2), "FIS");
  EXPECT_EQ(names(3), "FST");
  EXPECT_EQ(names(4), "FIS FST FIT");
  EXPECT_EQ(names(5), "FST FSC FCT");
  EXPECT_EQ(names(6), "FIS FSC FCT FIT");
  EXPECT_EQ(names(7), "FST");
  EXPECT_EQ(names(8), "FST FSC FCT");
  EXPECT_EQ(names(9), "");

  // Sizes are gene copies per sample. Three copies in three samples leave 3 - 3 = 0 within
  // samples, two samples in two groups leave 2 - 2 = 0 among samples, and samples of two copies
  // hold one individual each. Sizes {2, 0} would also give 2 - 2 = 0, but the empty sample is the
  // reason expected there.
  struct {
    int design;
    std::vector<double> sizes;
    int groups;
    const char* reason;
  } const cases[] = {
      {3, {1, 1, 1}, 1, "every sample holds one gene copy: no degree of freedom within samples"},
      {3, {2, 0}, 1, "a sample of the structure holds no gene copy"},
      {5, {3, 2}, 2, "every group holds one sample: no degree of freedom among samples within groups"},
      {8, {1, 1, 1, 1}, 2, "every sample holds one gene copy: no degree of freedom within samples"},
      {2, {2}, 1, "the sample holds one individual: no degree of freedom among individuals"},
      {4, {2, 2}, 1, "every sample holds one individual: no degree of freedom among individuals within samples"},
      {6, {4, 4, 2}, 3, "every group holds one sample: no degree of freedom among samples within groups"},
  };
  for (const auto& c : cases) EXPECT_EQ(amova_not_estimable_reason(c.design, c.sizes, c.groups), c.reason) << c.design;
}

TEST(AmovaDesign, DistanceMethodNames) {
  struct {
    // The rows probe the ends of each range: in type 0, method 6 still has a name while 7 and -1
    // give an empty one. Type 3 gets its name even with method 99.
    int type, method;
    const char* name;
  } cases[] = {
      {0, 0, "Pairwise difference"},
      {0, 6, "Tamura and Nei"},
      {0, 7, ""},
      {0, -1, ""},
      {1, 0, "Pairwise difference"},
      {1, 1, "Proportion of difference"},
      {1, 2, ""},
      {2, 0, "No. of different alleles (FST)"},
      {2, 1, "Sum of squared size difference (RST)"},
      {2, 2, ""},
      {3, 99, "Pairwise differences"},
      {4, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(amova_distance_method_name(c.type, c.method)), c.name) << c.type << ' ' << c.method;
}

}  // namespace
