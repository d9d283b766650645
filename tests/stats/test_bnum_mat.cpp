/*
 * Checks the table of normalised Stirling numbers at three levels: the values and size limits of
 * BnumMat, the rule by which grow_stirling_table enlarges it, and the life of the shared
 * stirling_table with its ready flag. A build returns 1 on success, while a refused one returns 0
 * and leaves the table empty. Values must come out the same whatever sizes were built before.
 */
#include <gtest/gtest.h>

#include "stats/bnum_mat.h"

TEST(BnumMat, SmallValuesAreNormalisedStirlingNumbers) {
  BnumMat t;
  ASSERT_EQ(t.build(6, 6), 1);
  // B(n, k) = |s(n, k)| k! / n!, from the unsigned Stirling numbers of the first kind.
  struct Case { int n, k; double b; };
  const Case cases[] = {
      {1, 1, 1.0},          {2, 1, 0.5},        {2, 2, 1.0},
      {3, 1, 1.0 / 3},      {3, 2, 1.0},        {3, 3, 1.0},
      {4, 2, 11.0 * 2 / 24}, {5, 3, 35.0 * 6 / 120}, {6, 2, 274.0 * 2 / 720},
      {6, 5, 15.0 * 120 / 720}};
  for (const Case& c : cases) EXPECT_NEAR(t(c.n, c.k), c.b, 1e-15) << c.n << "," << c.k;
  EXPECT_EQ(t(3, 4), 0.0);  // no such value
}

TEST(BnumMat, RefusedBuildLeavesTableEmpty) {
  BnumMat t;
  ASSERT_EQ(t.build(20, 10), 1);
  // One row past the limit of 5000: the 20 by 10 table built before is dropped too, so both sizes
  // read 0.
  EXPECT_EQ(t.build(5001, 10), 0);
  EXPECT_EQ(t.n(), 0);
  EXPECT_EQ(t.kmax(), 0);
  EXPECT_EQ(t.build(100, 1001), 0);
  EXPECT_EQ(t.build(5000, 1000), 1);
  EXPECT_EQ(t.n(), 5000);
  EXPECT_EQ(t.kmax(), 1000);
}

TEST(BnumMat, ValuesDoNotDependOnBuildHistory) {
  BnumMat grown;
  ASSERT_EQ(grown.build(5, 5), 1);
  ASSERT_EQ(grown.build(300, 20), 1);
  ASSERT_EQ(grown.build(40, 90), 1);  // columns grow on rows already computed
  ASSERT_EQ(grown.build(5, 5), 1);    // a shrink keeps what was computed
  ASSERT_EQ(grown.build(310, 95), 1);
  BnumMat fresh;
  ASSERT_EQ(fresh.build(310, 95), 1);
  // Compared exactly, without a tolerance: rows and columns added in stages must give the same
  // doubles as a single build.
  for (int i = 1; i <= 310; ++i)
    for (int j = 1; j <= std::min(i, 95); ++j) ASSERT_EQ(grown(i, j), fresh(i, j)) << i << "," << j;
}

TEST(BnumMat, GrowthRule) {
  BnumMat t;
  int ready = 1;
  ASSERT_EQ(t.build(200, 80), 1);
  EXPECT_EQ(grow_stirling_table(t, ready, 150.0, 20), 1);
  EXPECT_EQ(t.n(), 200);  // large enough: untouched
  // 200 rows do not suffice for n = 200, so both sizes are taken anew as the request plus 10: 210
  // rows, and 30 columns where there were 80.
  EXPECT_EQ(grow_stirling_table(t, ready, 200.0, 20), 1);
  EXPECT_EQ(t.n(), 210);
  EXPECT_EQ(t.kmax(), 30);
  EXPECT_EQ(ready, 1);
  // The margin stops at the limits for a sample below them.
  EXPECT_EQ(grow_stirling_table(t, ready, 4995.0, 5), 1);
  EXPECT_EQ(t.n(), 5000);
  EXPECT_EQ(t.kmax(), 15);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(grow_stirling_table(t, ready, 5000.0, 5), 0);  // 5010 rows refused
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(t.n(), 0);
  EXPECT_EQ(grow_stirling_table(t, ready, 1e300, 5), 0);

  BnumMat columns;
  ready = 1;
  EXPECT_EQ(grow_stirling_table(columns, ready, 20.0, 995), 1);
  EXPECT_EQ(columns.n(), 30);
  EXPECT_EQ(columns.kmax(), 1000);
  EXPECT_EQ(grow_stirling_table(columns, ready, 20.0, 1000), 0);  // 1010 columns refused
  EXPECT_EQ(ready, 0);
}

TEST(BnumMat, ProcessWideTableLifecycle) {
  // The table and its flag are globals that outlive a test, so clearing the flag forces
  // compute_BMat to build here.
  stirling_table_ready = 0;
  ASSERT_EQ(compute_BMat(), 1);
  EXPECT_EQ(stirling_table_ready, 1);
  EXPECT_EQ(stirling_table.n(), 200);
  EXPECT_EQ(stirling_table.kmax(), 80);
  release_stirling_table();
  EXPECT_EQ(stirling_table.n(), 5);
  EXPECT_EQ(stirling_table_ready, 1);
  EXPECT_EQ(compute_BMat(), 1);  // ready: left as it is
  EXPECT_EQ(stirling_table.n(), 5);
  EXPECT_EQ(grow_stirling_table(stirling_table, stirling_table_ready, 150.0, 12), 1);
  EXPECT_EQ(stirling_table.n(), 160);
  EXPECT_NEAR(stirling_table(3, 2), 1.0, 1e-15);
}
