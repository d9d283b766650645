/*
 * Checks the estimators of gene diversity and of theta against values worked out by hand or
 * independently. Gene diversity H and homozygosity 1 - H come from the sum of squared allele
 * frequencies; theta is then solved from the homozygosity, and separately estimated from two other
 * statistics, by calc_theta_S and calc_theta_pi. Much of the code covers samples where the
 * formulas break down: a single gene copy, a single allele, or all copies different. Optional
 * results stay empty on paths that do not compute them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/gene_diversity.h"
#include "stats/theta_estimators.h"
#include "stats/theta_hom.h"

namespace {
// Left side of the equation that links theta to homozygosity, written out here so that a solution
// can be put back into it. For hom = 0.3, t = 1.78449 gives 2.33333 = 1 / 0.3 - 1.
double f_hom(double t) { return t * (1 + 2 * (t + 1) / ((t + 2) * (t + 3))); }
}  // namespace

TEST(GeneDiversity, NeiFormulaAndVariance) {
  const std::vector<double> counts{3, 1, 1};
  const GeneDiversity g = calc_gene_diversity(5, 3, counts);
  // S2 = 11/25, H = 5/4 (1 - 11/25) = 0.7.
  EXPECT_NEAR(g.gene_diversity, 0.7, 1e-15);
  EXPECT_NEAR(g.homozygosity, 0.3, 1e-15);
  ASSERT_TRUE(g.sum_sq_freq);
  EXPECT_NEAR(*g.sum_sq_freq, 0.44, 1e-15);
  // V = 2/(n(n-1)) (2(n-2)(S3 - S2^2) + S2 - S2^2) with S3 = 29/125.
  ASSERT_TRUE(calc_gene_diversity_sd(5, counts));
  // With S2 = 0.44 and S3 = 0.232, V = 0.1 (6 * 0.0384 + 0.2464) = 0.04768, and its root is
  // 0.21836.
  EXPECT_NEAR(*calc_gene_diversity_sd(5, counts), 0.218357505023298890, 1e-15);
}

TEST(GeneDiversity, SpecialSamples) {
  const std::vector<double> distinct{1, 1, 1, 1};
  GeneDiversity g = calc_gene_diversity(4, 4, distinct);
  EXPECT_EQ(g.gene_diversity, 1.0);
  EXPECT_EQ(g.homozygosity, 0.0);
  // When k equals n the answer is known to be 1, and the sum of squares is left empty.
  EXPECT_FALSE(g.sum_sq_freq);
  const std::vector<double> one{1};
  // A single gene copy gives diversity 0 even with k = 2, as the factor n / (n - 1) would divide
  // by zero.
  g = calc_gene_diversity(1, 2, one);
  EXPECT_EQ(g.gene_diversity, 0.0);
  EXPECT_EQ(g.homozygosity, 1.0);
  EXPECT_EQ(*calc_gene_diversity_sd(1, one), 0.0);
  const std::vector<double> same{2};
  g = calc_gene_diversity(2, 1, same);
  EXPECT_EQ(g.gene_diversity, 0.0);
  EXPECT_EQ(*g.sum_sq_freq, 1.0);
  // Values below 1 are frequencies.
  const std::vector<double> freqs{0.5, 0.25, 0.25};
  EXPECT_NEAR(sum_square_freqs(freqs, 8), 0.375, 1e-15);
  // Counts are divided by n = 8 first, giving the same 0.25 + 0.0625 + 0.0625.
  EXPECT_NEAR(sum_square_freqs(std::vector<double>{4, 2, 2}, 8), 0.375, 1e-15);
}

TEST(GeneDiversity, ListHomozygosity) {
  EXPECT_EQ(calc_homozygosity_list(3, std::vector<double>{1, 1, 1}).homozygosity, 0.0);
  EXPECT_EQ(calc_homozygosity_list(1, std::vector<double>{}).homozygosity, 1.0);
  const ListHomozygosity h = calc_homozygosity_list(5, std::vector<double>{3, 1, 1});
  EXPECT_NEAR(h.homozygosity, 0.3, 1e-15);
  EXPECT_NEAR(*h.list_sum_sq_freq, 0.44, 1e-15);
}

TEST(GeneDiversity, ListSumOfSquaresIgnoresOrder) {
  const std::vector<double> a{0.1, 0.7, 0.2, 0.3, 0.9, 0.6, 0.33};
  const std::vector<double> b{0.9, 0.33, 0.6, 0.1, 0.2, 0.7, 0.3};
  // Both lists hold the same seven values. Floating-point sums usually depend on the order of
  // their terms, so exact equality requires a result that does not follow the list order.
  EXPECT_EQ(list_sum_square_freqs(a, 10, 0), list_sum_square_freqs(b, 10, 0));
  // With an empty list the last argument comes back unchanged.
  EXPECT_EQ(list_sum_square_freqs({}, 10, -7.5), -7.5);
}

TEST(ThetaHom, FalsePositionSolvesTheHomozygosityEquation) {
  // Roots of t (1 + 2 (t + 1) / ((t + 2)(t + 3))) = 1 / hom - 1, worked out independently.
  struct Case { double hom, root; };
  const Case cases[] = {{0.5, 0.746568246995717301},
                        {0.3, 1.784491654381691369},
                        {1.0 / 6, 4.042025526563202271},
                        {0.05, 17.38237096712802256}};
  for (const Case& c : cases) {
    const double t = solve_theta_hom(c.hom);
    // The residual tests the equation itself, while the next check compares the root; a solver
    // that stops too early fails here.
    EXPECT_LE(std::fabs(f_hom(t) - (1 / c.hom - 1)), 1e-7) << c.hom;
    EXPECT_NEAR(t, c.root, 1e-6) << c.hom;
  }
}

TEST(ThetaHom, SampleEstimateAndSd) {
  const std::vector<double> counts{3, 1, 1};
  const ThetaHom r = calc_theta_hom(5, 3, counts, -1);
  EXPECT_NEAR(r.theta, 1.784491654381691468, 1e-6);
  ASSERT_TRUE(r.theta_sd);
  EXPECT_NEAR(*r.theta_sd, 1.948857058485315458, 1e-5);
  ASSERT_TRUE(r.diversity);
  EXPECT_NEAR(r.diversity->gene_diversity, 0.7, 1e-15);
  EXPECT_NEAR(*r.gene_diversity_sd, 0.218357505023298890, 1e-15);
}

TEST(ThetaHom, SpecialSamples) {
  ThetaHom r = calc_theta_hom(4, 4, std::vector<double>{1, 1, 1, 1}, 0.25);
  // Homozygosity 0 makes 1 / hom infinite, so theta is reported as the largest finite float.
  EXPECT_EQ(r.theta, 3.4028234663852886e38);
  EXPECT_FALSE(r.theta_sd);  // left unchanged
  EXPECT_FALSE(r.diversity);
  r = calc_theta_hom(1, 2, std::vector<double>{1}, 0.25);
  EXPECT_EQ(r.theta, 0.0);
  EXPECT_EQ(*r.theta_sd, 0.0);
  // One allele means homozygosity 1, so the right side 1 / hom - 1 is 0 and so is theta.
  r = calc_theta_hom(6, 1, std::vector<double>{6}, 0.25);
  EXPECT_EQ(r.theta, 0.0);
  EXPECT_EQ(*r.theta_sd, 0.0);
  // Homozygosity 0 without k = n: H = 4/3 (1 - 1/4) = 1 exactly.
  r = calc_theta_hom(4, 3, std::vector<double>{1, 1, 1, 1}, 0.25);
  EXPECT_EQ(r.theta, 3.4028234663852886e38);
  // On this path the s.d. is set as well, unlike the k = n case above, which leaves it empty.
  EXPECT_EQ(*r.theta_sd, 3.4028234663852886e38);
}

TEST(ThetaHom, ListVariant) {
  const std::vector<double> own{2, 1, 1, 1};
  ThetaHom r = calc_theta_hom_list(5, std::vector<double>{3, 1, 1}, own, -1);
  EXPECT_NEAR(r.theta, 1.784491654381691468, 1e-6);
  EXPECT_NEAR(*r.list_sum_sq_freq, 0.44, 1e-15);
  EXPECT_FALSE(r.diversity);
  // The s.d. of H comes from the sample's own list: S2 = 7/25, S3 = 11/125.
  const double s2 = 7.0 / 25, s3 = 11.0 / 125;
  // For n = 5 the factors are 2 / (5 * 4) = 0.1 and 2 (5 - 2) = 6.
  EXPECT_NEAR(*r.gene_diversity_sd, std::sqrt(0.1 * (6 * (s3 - s2 * s2) + s2 - s2 * s2)), 1e-15);
  r = calc_theta_hom_list(3, std::vector<double>{1, 1, 1}, own, -1);
  EXPECT_EQ(r.theta, 3.4028234663852886e38);
  EXPECT_EQ(*r.theta_sd, 3.4028234663852886e38);
  r = calc_theta_hom_list(4, std::vector<double>{4}, own, -1);
  EXPECT_EQ(r.theta, 0.0);
  EXPECT_EQ(*r.theta_sd, 0.0);
}

// a1 and a2 of 2^31 gene copies, past the range of an int: the sums over i = 1..n-1,
// by a short C program adding the terms from the smallest in long double.
TEST(ThetaEstimators, HarmonicSumsOf2To31GeneCopies) {
  // The 1 is widened before the shift, since 2^31 is one more than a 32-bit int can hold.
  const HarmonicSums h = harmonic_sums(std::int64_t{1} << 31);
  EXPECT_NEAR(h.a1, 22.064778262027008, 1e-12);
  EXPECT_NEAR(h.a2, 1.644934066382565, 1e-14);
  EXPECT_NEAR(calc_theta_S(std::int64_t{1} << 31, 3).theta, 3 / 22.064778262027008, 1e-13);
}

TEST(ThetaEstimators, ThetaSAndThetaPi) {
  ThetaEstimate s = calc_theta_S(5, 4);
  // a1 = 1 + 1/2 + 1/3 + 1/4 = 25/12, and 4 / (25/12) = 1.92.
  EXPECT_NEAR(s.theta, 1.92, 1e-14);
  EXPECT_NEAR(s.sd, 1.266677657952735229, 1e-14);
  s = calc_theta_S(2, 3);  // a1 = a2 = 1: sd = sqrt(S + S^2) / sqrt(2)
  EXPECT_EQ(s.theta, 3.0);
  EXPECT_NEAR(s.sd, std::sqrt(12.0) / std::sqrt(2.0), 1e-15);
  // One gene copy leaves the sum a1 without terms, so both results are 0 instead of a division by
  // zero.
  s = calc_theta_S(1, 3);
  EXPECT_EQ(s.theta, 0.0);
  EXPECT_EQ(s.sd, 0.0);
  ThetaEstimate p = calc_theta_pi(5, 2);
  // The second argument is itself the estimate; the sample size affects only the s.d., except that
  // a single copy gives 0 for both.
  EXPECT_EQ(p.theta, 2.0);
  EXPECT_NEAR(p.sd, 1.570562531918632862, 1e-14);
  p = calc_theta_pi(1, 2);
  EXPECT_EQ(p.theta, 0.0);
  EXPECT_EQ(p.sd, 0.0);
}
