#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_records.h"
#include "core/text_hash.h"
#include "stats/distance_rows.h"

namespace {

std::vector<const AlleleRecords*> pointers(const std::vector<AlleleRecords>& records) {
  std::vector<const AlleleRecords*> p;
  for (const AlleleRecords& r : records) p.push_back(&r);
  return p;
}

const auto any_texts = [](std::span<const std::string_view>) { return true; };

// Definitions decoded together: the rows from their codes are those of their texts,
// also for a definition that holds its own copy of another's codes (as the merge of
// identical haplotypes gives the sequences it fills in).
TEST(DistanceRows, RowsOfTheCodesAreThoseOfTheTexts) {
  TAlleleDB db;
  const std::vector<std::string_view> texts = {"ACGT", "ACGA", "ACGT", "TCG?", "ACGA", "ACGT"};
  std::vector<AlleleRecords> records = db.add_first_char_alleles(texts, 1.0);
  const std::vector<int> by_texts = rows_of_texts(texts);
  EXPECT_EQ(by_texts, (std::vector<int>{0, 1, 0, 2, 1, 0}));
  EXPECT_EQ(rows_of_codes(pointers(records)), by_texts);
  records[4] = AlleleRecords(std::make_shared<const CodedAlleles>(*records[1].coded()));
  EXPECT_EQ(rows_of_codes(pointers(records)), by_texts);
  EXPECT_EQ(shared_rows(texts, pointers(records), any_texts), by_texts);

  // Not decoded together, or not of one length: nothing from the codes, the texts decide.
  TAlleleDB other;
  std::vector<AlleleRecords> mixed = records;
  mixed[2] = other.add_first_char_alleles(std::span(&texts[2], 1), 1.0)[0];
  EXPECT_FALSE(rows_of_codes(pointers(mixed)).has_value());
  EXPECT_EQ(shared_rows(texts, pointers(mixed), any_texts), by_texts);
  mixed[2] = AlleleRecords(std::vector<TAllele*>(records[0].begin(), records[0].end()));
  EXPECT_FALSE(rows_of_codes(pointers(mixed)).has_value());
  const std::vector<std::string_view> lengths = {"ACGT", "ACG", "ACGT"};
  EXPECT_FALSE(rows_of_codes(pointers(db.add_first_char_alleles(lengths, 1.0))).has_value());
  EXPECT_EQ(shared_rows(texts, {}, any_texts), by_texts);
}

// Rows only where lines repeat and the distinct texts may share them.
TEST(DistanceRows, RowsOnlyWhereLinesRepeat) {
  TAlleleDB db;
  const std::vector<std::string_view> distinct = {"ACGT", "ACGA", "TCGA"};
  EXPECT_TRUE(shared_rows(distinct, pointers(db.add_first_char_alleles(distinct, 1.0)), any_texts).empty());
  const std::vector<std::string_view> repeated = {"ACGT", "ACGA", "ACGT"};
  const std::vector<AlleleRecords> records = db.add_first_char_alleles(repeated, 1.0);
  EXPECT_TRUE(shared_rows(repeated, pointers(records), [](std::span<const std::string_view>) { return false; }).empty());
  std::vector<std::string_view> seen;
  EXPECT_EQ(shared_rows(repeated, pointers(records),
                        [&seen](std::span<const std::string_view> d) {
                          seen.assign(d.begin(), d.end());
                          return true;
                        }),
            (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(seen, (std::vector<std::string_view>{"ACGT", "ACGA"}));
}

}  // namespace
