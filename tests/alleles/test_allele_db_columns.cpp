#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"

namespace {

// Position of a record in its database: (locus position, allele position), or (-1, -1).
std::pair<long, long> where(TAlleleDB& db, const TAllele* record) {
  for (long i = 0; i < db.num_loci(); ++i) {
    const int k = db.locus(i)->index_of(record);
    if (k >= 0) return {i, k};
  }
  return {-1, -1};
}

// Entering whole texts at once gives the database, counts (to the last bit) and records
// that one add_allele per text and position gives: with copies of texts (37 copies sum
// 0.1 with rounding), texts of other lengths, a locus holding a multi-letter record
// whose first letter matches, and records already present.
TEST(AlleleDBColumns, SameDatabaseAsOneEntryAtATime) {
  std::vector<std::string> owned = {"ACGT", "ACGA", "TC", "ACGTTA", "A-G?"};
  for (int copy = 0; copy < 36; ++copy) owned.push_back(copy % 2 ? "ACGT" : "TCGA");
  owned.push_back("GGGGGGG");
  const std::vector<std::string_view> texts(owned.begin(), owned.end());

  auto prepared = [] {
    auto db = std::make_unique<TAlleleDB>();
    db->add_allele(0, my_string("null"), 0.0);
    db->add_allele(1, my_string("CAT"), 0.5);
    db->add_allele(1, my_string("C"), 0.0);
    return db;
  };
  auto batch = prepared();
  auto single = prepared();
  const std::vector<AlleleRecords> records = batch->add_first_char_alleles(texts, 0.1);
  std::vector<std::vector<TAllele*>> expected;
  for (std::string_view t : texts) {
    expected.emplace_back();
    for (std::size_t k = 0; k < t.size(); ++k) {
      const int i = single->add_allele(static_cast<int>(k), std::string(t.substr(k)).c_str(), 0.1);
      expected.back().push_back(single->locus(static_cast<long>(k))->allele(i));
    }
  }

  ASSERT_EQ(batch->num_loci(), single->num_loci());
  ASSERT_EQ(batch->num_loci(), 7);
  for (long i = 0; i < batch->num_loci(); ++i) {
    TLocus* b = batch->locus(i);
    TLocus* s = single->locus(i);
    EXPECT_EQ(b->name(), s->name());
    ASSERT_EQ(b->num_alleles(), s->num_alleles()) << "locus " << i;
    for (long k = 0; k < b->num_alleles(); ++k) {
      EXPECT_EQ(b->allele(k)->name, s->allele(k)->name) << "locus " << i << " allele " << k;
      EXPECT_EQ(b->allele(k)->count, s->allele(k)->count) << "locus " << i << " allele " << k;
      EXPECT_EQ(b->allele(k)->locus, s->allele(k)->locus);
    }
  }
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t t = 0; t < records.size(); ++t) {
    ASSERT_EQ(records[t].size(), expected[t].size()) << "text " << t;
    for (std::size_t k = 0; k < records[t].size(); ++k)
      EXPECT_EQ(where(*batch, records[t][k]), where(*single, expected[t][k])) << "text " << t << " site " << k;
  }
  EXPECT_EQ(records[1][1]->name, "CAT");  // the first record starting with C
}

// Identical texts share their coded records; a coded list edited becomes a plain one
// with the same records; coded and plain lists of the same records are equal and hash
// alike.
TEST(AlleleDBColumns, CodedRecordsShareCompareAndEdit) {
  TAlleleDB db;
  const std::vector<std::string_view> texts = {"ACG", "ATG", "ACG"};
  std::vector<AlleleRecords> records = db.add_first_char_alleles(texts, 1.0);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].coded(), records[2].coded());
  EXPECT_NE(records[0].coded(), records[1].coded());
  EXPECT_TRUE(records[0] == records[2]);
  EXPECT_FALSE(records[0] == records[1]);

  AlleleRecords plain(std::vector<TAllele*>(records[1].begin(), records[1].end()));
  EXPECT_EQ(plain.coded(), nullptr);
  EXPECT_TRUE(plain == records[1]);
  EXPECT_EQ(AlleleRecordsHash()(plain), AlleleRecordsHash()(records[1]));

  AlleleRecords edited = records[0];
  edited.push_back(nullptr);
  EXPECT_EQ(edited.coded(), nullptr);
  ASSERT_EQ(edited.size(), 4u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(edited[k], records[0][k]);
  EXPECT_EQ(edited[3], nullptr);
  EXPECT_EQ(records[0].size(), 3u);  // the shared codes stay as they were
  EXPECT_EQ(db.locus(1)->allele(0)->count, 2.0);
}

