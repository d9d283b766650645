#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "amova/amova_ssd.h"
#include "core/tri_mat.h"
#include "popdata/population.h"

namespace {

// Haplotypes 0, 1, 2 at the points 0, 1, 2 of a line; the distance is the squared
// Euclidean one, so the sums can be checked against deviations from means.
TriMat line_distances() {
  TriMat d(3);
  d(1, 0) = 1.0;
  d(2, 0) = 4.0;
  d(2, 1) = 1.0;
  return d;
}

struct Counted {
  std::vector<double> counts;
  std::vector<int> present;
  int bad = -1;
  explicit Counted(std::vector<int> slice, int length = 3)
      : counts(static_cast<std::size_t>(length)), present(static_cast<std::size_t>(length)) {
    int n = 0;
    bad = count_slice(slice, counts, present, n);
    present.resize(static_cast<std::size_t>(n));
  }
};

TEST(AmovaSsd, SumsMatchDeviationsFromMeans) {
  TriMat d = line_distances();
  Counted a({1, 0, 0});  // points 0, 0, 1
  Counted b({2, 1});     // points 1, 2
  EXPECT_EQ(a.present, (std::vector<int>{0, 1}));
  const double sa = within_pop_ssd(a.counts, a.present, d);
  const double sb = within_pop_ssd(b.counts, b.present, d);
  const double sab = between_pop_ssd(a.counts, a.present, b.counts, b.present, d);
  EXPECT_DOUBLE_EQ(between_pop_ssd(b.counts, b.present, a.counts, a.present, d), sab);
  // Population A: mean 1/3, squared deviations 1/9 + 1/9 + 4/9.
  EXPECT_DOUBLE_EQ(sa / 3.0, 6.0 / 9.0);
  // Population B: mean 1.5, squared deviations 0.25 + 0.25.
  EXPECT_DOUBLE_EQ(sb / 2.0, 0.5);
  // All five copies 0, 0, 1, 1, 2: mean 0.8, total sum of squares 2.8.
  EXPECT_DOUBLE_EQ((sa + sb + sab) / 5.0, 2.8);
  // Among populations: 2.8 - 2/3 - 1/2 = 3 (0.8 - 1/3)^2 + 2 (0.8 - 1.5)^2.
  EXPECT_NEAR((sa + sb + sab) / 5.0 - sa / 3.0 - sb / 2.0, 3 * (7.0 / 15) * (7.0 / 15) + 2 * 0.49, 1e-12);
}

TEST(AmovaSsd, DiagonalTermsTakePart) {
  TriMat d = line_distances();
  d(1, 1) = 0.5;  // a distance of a haplotype to itself counts for every pair of its copies
  Counted a({1, 1, 1, 1, 0});
  EXPECT_DOUBLE_EQ(within_pop_ssd(a.counts, a.present, d), 0.5 * 4 * 3 * 0.5 + 4 * 1 * 1.0);
  Counted single({2});
  EXPECT_DOUBLE_EQ(within_pop_ssd(single.counts, single.present, d), 0.0);
  EXPECT_DOUBLE_EQ(within_pop_ssd(std::vector<double>(3), std::vector<int>{}, d), 0.0);
}

TEST(AmovaSsd, UniformMatrixCountsPairsOfDifferentHaplotypes) {
  TriMat d(0);
  d.uniform = 1;  // diagonal 0, elsewhere 1
  Counted a({3, 0, 3, 3}, 5);
  Counted b({0, 4, 3}, 5);
  EXPECT_DOUBLE_EQ(within_pop_ssd(a.counts, a.present, d), 3.0);          // 0 against each 3
  EXPECT_DOUBLE_EQ(between_pop_ssd(a.counts, a.present, b.counts, b.present, d), 12.0 - 4.0);
}

TEST(AmovaSsd, CountSliceSkipsAndReportsIndicesOutsideTheVector) {
  Counted a({4, 2, 7, 0, 2, -1}, 5);
  EXPECT_EQ(a.bad, 2);
  EXPECT_EQ(a.present, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(a.counts, (std::vector<double>{1, 0, 2, 0, 1}));
  std::vector<double> counts{9, 9, 9};
  std::vector<int> present(3);
  int n = 7;
  EXPECT_EQ(count_slice(std::vector<int>{}, counts, present, n), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(counts, (std::vector<double>{0, 0, 0}));
}

// Recounting clears only the haplotypes the last slice held: each result must equal a
// fresh tally of its own slice, whatever was counted before.
TEST(AmovaSsd, RecountReplacesTheLastSlicesCounts) {
  const std::vector<std::vector<int>> slices{{4, 1, 4, 0}, {2, 2}, {}, {5, 0, 3, 5, 1, 0}, {3, 3, 3}};
  std::vector<double> counts(6);
  std::vector<int> present(6);
  int n = 0;
  for (const auto& slice : slices) {
    count_slice(slice, counts, present, n);
    std::vector<double> tally(6);
    for (const int h : slice) tally[static_cast<std::size_t>(h)] += 1.0;
    std::vector<int> expected_present;
    for (int k = 0; k < 6; ++k)
      if (tally[static_cast<std::size_t>(k)] != 0.0) expected_present.push_back(k);
    EXPECT_EQ(counts, tally);
    EXPECT_EQ(std::vector<int>(present.begin(), present.begin() + n), expected_present);
  }
}

TEST(AmovaSsd, WithinIndividualsPairsConsecutiveCopies) {
  TriMat d = line_distances();
  const std::vector<int> vector{0, 2, 1, 1, 0, 1};
  const std::vector<int> sizes{4, 2};
  std::vector<double> per_population(2);
  std::vector<double> per_individual{1.0, 1.0, 1.0};
  EXPECT_DOUBLE_EQ(ssd_within_individuals(vector, sizes, d, per_population, per_individual), 2.5);
  EXPECT_EQ(per_population, (std::vector<double>{2.0, 0.5}));
  EXPECT_EQ(per_individual, (std::vector<double>{5.0, 1.0, 2.0}));  // accumulated
}

TEST(AmovaSsd, PopulationsCountTheirSlices) {
  TriMat d = line_distances();
  const int length = 3;
  const std::vector<int> vector{1, 0, 0, 2, 1};
  Population a;
  Population b;
  a.sample_size = 3;
  b.sample_size = 2;
  a.CreatePermutationVectors(&length);
  b.CreatePermutationVectors(&length);
  a.SetUpVectorsAfterPermutation(vector.data());
  b.SetUpVectorsAfterPermutation(vector.data() + 3);
  EXPECT_EQ(a.num_present, 2);
  EXPECT_EQ(a.hapl_counts, (std::vector<double>{2, 1, 0}));
  EXPECT_DOUBLE_EQ(a.ComputeWithinPopSSD(d), 2.0);
  EXPECT_DOUBLE_EQ(a.mean_ssd_within, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(b.GetMeanWithinPopSSD(d), 0.5);
  EXPECT_DOUBLE_EQ(a.ComputeBetweenPopSSD(b, d), 11.0);
  // A new slice replaces the counts, it does not add to them.
  const std::vector<int> shuffled{2, 2, 2};
  a.SetUpVectorsAfterPermutation(shuffled.data());
  EXPECT_EQ(a.hapl_counts, (std::vector<double>{0, 0, 3}));
  EXPECT_EQ(a.num_present, 1);
  EXPECT_DOUBLE_EQ(a.ComputeWithinPopSSD(d), 0.0);
}

// A gene copy whose haplotype index lies outside the distances is a fault of the
// program, not a want of memory: the run stops with a text that says which it is, also
// without a log to report to.
TEST(AmovaSsd, AnIndexOutsideTheDistancesStopsAsSuch) {
  const int length = 3;
  Population a;
  a.name = "lake";
  a.sample_size = 2;
  a.CreatePermutationVectors(&length);
  const std::vector<int> slice{1, -1};
  try {
    a.SetUpVectorsAfterPermutation(slice.data());
    ADD_FAILURE() << "no stop";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "array out of bounds: gene copy 2 of sample \"lake\" has the haplotype index -1, outside the 3 "
                 "haplotypes of the distances");
  }
}

}  // namespace

namespace {

// The pooled sum is given only where every partial sum is exact: whole distances whose
// terms add up, in absolute value, to less than 2^53. Past that bound a sum of whole
// numbers may round, and orders of summing may then differ in the last bit.
TEST(AmovaSsd, PooledSumIsGivenOnlyBelowTheExactBound) {
  constexpr double two_53 = 9007199254740992.0;
  const struct {
    const char* name;
    double d10, d20, d21;
    std::vector<double> counts;
    std::optional<double> expected;
  } cases[] = {
      {"whole distances", 1.0, 4.0, 1.0, {2.0, 1.0, 1.0}, 2.0 * 1.0 + 2.0 * 4.0 + 1.0 * 1.0},
      {"a distance of tenths", 0.1, 4.0, 1.0, {2.0, 1.0, 1.0}, std::nullopt},
      {"just below the bound", two_53 - 2.0, 0.0, 1.0, {1.0, 1.0, 0.0}, two_53 - 2.0},
      {"at the bound", two_53, 0.0, 1.0, {1.0, 1.0, 0.0}, std::nullopt},
      // Terms of opposite signs: the sum is small, the terms are not.
      {"cancelling terms past the bound", two_53 / 2.0, -two_53 / 2.0, 1.0, {1.0, 1.0, 1.0}, std::nullopt},
      {"terms that add up past the bound", two_53 / 2.0, two_53 / 2.0, 0.0, {1.0, 1.0, 1.0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TriMat d(3);
    d(1, 0) = c.d10;
    d(2, 0) = c.d20;
    d(2, 1) = c.d21;
    std::vector<int> present;
    for (int k = 0; k < 3; ++k)
      if (c.counts[static_cast<std::size_t>(k)] > 0.0) present.push_back(k);
    const std::optional<double> sum = exact_pooled_ssd(c.counts, present, d);
    ASSERT_EQ(sum.has_value(), c.expected.has_value());
    if (sum) {
      EXPECT_EQ(*sum, *c.expected);
    }
  }
}

}  // namespace
