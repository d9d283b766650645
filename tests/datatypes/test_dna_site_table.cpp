#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "amova/allele_count_ssd.h"
#include "datatypes/dna_site_table.h"

namespace {

// Nine rows of six sites: site 0 A/G (a transition), site 1 differs by '?' only, site 2
// a gap against C, site 3 A/C (a transversion), site 4 constant, site 5 T/C (a
// transition) and one '?'.
const std::vector<std::string_view> site_rows{"AACAGT", "GACAGT", "A?-AGC", "AA-CGT", "G?CCGC",
                                              "AACAGT", "GA-AGT", "AACCGC", "A?CAG?"};

// The pairwise difference written out from the texts: every site where neither holds '?'
// and the two differ adds the weight of its kind (a gap against a base is a deletion).
std::int64_t text_difference(std::string_view x, std::string_view y, std::int64_t transition,
                             std::int64_t transversion, std::int64_t deletion) {
  const auto purine = [](char c) { return c == 'A' || c == 'G'; };
  std::int64_t d = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const char a = x[k], b = y[k];
    if (a == b || a == '?' || b == '?') continue;
    if (a == '-' || b == '-')
      d += deletion;
    else
      d += purine(a) == purine(b) ? transition : transversion;
  }
  return d;
}

TEST(DnaSiteTable, DistancesAreThePairwiseDifferencesOverTheSitesThatDiffer) {
  const struct {
    double transition, transversion, deletion;
  } weights[] = {{1, 1, 1}, {2, 1, 3}, {1, 4, 0}};
  for (const auto& w : weights) {
    SCOPED_TRACE(std::to_string(w.transition) + " " + std::to_string(w.transversion) + " " +
                 std::to_string(w.deletion));
    DnaDistanceParams params;
    params.transition_weight = w.transition;
    params.transversion_weight = w.transversion;
    params.deletion_weight = w.deletion;
    const std::optional<LocusAlleleTable> table = dna_site_table(site_rows, {}, params, 20.0);
    ASSERT_TRUE(table);
    // Sites 1 (only '?') and 4 (constant) add nothing to any pair, and without a
    // deletion weight neither does site 2.
    EXPECT_EQ(table->loci, w.deletion > 0 ? 4 : 3);
    for (std::size_t a = 0; a < site_rows.size(); ++a)
      for (std::size_t b = 0; b < site_rows.size(); ++b)
        EXPECT_EQ(table->distance(static_cast<int>(a), static_cast<int>(b)),
                  text_difference(site_rows[a], site_rows[b], static_cast<std::int64_t>(w.transition),
                                  static_cast<std::int64_t>(w.transversion), static_cast<std::int64_t>(w.deletion)))
            << a << " " << b;
  }
  // Only the usable sites count: without sites 0 and 3 the distance of rows 0 and 7 is
  // their one difference at site 5.
  const std::vector<std::uint8_t> usable{0, 1, 1, 0, 1, 1};
  const std::optional<LocusAlleleTable> table = dna_site_table(site_rows, usable, DnaDistanceParams{}, 20.0);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->loci, 2);
  EXPECT_EQ(table->distance(0, 7), 1);
}

TEST(DnaSiteTable, NoTableWhereTheMatrixIsSmallerOrTheSumsCouldBeInexact) {
  const DnaDistanceParams plain;
  // Nine rows of four sites hold 36 cells, as the matrix between them does; eight rows
  // would hold 32 against 28.
  EXPECT_TRUE(dna_site_table(site_rows, {}, plain, 20.0));
  EXPECT_FALSE(dna_site_table(std::span(site_rows).first(8), {}, plain, 20.0));
  // A weight that is not a whole number.
  DnaDistanceParams half = plain;
  half.transition_weight = 0.5;
  EXPECT_FALSE(dna_site_table(site_rows, {}, half, 20.0));
  // Four sites adding 1 each: N^2 * 4 must stay within 2^53.
  EXPECT_TRUE(dna_site_table(site_rows, {}, plain, 4.7e7));
  EXPECT_FALSE(dna_site_table(site_rows, {}, plain, 4.8e7));
}

// Sums over the pairs of gene copies, copy by copy, from the texts.
std::int64_t pair_sum(const std::vector<int>& a, const std::vector<int>& b) {
  std::int64_t s = 0;
  for (const int x : a)
    for (const int y : b)
      s += text_difference(site_rows[static_cast<std::size_t>(x)], site_rows[static_cast<std::size_t>(y)], 2, 1, 3);
  return s;
}
std::int64_t pair_sum(const std::vector<int>& a) {
  std::int64_t s = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = i + 1; j < a.size(); ++j)
      s += text_difference(site_rows[static_cast<std::size_t>(a[i])], site_rows[static_cast<std::size_t>(a[j])], 2,
                           1, 3);
  return s;
}

TEST(DnaSiteTable, CountsOfTheSitesGiveTheSumsOfThePairs) {
  DnaDistanceParams params;
  params.transition_weight = 2;
  params.deletion_weight = 3;
  const std::optional<LocusAlleleTable> table = dna_site_table(site_rows, {}, params, 20.0);
  ASSERT_TRUE(table);
  const std::vector<int> first{0, 1, 1, 2, 4, 0, 8}, second{5, 2, 7, 7, 3, 6};
  AlleleCounts a, b;
  EXPECT_EQ(count_alleles(*table, first, a), -1);
  EXPECT_EQ(count_alleles(*table, second, b), -1);
  EXPECT_EQ(within_allele_ssd(*table, a), pair_sum(first));
  EXPECT_EQ(within_allele_ssd(*table, b), pair_sum(second));
  EXPECT_EQ(between_allele_ssd(*table, a, b), pair_sum(first, second));
  EXPECT_EQ(between_allele_ssd(*table, b, a), pair_sum(first, second));
  // By hand: AACAGT and GACAGT differ by a transition (2), GACAGT and A?-AGC by a
  // transition, a deletion and a transition (7), AACAGT and A?-AGC by 5.
  AlleleCounts x;
  count_alleles(*table, std::vector<int>{0, 1, 2}, x);
  EXPECT_EQ(within_allele_ssd(*table, x), 14);
}

}  // namespace
