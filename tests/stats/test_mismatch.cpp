/*
 * Checks the mismatch distribution of a sample: how many pairs of gene copies lie at each
 * distance. Most cases pass haplotype counts and a small distance table to count_mismatches, then
 * hand its classes to mismatch_from_observed, which derives the moments, the expected classes and
 * a chi-square fit. The pooling inside that fit is also tested directly on hand-made classes. The
 * counting step takes a stream for a listing of distances as well, and most cases pass one that
 * has already failed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "stats/mismatch_distribution.h"

namespace {

// A distance look-up over a small square table.
struct Table {
  std::vector<std::vector<double>> d;
  double operator()(int i, int j) const { return d[i][j]; }
};

std::ostream& no_listing() {
  // Static, so the returned reference outlives the call; with no file open, anything inserted is
  // lost.
  static std::ofstream never_opened;
  return never_opened;
}

}  // namespace

TEST(Mismatch, TwoHaplotypesOfTwoCopiesAtDistanceOne) {
  const std::vector<int> counts{2, 2};
  const Table t{{{0, 1}, {1, 0}}};
  std::ostringstream listing;
  listing.setstate(std::ios::failbit);
  const MismatchResult r = mismatch_from_observed(count_mismatches(counts, t, 1, listing), 1);
  // Each haplotype's two copies make one pair at distance 0, so 1 + 1 = 2; the 2 x 2 cross pairs
  // fall in class 1. The argument 1 gives 2 x 1 + 1 = 3 classes.
  EXPECT_EQ(r.observed, (std::vector<long long>{2, 4, 0}));
  EXPECT_EQ(r.moments.pairs, 6.0);
  EXPECT_NEAR(r.moments.mean, 2.0 / 3, 1e-15);
  // The divisor is pairs - 1: (4 - 6 x 4/9) / 5 = 4/15.
  EXPECT_NEAR(r.moments.variance, 4.0 / 15, 1e-15);
  // With the variance below the mean, theta0 stays 0 and tau takes the whole mean; the expected
  // classes and the fit then stay at zero.
  EXPECT_EQ(r.moments.theta0, 0.0);
  EXPECT_NEAR(r.moments.tau, 2.0 / 3, 1e-15);
  EXPECT_EQ(r.expected, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(r.last_class, 0);
  EXPECT_EQ(r.fit.chi2, 0.0);
  EXPECT_EQ(r.fit.df, 0);
  EXPECT_EQ(r.fit.p, 0.0);
}

TEST(Mismatch, TwoSingleCopiesAtDistanceTwo) {
  const Table t{{{0, 2}, {2, 0}}};
  std::ostringstream bad;
  bad.setstate(std::ios::badbit);
  const MismatchResult r = mismatch_from_observed(count_mismatches(std::vector<int>{1, 1}, t, 2, bad), 2);
  EXPECT_EQ(r.observed, (std::vector<long long>{0, 0, 1, 0, 0}));
  EXPECT_EQ(r.moments.mean, 2.0);
  // A single pair would make the divisor 0, so the variance is 0 and not NaN.
  EXPECT_EQ(r.moments.variance, 0.0);
  EXPECT_EQ(r.moments.theta0, 0.0);
  EXPECT_EQ(r.moments.tau, 2.0);
  EXPECT_EQ(r.last_class, 0);
  EXPECT_EQ(r.fit.p, 0.0);
}

TEST(Mismatch, BothCountingWaysAgreeAndTheListingShowsEveryCopy) {
  // Fractional distances fall into the class of their integer part; a diagonal
  // distance puts each haplotype's own pairs there.
  const std::vector<int> counts{2, 1, 3};
  const Table t{{{0, 1.5, 3.2}, {1.5, 1, 2}, {3.2, 2, 0}}};
  std::ostringstream listing;
  const std::vector<long long> written = count_mismatches(counts, t, 2, listing);
  std::ostringstream bad;
  bad.setstate(std::ios::failbit);
  EXPECT_EQ(written, count_mismatches(counts, t, 2, bad));
  // Class 0 holds the own pairs of the haplotypes with 2 and 3 copies. The single copy has no own
  // pair, so its diagonal 1 adds nothing to class 1.
  EXPECT_EQ(written, (std::vector<long long>{1 + 3, 2, 3, 6, 0}));
  EXPECT_EQ(listing.str(),
            "   0.0\n"
            "   0.0   0.0\n"
            "   1.5   1.5   1.0\n"
            "   3.2   3.2   2.0   0.0\n"
            "   3.2   3.2   2.0   0.0   0.0\n"
            "   3.2   3.2   2.0   0.0   0.0   0.0\n");
  EXPECT_EQ(bad.str(), "");
}

TEST(Mismatch, MomentsExpectedAndChiSquare) {
  // Expected classes checked against the Poisson(tau) and geometric(theta0)
  // convolution, worked out independently.
  const std::vector<int> counts{4, 3, 3, 2, 3};
  const Table t{{{0, 1, 2, 2, 4}, {1, 0, 5, 3, 1}, {2, 5, 0, 1, 2}, {2, 3, 1, 0, 3}, {4, 1, 2, 3, 0}}};
  std::ostringstream listing;
  listing.setstate(std::ios::failbit);
  const MismatchResult r = mismatch_from_observed(count_mismatches(counts, t, 5, listing), 5);
  EXPECT_EQ(r.observed, (std::vector<long long>{16, 27, 29, 12, 12, 9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.moments.pairs, 105.0);
  EXPECT_NEAR(r.moments.mean, 2.038095238095238, 1e-14);
  EXPECT_NEAR(r.moments.variance, 2.2293040293040294, 1e-14);
  // theta0 = sqrt(variance - mean) = sqrt(0.19121), and tau = mean - theta0.
  EXPECT_NEAR(r.moments.theta0, 0.4372742745792295, 1e-12);
  EXPECT_NEAR(r.moments.tau, 1.6008209635160084, 1e-12);
  // Squared steps between neighbouring classes over pairs squared: (121 + 4 + 289 + 0 + 9 + 81) /
  // 11025.
  EXPECT_NEAR(r.moments.raggedness, 0.045714285714285714, 1e-15);
  const double expected[] = {14.7374361248, 28.0756932362, 27.4249902935, 18.4199908474,
                             9.63664016446, 4.22292167017, 1.62924139009, 0.574453498206,
                             0.190534081087, 0.0607715959154, 0.0189378984424};
  ASSERT_EQ(r.expected.size(), 11u);
  for (int x = 0; x < 11; ++x) EXPECT_NEAR(r.expected[x], expected[x], 1e-9) << x;
  EXPECT_EQ(r.last_class, 10);
  EXPECT_NEAR(r.fit.chi2, 4.75022206072942, 1e-9);
  // Classes 5 and 6 pool to 5.85 and the tail is dropped, leaving 6 classes; less 2, df is 4.
  EXPECT_EQ(r.fit.df, 4);
  EXPECT_NEAR(r.fit.p, 0.313899374221741, 1e-5);
}

TEST(Mismatch, PoolingUntilFiveExpected) {
  const std::vector<long long> observed{2, 5, 7};
  const std::vector<double> expected{3, 3, 6};
  const MismatchFit f = mismatch_chi_square(observed, expected, 2);
  // Classes 0 and 1 pool (expected 6, observed 7); class 2 stays.
  EXPECT_NEAR(f.chi2, 1.0 / 6 + 1.0 / 6, 1e-15);
  // Two classes less 2 leave no degrees of freedom, which p reports as -1.
  EXPECT_EQ(f.df, 0);
  EXPECT_EQ(f.p, -1.0);
  // A pool that never reaches 5 is dropped.
  const MismatchFit g = mismatch_chi_square(std::vector<long long>{3, 3, 0, 0, 4},
                                            std::vector<double>{2.3, 2.8, 2.05, 1.25, 0.7}, 4);
  EXPECT_NEAR(g.chi2, (5.1 - 6) * (5.1 - 6) / 5.1, 1e-12);
  EXPECT_EQ(g.df, -1);
  EXPECT_EQ(g.p, -1.0);
}

TEST(Mismatch, NoPairs) {
  const MismatchResult r = mismatch_from_observed(count_mismatches(std::vector<int>{1}, Table{{{0}}}, 1, no_listing()), 1);
  // One copy forms no pair, and the moments must be 0 instead of a division by zero.
  EXPECT_EQ(r.moments.pairs, 0.0);
  EXPECT_EQ(r.moments.mean, 0.0);
  EXPECT_EQ(r.moments.raggedness, 0.0);
  EXPECT_EQ(r.last_class, 0);
}
