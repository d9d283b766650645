#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "amova/amova_fixture.h"
#include "core/ran3.h"

namespace {

using zeltest::AmovaFixture;

// Haplotypes 0, 1, 2 at the points 0, 1, 2 of a line with squared distances: the pair
// sums divided by the number of gene copies are sums of squared deviations from means.
class AmovaVectors : public AmovaFixture {
 protected:
  void SetUp() override {
    AmovaFixture::SetUp();
    set_haplotypes(3);
    dist(1, 0) = 1.0;
    dist(2, 0) = 4.0;
    dist(2, 1) = 1.0;
  }

  // Initialised without the design part, so the arrays stay for inspection.
  std::unique_ptr<Amova> initialised() {
    www.TaskNumber = 0;
    www.ComputePairwiseFST = 1;
    auto a = run();
    a->initialize();
    return a;
  }
};

TEST_F(AmovaVectors, PopulationMatrixHoldsThePairSums) {
  add_sample({2, 1, 0});  // points 0, 0, 1
  add_sample({0, 1, 1});  // points 1, 2
  set_groups({{0, 1}});
  const auto a = initialised();
  a->fill_population_matrix();
  a->sum_population_matrix();
  // Each diagonal entry is the sample size times the sum of squared deviations.
  EXPECT_DOUBLE_EQ(a->population_matrix(0, 0), 3.0 * (1.0 / 9 + 1.0 / 9 + 4.0 / 9));
  EXPECT_DOUBLE_EQ(a->population_matrix(1, 1), 2.0 * 0.5);
  // Cross pairs: two copies at 0 against 1 and 2, one copy at 1 against 1 and 2.
  EXPECT_DOUBLE_EQ(a->population_matrix(1, 0), 10.0 + 1.0);
  // All five points 0, 0, 1, 1, 2: mean 0.8, sum of squared deviations 2.8.
  EXPECT_DOUBLE_EQ(a->population_matrix_total / a->gene_copy_total, 2.8);
}

TEST_F(AmovaVectors, WithinIndividualsPairsTheCopiesOfEachSample) {
  add_sample({2, 1, 1});  // individuals (0, 0) and (1, 2)
  add_sample({1, 0, 1});  // individual (0, 2)
  set_groups({{0, 1}});
  www.IncludeIndividualLevel = 1;
  const auto a = initialised();
  EXPECT_DOUBLE_EQ(a->ssd_within_individuals(), 0.5 * 1.0 + 0.5 * 4.0);
  EXPECT_DOUBLE_EQ(a->ssd_indiv, 2.5);
  EXPECT_DOUBLE_EQ(samples.populations[0]->ssd_within_indiv, 0.5);
  EXPECT_DOUBLE_EQ(samples.populations[1]->ssd_within_indiv, 2.0);
  // The per-individual distances accumulate over calls.
  a->ssd_within_individuals();
  EXPECT_EQ(a->individual_distances, (std::vector<double>{0.0, 2.0, 8.0}));
}

TEST_F(AmovaVectors, CountsFollowTheShuffledVector) {
  add_sample({2, 1, 0});
  add_sample({0, 1, 1});
  set_groups({{0, 1}});
  const auto a = initialised();
  std::reverse(a->permutation_vector.begin(), a->permutation_vector.begin() + 5);  // 2 1 1 | 0 0
  a->set_up_vectors_after_permutation();
  EXPECT_EQ(samples.populations[0]->hapl_counts, (std::vector<double>{0, 2, 1}));
  EXPECT_EQ(samples.populations[0]->num_present, 2);
  EXPECT_EQ(samples.populations[1]->hapl_counts, (std::vector<double>{2, 0, 0}));
  EXPECT_EQ(samples.populations[1]->num_present, 1);
  EXPECT_EQ(samples.populations[1]->present_hapl[0], 0);
}

// The schemes read their ranges from the structure: group sizes and each group's first
// population. Run through the object and through the plain scheme with the ranges
// written out, after the same seed, they must give one arrangement.
TEST_F(AmovaVectors, SchemesTakeTheirRangesFromTheStructure) {
  add_sample({2, 2, 0});
  add_sample({1, 2, 1});
  add_sample({0, 2, 2});
  add_sample({1, 1, 0});
  set_groups({{0, 1}, {2, 3}});
  const auto a = initialised();
  const std::vector<int> observed = a->permutation_vector;
  const std::vector<double> pops{4, 4, 4, 2};
  const std::vector<double> groups{8, 6};
  const std::vector<double> firsts{4, 4};
  const AmovaLayout layout{14, pops, groups, firsts};
  struct Scheme {
    void (Amova::*member)();
    void (*plain)(std::span<int>, const AmovaLayout&);
  };
  const Scheme schemes[] = {{&Amova::permute_gene_copies, &permute_gene_copies},
                            {&Amova::permute_gene_copies_within_groups, &permute_gene_copies_within_groups},
                            {&Amova::permute_gene_copies_within_populations, &permute_gene_copies_within_populations},
                            {&Amova::permute_individuals_within_groups, &permute_individuals_within_groups},
                            {&Amova::permute_individuals, &permute_individuals}};
  for (const Scheme& s : schemes) {
    a->permutation_vector = observed;
    long seed = -99;
    ran3(&seed);
    ((*a).*s.member)();
    std::vector<int> expected = observed;
    seed = -99;
    ran3(&seed);
    s.plain(expected, layout);
    EXPECT_EQ(a->permutation_vector, expected);
  }
}

TEST_F(AmovaVectors, PopulationsChangeGroupsButGroupsKeepTheirSizes) {
  for (int i = 0; i < 5; ++i) add_sample({1, 1, 0});
  set_groups({{0, 1}, {2}, {3, 4}});
  const auto a = initialised();
  long seed = -5;
  ran3(&seed);
  std::vector<Population*> all(a->pops_by_index);
  for (int k = 0; k < 4; ++k) {
    a->permute_populations_among_groups();
    a->rebuild_group_lists();
    ASSERT_EQ(a->group_lists.size(), 3u);
    EXPECT_EQ(a->group_lists[0].size(), 2u);
    EXPECT_EQ(a->group_lists[1].size(), 1u);
    EXPECT_EQ(a->group_lists[2].size(), 2u);
    std::vector<Population*> listed;
    for (const auto& g : a->group_lists) listed.insert(listed.end(), g.begin(), g.end());
    EXPECT_EQ(listed, a->pops_by_index);  // the lists follow the slots
    std::vector<Population*> sorted_listed = listed;
    std::sort(sorted_listed.begin(), sorted_listed.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted_listed, all);
  }
}

}  // namespace
