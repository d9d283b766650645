#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "amova/allele_count_ssd.h"
#include "stats/locus_allele_table.h"

namespace {

using Keys = std::vector<std::optional<std::int64_t>>;

// Haplotypes written one character per locus, '?' untyped; the keys are the characters,
// or with `sizes` the digits as allele sizes.
Keys count_keys_of(const std::vector<std::string>& count_haplotypes, bool sizes = false) {
  Keys keys;
  for (const std::string& h : count_haplotypes)
    for (const char c : h) keys.push_back(c == '?' ? std::nullopt : std::optional<std::int64_t>(sizes ? c - '0' : c));
  return keys;
}

// The distance worked out from the texts, not from the table: loci where both are
// typed and differ, or the squared differences of their digits.
std::int64_t count_text_distance(const std::string& x, const std::string& y, bool sizes) {
  std::int64_t d = 0;
  for (std::size_t l = 0; l < x.size(); ++l) {
    if (x[l] == '?' || y[l] == '?') continue;
    d += sizes ? (x[l] - y[l]) * (x[l] - y[l]) : x[l] != y[l];
  }
  return d;
}

const std::vector<std::string> count_haplotypes{"1135", "1?35", "2139", "1135", "4?7?", "2339"};

TEST(LocusAlleleTable, DistancesAddOverTheLociTypedInBoth) {
  for (const bool sizes : {false, true}) {
    const auto table = locus_allele_table(6, 4, count_keys_of(count_haplotypes, sizes), sizes, 20.0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->first_slot, (std::vector<int>{0, 3, 5, 7, 9}));
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 6; ++b)
        EXPECT_EQ(table->distance(a, b), count_text_distance(count_haplotypes[static_cast<std::size_t>(a)],
                                                       count_haplotypes[static_cast<std::size_t>(b)], sizes))
            << a << " " << b << " sizes " << sizes;
  }
}

TEST(LocusAlleleTable, NoTableWhereTheSumsCouldBeInexact) {
  // Size ranges 3, 2, 4 and 4: N^2 (9 + 4 + 16 + 16) must stay within 2^53.
  EXPECT_TRUE(locus_allele_table(6, 4, count_keys_of(count_haplotypes, true), true, 1.414e7));
  EXPECT_FALSE(locus_allele_table(6, 4, count_keys_of(count_haplotypes, true), true, 1.415e7));
  // Whether alleles differ adds at most 1 a locus.
  EXPECT_TRUE(locus_allele_table(6, 4, count_keys_of(count_haplotypes), false, 4.7e7));
  EXPECT_FALSE(locus_allele_table(6, 4, count_keys_of(count_haplotypes), false, 4.8e7));
  // A range of 2^32 alone is out of reach.
  const Keys wide{std::int64_t{0}, std::int64_t{1} << 32};
  EXPECT_FALSE(locus_allele_table(2, 1, wide, true, 2.0));
  // Too few keys for the count_haplotypes and loci.
  EXPECT_FALSE(locus_allele_table(6, 5, count_keys_of(count_haplotypes), false, 20.0));
}

// Sums over the pairs of gene copies, copy by copy.
std::int64_t count_pair_sum(const std::vector<int>& a, const std::vector<int>& b, bool sizes) {
  std::int64_t s = 0;
  for (const int x : a)
    for (const int y : b) s += count_text_distance(count_haplotypes[static_cast<std::size_t>(x)], count_haplotypes[static_cast<std::size_t>(y)], sizes);
  return s;
}
std::int64_t count_pair_sum(const std::vector<int>& a, bool sizes) {
  std::int64_t s = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = i + 1; j < a.size(); ++j)
      s += count_text_distance(count_haplotypes[static_cast<std::size_t>(a[i])], count_haplotypes[static_cast<std::size_t>(a[j])], sizes);
  return s;
}

