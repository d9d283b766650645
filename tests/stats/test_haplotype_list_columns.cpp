#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"
#include "input/haplo_def.h"
#include "stats/haplotype_list_columns.h"

namespace {

// The records of each locus with their summed counts, in order of first appearance:
// at loci where all entries agree (the shortcut) and where they do not, with two
// entries of one definition, an entry without definition, a null record and a
// definition shorter than the others.
TEST(HaplotypeListColumns, DistinctRecordsWithSummedCountsPerLocus) {
  TAlleleDB db;
  auto record = [&](int k, const char* name) {
    const int i = db.add_allele(k, my_string(name), 0.0);
    return db.locus(k)->allele(i);
  };
  TAllele* a0 = record(0, "A");
  TAllele* a1 = record(1, "C");
  TAllele* g1 = record(1, "G");
  TAllele* a2 = record(2, "T");
  TAllele* a3 = record(3, "A");
  TAllele* c3 = record(3, "C");

  std::vector<std::unique_ptr<HaploDef>> defs;
  auto def = [&](std::vector<TAllele*> alleles) {
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->alleles = std::move(alleles);
    return defs.back().get();
  };
  HaploDef* first = def({a0, a1, a2, a3});
  HaploDef* second = def({a0, g1, a2, c3});
  HaploDef* with_null = def({a0, a1, a2, nullptr});
  HaploDef* shorter = def({a0, g1, a2});
  HaploFreqList list;
  for (const HaploFreq& e : {HaploFreq{first, 3}, HaploFreq{second, 2}, HaploFreq{nullptr, 50}, HaploFreq{first, 1},
                             HaploFreq{with_null, 4}, HaploFreq{shorter, 5}})
    list.add(std::make_unique<HaploFreq>(e));

  HaplotypeListColumns columns(list);
  EXPECT_EQ(columns.loci_compared(), 3u);  // below the shortest definition
  using Column = std::vector<std::pair<TAllele*, std::int64_t>>;
  auto column = [&](std::size_t k) {
    Column v;
    for (const RecordCount& r : columns.at(k)) v.emplace_back(r.record, r.count);
    return v;
  };
  EXPECT_EQ(column(0), (Column{{a0, 15}}));
  EXPECT_EQ(column(1), (Column{{a1, 8}, {g1, 7}}));
  EXPECT_EQ(column(2), (Column{{a2, 15}}));
  EXPECT_EQ(column(3), (Column{{a3, 4}, {c3, 2}}));
  EXPECT_EQ(column(4), Column{});
}

using NamedColumn = std::vector<std::pair<std::string, std::int64_t>>;

// Texts decoded together, the first counts.size() of them entered in a haplotype list
// with those counts, read locus by locus.
class DecodedList {
 public:
  DecodedList(std::span<const std::string_view> texts, std::span<const int> counts) {
    const std::vector<AlleleRecords> records = db_.add_first_char_alleles(texts, 1.0);
    for (std::size_t i = 0; i < counts.size(); ++i) {
      defs_.push_back(std::make_unique<HaploDef>());
      defs_.back()->alleles = records[i];
      list_.add(std::make_unique<HaploFreq>(HaploFreq{defs_.back().get(), counts[i]}));
    }
    columns_ = std::make_unique<HaplotypeListColumns>(list_);
  }

  std::size_t loci_compared() const { return columns_->loci_compared(); }

  // The records of locus k by name, with their counts.
  NamedColumn column(std::size_t k) {
    NamedColumn v;
    for (const RecordCount& r : columns_->at(k)) v.emplace_back(std::string(r.name()), r.count);
    return v;
  }

 private:
  TAlleleDB db_;
  std::vector<std::unique_ptr<HaploDef>> defs_;
  HaploFreqList list_;
  std::unique_ptr<HaplotypeListColumns> columns_;
};

// Definitions decoded together, read by their codes: two entries of one text, a text
// shorter than the others.
TEST(HaplotypeListColumns, DecodedDefinitionsByTheirCodes) {
  const std::string_view texts[] = {"ACGT", "AGGA", "ACGT", "TGG"};
  const int counts[] = {3, 2, 1, 5};
  DecodedList decoded(texts, counts);
  EXPECT_EQ(decoded.loci_compared(), 0u);  // read by their codes
  EXPECT_EQ(decoded.column(0), (NamedColumn{{"A", 6}, {"T", 5}}));
  EXPECT_EQ(decoded.column(1), (NamedColumn{{"C", 4}, {"G", 7}}));
  EXPECT_EQ(decoded.column(2), (NamedColumn{{"G", 11}}));
  EXPECT_EQ(decoded.column(3), (NamedColumn{{"T", 4}, {"A", 2}}));
  EXPECT_EQ(decoded.column(1), (NamedColumn{{"C", 4}, {"G", 7}}));  // the same again
  EXPECT_EQ(decoded.column(4), NamedColumn{});
}

// Loci of one record past the shortest definition count only the entries reaching
// them: at 4 all but the shortest two, at 5 (past the first text) one, at 6 none (a
// text decoded with the others but not in the list).
TEST(HaplotypeListColumns, DecodedLociOfOneRecordPastTheShortestDefinition) {
  const std::string_view texts[] = {"ACGTC", "AGGACC", "ACGT", "TGG", "ACGTC", "ACGTCCA"};
  const int counts[] = {3, 2, 1, 5, 4};
  DecodedList decoded(texts, counts);
  EXPECT_EQ(decoded.column(2), (NamedColumn{{"G", 15}}));
  EXPECT_EQ(decoded.column(3), (NamedColumn{{"T", 8}, {"A", 2}}));
  EXPECT_EQ(decoded.column(4), (NamedColumn{{"C", 9}}));
  EXPECT_EQ(decoded.column(5), (NamedColumn{{"C", 2}}));
  EXPECT_EQ(decoded.column(0), (NamedColumn{{"A", 10}, {"T", 5}}));
  EXPECT_EQ(decoded.column(6), NamedColumn{});
  EXPECT_EQ(decoded.column(7), NamedColumn{});
}

TEST(HaplotypeListColumns, AnEmptyListHasNoRecords) {
  HaploFreqList list;
  list.add(std::make_unique<HaploFreq>(HaploFreq{nullptr, 3}));
  HaplotypeListColumns columns(list);
  EXPECT_TRUE(columns.at(0).empty());
}

}  // namespace