// Only loci of several records take a code: one record at loci 0, 2 and 3 (also past
// the first text, at 5), several at 1, at 4 (the last of the first text) and at 6 (the
// last locus, past the first text, where the first character met takes code 0).
TEST(AlleleDBColumns, CodesOnlyWhereALocusHoldsSeveralRecords) {
  TAlleleDB db;
  const std::vector<std::string_view> texts = {"AAGTC", "ACGTG", "AAGTC", "AAGT", "ACGTCAT", "ACGTGAG", "A"};
  const std::vector<AlleleRecords> records = db.add_first_char_alleles(texts, 1.0);
  ASSERT_EQ(records.size(), texts.size());
  const AlleleColumns& columns = *records[0].coded()->columns;
  std::vector<std::uint32_t> coded_loci;
  for (const AlleleColumns::CodedLocus& l : columns.coded) coded_loci.push_back(l.locus);
  EXPECT_EQ(coded_loci, (std::vector<std::uint32_t>{1, 4, 6}));

  const std::size_t codes[] = {2, 2, 2, 1, 3, 3, 0};  // coded loci below each text's length
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const CodedAlleles* coded = records[t].coded();
    ASSERT_NE(coded, nullptr);
    EXPECT_EQ(coded->columns.get(), &columns);
    EXPECT_EQ(coded->codes.size(), codes[t]) << "text " << t;
    ASSERT_EQ(records[t].size(), texts[t].size());
    for (std::size_t k = 0; k < texts[t].size(); ++k) {
      ASSERT_NE(records[t][k], nullptr);
      const char name[] = {texts[t][k], '\0'};
      EXPECT_EQ(records[t][k]->name, name) << "text " << t << " site " << k;
      EXPECT_EQ(where(db, records[t][k]).first, static_cast<long>(k));
    }
  }
  EXPECT_EQ(records[4].coded()->codes, (std::vector<std::uint8_t>{1, 0, 0}));
  EXPECT_EQ(records[5].coded()->codes, (std::vector<std::uint8_t>{1, 1, 1}));
  EXPECT_EQ(records[0].coded(), records[2].coded());
}

// Equality and hash agree across coded lists of one decoding, of two decodings into
// the same database, and plain lists: a shorter text holding the same records up to
// its end differs.
TEST(AlleleDBColumns, CodedListsCompareByTheirRecords) {
  TAlleleDB db;
  const std::vector<std::string_view> first = {"ACGT", "ATGT", "ACG"};
  const std::vector<std::string_view> second = {"ATGT", "ACGT", "ACGA"};
  const std::vector<AlleleRecords> a = db.add_first_char_alleles(first, 1.0);
  const std::vector<AlleleRecords> b = db.add_first_char_alleles(second, 1.0);
  ASSERT_NE(a[0].coded()->columns, b[0].coded()->columns);
  auto plain = [](const AlleleRecords& r) { return AlleleRecords(std::vector<TAllele*>(r.begin(), r.end())); };
  struct Case {
    AlleleRecords x, y;
    bool equal;
  };
  const Case cases[] = {
      {a[0], b[1], true},          {a[1], b[0], true},         {a[0], a[1], false},
      {a[0], a[2], false},         {a[2], plain(a[2]), true},  {plain(a[0]), b[1], true},
      {a[0], b[2], false},         {plain(a[0]), plain(b[2]), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(c.x == c.y, c.equal) << "case " << i;
    EXPECT_EQ(c.y == c.x, c.equal) << "case " << i;
    if (c.equal) {
      EXPECT_EQ(AlleleRecordsHash()(c.x), AlleleRecordsHash()(c.y)) << "case " << i;
    }
  }
}

}  // namespace