TEST(AlleleCountSsd, SumsAreThoseOfThePairsOfGeneCopies) {
  const std::vector<int> first{0, 1, 1, 2, 4, 0, 3}, second{5, 2, 4, 4}, lone{4};
  for (const bool sizes : {false, true}) {
    const auto table = locus_allele_table(6, 4, count_keys_of(count_haplotypes, sizes), sizes, 20.0);
    ASSERT_TRUE(table);
    AlleleCounts a, b, c;
    EXPECT_EQ(count_alleles(*table, first, a), -1);
    EXPECT_EQ(count_alleles(*table, second, b), -1);
    EXPECT_EQ(count_alleles(*table, lone, c), -1);
    EXPECT_EQ(within_allele_ssd(*table, a), count_pair_sum(first, sizes)) << sizes;
    EXPECT_EQ(within_allele_ssd(*table, b), count_pair_sum(second, sizes)) << sizes;
    EXPECT_EQ(within_allele_ssd(*table, c), 0);
    EXPECT_EQ(between_allele_ssd(*table, a, b), count_pair_sum(first, second, sizes)) << sizes;
    EXPECT_EQ(between_allele_ssd(*table, b, a), count_pair_sum(first, second, sizes)) << sizes;
    EXPECT_EQ(between_allele_ssd(*table, b, c), count_pair_sum(second, lone, sizes)) << sizes;
  }
  // By hand:
  const auto table = locus_allele_table(6, 4, count_keys_of(count_haplotypes), false, 20.0);
  AlleleCounts x;
  count_alleles(*table, std::vector<int>{0, 5}, x);
  EXPECT_EQ(within_allele_ssd(*table, x), 3);  // 1135 and 2339 differ at loci 1, 2 and 4
}

TEST(AlleleCountSsd, ReadsOnlyTheEntriesThatDifferFromTheirLocussCommonAllele) {
  for (const bool sizes : {false, true}) {
    const auto table = locus_allele_table(6, 4, count_keys_of(count_haplotypes, sizes), sizes, 20.0);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->by_differences);
    // The alleles most rows hold: 1, 1, 3 and 5 (slots 0, 3, 5 and 7); the rows differ
    // from them at no locus, locus 1, loci 0 and 3, none, all four, and loci 0, 1 and 3.
    EXPECT_EQ(table->common_slot, (std::vector<int>{0, 3, 5, 7}));
    EXPECT_EQ(table->differences, (std::vector<std::uint64_t>{0, 2, 9, 0, 15, 11}));
    AlleleCounts a;
    count_alleles(*table, std::vector<int>{0, 1, 1, 2, 4, 0, 3}, a);
    EXPECT_EQ(a.entries_read, 8);  // 0 + 1 + 1 + 2 + 4 + 0 + 0, where the rows hold 28
    count_alleles(*table, std::vector<int>{0, 5}, a);
    EXPECT_EQ(a.entries_read, 11);
    EXPECT_EQ(a.typed, (std::vector<std::int64_t>{2, 2, 2, 2}));
  }
  // Rows 12, 21 and 33 differ from the common alleles 1 and 2 at 4 of their 6 entries:
  // the rows are read, and counted alike.
  const auto dense = locus_allele_table(3, 2, count_keys_of({"12", "21", "33"}), false, 20.0);
  ASSERT_TRUE(dense);
  EXPECT_FALSE(dense->by_differences);
  AlleleCounts c;
  count_alleles(*dense, std::vector<int>{0, 1, 2, 2}, c);
  EXPECT_EQ(c.entries_read, 8);
  EXPECT_EQ(c.copies, (std::vector<std::int64_t>{1, 1, 2, 1, 1, 2}));
  EXPECT_EQ(within_allele_ssd(*dense, c), 10);  // 6 pairs, less the two 3s at each locus
}

TEST(AlleleCountSsd, RecountReplacesTheCountsAndSkipsRowsOutsideTheTable) {
  const auto table = locus_allele_table(6, 4, count_keys_of(count_haplotypes), false, 20.0);
  AlleleCounts a;
  count_alleles(*table, std::vector<int>{0, 5, 2}, a);
  EXPECT_EQ(count_alleles(*table, std::vector<int>{0, 6, 5, -1}, a), 1);
  EXPECT_EQ(within_allele_ssd(*table, a), 3);
  EXPECT_EQ(a.typed, (std::vector<std::int64_t>{2, 2, 2, 2}));
}

}  // namespace
