/*
 * Exercises the population's statistics on samples small enough to work out by hand. A helper
 * builds the haplotype list and keeps the copy counts in step with it; the tests then call one
 * calculation at a time and compare both what it returns and what it leaves in the population's
 * fields. Several tests put a stale value into a field first, to see that the calculation resets
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "input/haplo_def.h"
#include "stats/pop_genetics.h"

namespace {

// A haplotypic sample over definitions owned by the test.
struct SampleWithList {
  PopGenetics pop;
  // List entries hold plain pointers to these definitions. Each sits in its own allocation, so its
  // address stays valid when the vector grows.
  std::vector<std::unique_ptr<HaploDef>> defs;

  // Appends one haplotype with `count` copies and updates the sample size and the number of
  // entries, which the calculations read besides the list. Two calls with 3 and 1 copies give a
  // sample size of 4 and 2 entries.
  void add(const char* definition, int count, int loci = 1) {
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->definition = definition;
    // The alleles are null pointers: only their number matters here, as the number of loci.
    defs.back()->alleles.assign(static_cast<std::size_t>(loci), nullptr);
    auto entry = std::make_unique<HaploFreq>();
    entry->def = defs.back().get();
    entry->count = count;
    pop.hapl_list.add(std::move(entry));
    pop.sample_size += count;
    pop.num_entries = static_cast<int>(pop.hapl_list.count());
  }
};

// D and Fs start at 0, which is also a value they can take, so it is their P-value of -1 that
// marks them as not computed. The thetas cannot be negative and carry the -1 themselves.
TEST(PopGeneticsTest, FreshSampleHoldsTheNotComputedValues) {
  PopGenetics p;
  EXPECT_EQ(p.tajima_d, 0.0);
  EXPECT_EQ(p.tajima_d_p, -1.0);
  EXPECT_EQ(p.fu_fs, 0.0);
  EXPECT_EQ(p.fu_fs_p, -1.0);
  for (double theta : {p.theta_k, p.theta_k_low, p.theta_k_high, p.theta_s, p.theta_s_sd, p.theta_hom,
                       p.theta_hom_sd, p.theta_pi, p.theta_pi_sd})
    EXPECT_EQ(theta, -1.0);
  EXPECT_EQ(p.mismatch_mean, 0.0);
  EXPECT_EQ(p.mismatch_variance, 0.0);
  EXPECT_EQ(p.mismatch_chi2_p, -1.0);
  EXPECT_EQ(p.gene_diversity, -1.0);
  EXPECT_EQ(p.ewens_p, -1.0);
  EXPECT_EQ(p.chakraborty_p_last, -1.0);
  EXPECT_EQ(p.slatkin_test_on, 1);
  EXPECT_EQ(p.number, -1);
  EXPECT_FALSE(p.distance_matrix);
}

TEST(PopGeneticsTest, AssignmentCopiesResultsAndGivesAnIndependentDistanceMatrix) {
  SampleWithList s;
  s.add("A", 2);
  s.add("C", 1);
  s.pop.theta_pi = 1.5;
  s.pop.fu_fs = -2.0;
  s.pop.distance_matrix = std::make_unique<RectMat>(2, 2);
  (*s.pop.distance_matrix)(0, 1) = 3.0;

  PopGenetics target;
  target = s.pop;
  EXPECT_EQ(target.theta_pi, 1.5);
  EXPECT_EQ(target.fu_fs, 0.0);  // the Fu's Fs values are not copied
  EXPECT_EQ(target.hapl_list.count(), 2);
  ASSERT_TRUE(target.distance_matrix);
  // Two distinct matrices must exist after the assignment: the 7 written to the source below must
  // not show in the target, which keeps its 3.
  EXPECT_NE(target.distance_matrix.get(), s.pop.distance_matrix.get());
  EXPECT_EQ((*target.distance_matrix)(0, 1), 3.0);
  (*s.pop.distance_matrix)(0, 1) = 7.0;
  EXPECT_EQ((*target.distance_matrix)(0, 1), 3.0);
  EXPECT_TRUE(target.mismatch_observed.empty());
  EXPECT_TRUE(target.mismatch_expected.empty());
}

// A count of 0 from an empty list must not be remembered as the answer, or the haplotype added
// afterwards would still give 0 loci instead of 2.
TEST(PopGeneticsTest, CountLociTriesAgainWhileTheListIsEmpty) {
  SampleWithList s;
  EXPECT_EQ(s.pop.count_loci(), 0);
  s.add("AC", 1, 2);
  EXPECT_EQ(s.pop.count_loci(), 2);
}

TEST(PopGeneticsTest, DiversityAndThetaWrappersStoreTheirResults) {
  SampleWithList s;
  s.add("A", 3);
  s.add("C", 1);
  // n = 4, p = 3/4 and 1/4: sum p^2 = 10/16, H = 4/3 (1 - 10/16) = 1/2.
  EXPECT_DOUBLE_EQ(*s.pop.calc_gene_diversity(), 0.5);
  EXPECT_DOUBLE_EQ(s.pop.gene_diversity, 0.5);
  EXPECT_DOUBLE_EQ(s.pop.sum_sq_freq, 0.625);
  // theta(S) for n = 2: a1 = a2 = 1, theta = S, s.d. = sqrt((S + S^2) / 2).
  EXPECT_DOUBLE_EQ(*s.pop.calc_theta_S(2, 3), 3.0);
  // With S = 3 the formula above gives sqrt((3 + 9) / 2) = sqrt(6).
  EXPECT_DOUBLE_EQ(s.pop.theta_s_sd, std::sqrt(6.0));
  // theta(pi) for n = 4: s.d. = sqrt(5/9 pi + 2 * 23 / 108 pi^2).
  EXPECT_DOUBLE_EQ(*s.pop.calc_theta_pi(1.0), 1.0);
  EXPECT_DOUBLE_EQ(s.pop.theta_pi_sd, std::sqrt(5.0 / 9.0 + 46.0 / 108.0));
  // One haplotype only: theta(k) and its bounds are 0.
  SampleWithList one;
  one.add("A", 2);
  EXPECT_EQ(*one.pop.calc_theta_k(2, 1, 0.05), 0.0);
  EXPECT_EQ(one.pop.theta_k_low, 0.0);
  EXPECT_EQ(one.pop.theta_k_high, 0.0);
  // E(k) for theta 1 and n = 2: 1 + 1/2.
  EXPECT_DOUBLE_EQ(one.pop.calc_exp_no_alleles(1.0, 2), 1.5);
  EXPECT_DOUBLE_EQ(one.pop.exp_num_alleles, 1.5);
}

TEST(PopGeneticsTest, MismatchOfTwoPairsOfCopiesAtDistanceOne) {
  SampleWithList s;
  s.add("A", 2);
  s.add("C", 2);
  s.pop.max_pairwise_distance = 1;
  s.pop.distance_matrix = std::make_unique<RectMat>(2, 2);
  (*s.pop.distance_matrix)(0, 1) = 1.0;
  (*s.pop.distance_matrix)(1, 0) = 1.0;
  std::ofstream unopened;
  unopened.open("");
  ASSERT_EQ(s.pop.compute_mm_distr(unopened), 1);
  // Pairs: 1 + 1 within the haplotypes, 4 between them.
  ASSERT_EQ(s.pop.mismatch_observed.size(), 3u);
  EXPECT_EQ(s.pop.mismatch_observed[0], 2);
  EXPECT_EQ(s.pop.mismatch_observed[1], 4);
  // Six pairs hold 4 differences in all, so the mean is 4/6. The squares also sum to 4, so the
  // variance is (4 - 6 * 4/9) / 5 = 4/15, with the number of pairs less one as divisor. It lies
  // below the mean; theta0 is then 0 and tau equals the mean.
  EXPECT_DOUBLE_EQ(s.pop.mismatch_mean, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(s.pop.mismatch_variance, 4.0 / 15.0);
  EXPECT_DOUBLE_EQ(s.pop.mismatch_tau, 2.0 / 3.0);
  EXPECT_EQ(s.pop.mismatch_theta0, 0.0);
}

TEST(PopGeneticsTest, MismatchWithoutDistancesLeavesNoArrays) {
  SampleWithList s;
  s.add("A", 2);
  // A value left from an earlier run: without a distance matrix the call still returns 1, but has
  // to clear the mean.
  s.pop.mismatch_mean = 5.0;
  std::ostringstream listing;
  EXPECT_EQ(s.pop.compute_mm_distr(listing), 1);
  EXPECT_EQ(s.pop.mismatch_mean, 0.0);
  EXPECT_TRUE(s.pop.mismatch_observed.empty());
}

TEST(PopGeneticsTest, TajimaWithoutSegregatingSitesIsZeroAndNotComputed) {
  PopGenetics p;
  // A stale P-value, which must go back to -1 so that it is not taken for that of the new D.
  p.tajima_d_p = 0.3;
  EXPECT_EQ(*p.calc_tajima_D(5, 0.0, 0.0), 0.0);
  EXPECT_EQ(p.tajima_d_p, -1.0);
}

}  // namespace
