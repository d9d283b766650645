/*
 * Checks the record that holds the outcome of one AMOVA: its empty state, the bulk setter, and the
 * lists of values per population. The setter overwrites the scalars but appends to the lists, so a
 * record used twice keeps the earlier population values.
 */
#include <gtest/gtest.h>

#include "amova/amova_result.h"

namespace {

// The scalars are their own positions, 1 to 25, so two exchanged arguments show up as wrong
// numbers.
void set_numbered(AMOVA_result& r, const double* fst, const double* fis, const double* extra, int n) {
  r.set_values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, fst,
               fis, extra, n);
}

TEST(AmovaResult, ConstructedEmptyWithNoKind) {
  const AMOVA_result r;
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.locus, 0);
  EXPECT_EQ(r.df_total, 0);
  EXPECT_EQ(r.p_fis, 0.0);
  EXPECT_EQ(r.null_va.count(), 0);
  EXPECT_EQ(r.null_va.delta(), 1000);
  EXPECT_EQ(r.pop_fst.count(), 0);
  EXPECT_EQ(r.pop_fis.capacity(), 11);
  EXPECT_EQ(r.pop_extra.capacity(), 11);
}

TEST(AmovaResult, SetValuesFillsEveryScalarInOrderAndClearsTheKind) {
  AMOVA_result r;
  r.kind = 7;
  r.locus = 3;
  set_numbered(r, nullptr, nullptr, nullptr, 0);
  // The setter clears the kind, so it has to be stamped after this call, not before. The locus is
  // left alone.
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.locus, 3);
  const int dfs[] = {r.df_a, r.df_b, r.df_c, r.df_d, r.df_total};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dfs[i], i + 1);
  const double values[] = {r.ssd_groups, r.var_a, r.ssd_pops, r.var_b,     r.ssd_within,
                           r.var_c,      r.ssd_indiv, r.var_d, r.ssd_total, r.var_total,
                           r.fst,        r.fsc,       r.fct,   r.fit,       r.fis,
                           r.p_fst,      r.p_fsc,     r.p_fct, r.p_fit,     r.p_fis};
  // The five degrees of freedom take 1 to 5, so the first of these values is 6.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(values[i], i + 6) << i;
}

TEST(AmovaResult, PopulationValuesAreAppendedCallAfterCall) {
  AMOVA_result r;
  const double fst[] = {0.1, 0.2, 0.3};
  const double fis[] = {-10.0, 0.5, 0.6};
  // A null array adds nothing to its list, even though the count is 2.
  set_numbered(r, fst, nullptr, nullptr, 2);
  set_numbered(r, fst, fis, fst, 3);
  ASSERT_EQ(r.pop_fst.count(), 5);
  const double expected[] = {0.1, 0.2, 0.1, 0.2, 0.3};
  for (long i = 0; i < 5; ++i) EXPECT_EQ(r.pop_fst[i], expected[i]);
  ASSERT_EQ(r.pop_fis.count(), 3);
  EXPECT_EQ(r.pop_fis[0], -10.0);
  EXPECT_EQ(r.pop_extra.count(), 3);
  // A count of 0 appends nothing even with arrays.
  set_numbered(r, fst, fis, fst, 0);
  EXPECT_EQ(r.pop_fst.count(), 5);
  EXPECT_EQ(r.pop_fis.count(), 3);
}

}  // namespace
