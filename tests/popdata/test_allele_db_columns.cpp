#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "popdata/allele_db.h"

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

}  // namespace
