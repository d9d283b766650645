/*
 * Checks how haplotype definitions become allele records and how a list of them is matched to a
 * distance matrix, searched and grouped into rows. Decoding fills a TAlleleDB as a side effect, so
 * definitions decoded against one database share records, and the tests compare those records by
 * pointer. The association tests share a fixture with a log in a temporary file. The look-up and
 * row tests change the list or its texts between calls, to see which answers follow the change and
 * which are kept.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

HaploDef definition(const char* id, const char* text) {
  HaploDef d;
  d.id = id;
  d.definition = text;
  return d;
}

TEST(HaploDefDecode, OneCharacterPerLocusWithoutSeparator) {
  TAlleleDB db;
  HaploDef ac = definition("h1", "AC");
  // Separator 0 takes each character as one locus, so "AC" creates two loci in the empty database;
  // 0.1 is what each occurrence adds to an allele's count.
  ac.decode_alleles(db, 0, 0.1);
  ASSERT_EQ(db.num_loci(), 2);
  EXPECT_EQ(db.locus(0)->name(), "Locus 0");
  EXPECT_EQ(db.locus(1)->name(), "Locus 1");
  ASSERT_EQ(ac.alleles.size(), 2u);
  EXPECT_EQ(ac.alleles[0], db.find_allele(0, my_string("A")));
  EXPECT_EQ(ac.alleles[1], db.find_allele(1, my_string("C")));

  HaploDef ag = definition("h2", "AG");
  ag.decode_alleles(db, 0, 0.1);
  EXPECT_EQ(ag.alleles[0], ac.alleles[0]);
  EXPECT_EQ(db.locus(1)->num_alleles(), 2);
  EXPECT_EQ(ag.alleles[1]->name, "G");
  // A has occurred in "AC" and "AG" by now: 0.1 + 0.1 = 0.2.
  EXPECT_DOUBLE_EQ(ac.alleles[0]->count, 0.2);

  // Decoding again replaces the list.
  ag.definition = "G";
  ag.decode_alleles(db, 0, 0.1);
  ASSERT_EQ(ag.alleles.size(), 1u);
  EXPECT_EQ(ag.alleles[0]->name, "G");
  // Alleles belong to a locus: this G is a record of locus 0, apart from the G that "AG" left at
  // locus 1.
  EXPECT_EQ(ag.alleles[0]->locus, 0);
}

TEST(HaploDefDecode, EmptyTokensDoNotAdvanceTheLocus) {
  TAlleleDB db;
  // Split at blanks, this gives empty tokens at both ends and between 112 and 114. They are
  // skipped, so the three names land on loci 0, 1 and 2 without gaps.
  HaploDef h = definition("h1", " 112  114 116 ");
  h.decode_alleles(db, ' ', 0.1);
  ASSERT_EQ(h.alleles.size(), 3u);
  ASSERT_EQ(db.num_loci(), 3);
  EXPECT_EQ(h.alleles[0]->name, "112");
  EXPECT_EQ(h.alleles[1]->name, "114");
  EXPECT_EQ(h.alleles[1], db.locus(1)->allele(0));
  EXPECT_EQ(h.alleles[2]->name, "116");
  EXPECT_DOUBLE_EQ(h.alleles[2]->count, 0.1);

  HaploDef tabbed = definition("h2", "\t112\t\t118");
  tabbed.decode_alleles(db, '\t', 0.1);
  ASSERT_EQ(tabbed.alleles.size(), 2u);
  EXPECT_EQ(tabbed.alleles[0], h.alleles[0]);
  EXPECT_EQ(tabbed.alleles[1]->name, "118");
  EXPECT_EQ(db.locus(1)->num_alleles(), 2);
}

TEST(HaploDefDecode, SameAllelesComparesRecords) {
  TAlleleDB db;
  HaploDef a = definition("a", "AC");
  HaploDef b = definition("b", "AC");
  HaploDef c = definition("c", "AG");
  a.decode_alleles(db, 0, 0.1);
  b.decode_alleles(db, 0, 0.1);
  c.decode_alleles(db, 0, 0.1);
  EXPECT_EQ(a.same_alleles(b), 1);
  EXPECT_EQ(a.same_alleles(c), 0);

  TAlleleDB other;
  HaploDef elsewhere = definition("e", "AC");
  elsewhere.decode_alleles(other, 0, 0.1);
  EXPECT_EQ(a.same_alleles(elsewhere), 0);  // same names, other records

  // Without decoding, the allele list is empty. On the left it has nothing that could differ, so
  // even c with its other text matches; on the right it lacks the two records of a. The result
  // therefore depends on which side is asked.
  HaploDef undecoded = definition("u", "AC");
  EXPECT_EQ(undecoded.same_alleles(c), 1);
  EXPECT_EQ(a.same_alleles(undecoded), 0);
}

// Each test starts with h1, h2 and h3 at positions 0 to 2, all reading "AC", so that association
// by label can tell them apart only by identifier. An index of -1 means that a definition has no
// matrix position.
class AssociateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // message_log outlives a test, so its counters start afresh here; the expected texts rely on
    // the first message being number 1.
    message_log.reset_counters();
    log_name = (dir.path() / "log.txt").string();
    message_log.open(log_name.c_str(), false);
    for (const char* id : {"h1", "h2", "h3"}) {
      auto d = std::make_unique<HaploDef>();
      d->id = id;
      d->definition = "AC";
      list.haplotypes.add(std::move(d));
    }
  }
  void TearDown() override {
    // Turns message_log away from log.txt with a path whose folder was not created, because dir is
    // destroyed after TearDown.
    message_log.open((dir.path() / "missing" / "log.txt").string().c_str(), false);
    message_log.reset_counters();
  }
  void set_labels(std::initializer_list<const char*> labels) {
    matrix.resize(static_cast<int>(labels.size()));
    matrix.labels.clear();
    for (const char* l : labels) matrix.labels.emplace_back(l);
  }
  int index(long i) { return list.haplotypes[i]->index; }
  TempDir dir;
  std::string log_name;
  Haplo_DB list;
  DistMat matrix;
};

TEST_F(AssociateTest, ListOrderWhenTheSizesAgreeOrTheMatrixIsUniform) {
  matrix.resize(3);
  EXPECT_EQ(list.associate_with2(matrix), 1);
  EXPECT_EQ(index(2), 2);

  list.haplotypes[2]->index = -1;
  matrix.resize(5);
  EXPECT_EQ(list.associate_with2(matrix), 0);
  EXPECT_EQ(index(2), -1);
  EXPECT_EQ(read_file(log_name),
            "   1 #[ERROR # 1] from function \"Haplo_DB::associate_with2()\" : invalid distance matrix size\n");

  // Still 5 rows against three definitions: a uniform matrix is accepted despite the mismatch, and
  // positions follow list order.
  matrix.uniform = 1;
  EXPECT_EQ(list.associate_with2(matrix), 1);
  EXPECT_EQ(index(2), 2);
}

TEST_F(AssociateTest, LabelsGivePositionsAndTheLastEqualLabelWins) {
  // h1 stands at 1 and 3 and gets 3, without a warning about the repeat.
  set_labels({"h3", "h1", "h2", "h1"});
  EXPECT_EQ(list.associate_with1(matrix), 1);
  EXPECT_EQ(index(0), 3);
  EXPECT_EQ(index(1), 2);
  EXPECT_EQ(index(2), 0);
  EXPECT_EQ(read_file(log_name), "");
}

TEST_F(AssociateTest, UnknownLabelsAreWarnedAndSummed) {
  // x9 matches no definition but keeps its place, so h3 gets position 3, not 2. The call still
  // succeeds.
  set_labels({"h1", "x9", "h2", "h3"});
  EXPECT_EQ(list.associate_with1(matrix), 1);
  EXPECT_EQ(index(2), 3);
  EXPECT_EQ(read_file(log_name),
            "   1 #[WARNING # 1] from function \"Haplo_DB::associate_with1()\" : "
            "haplotype defined in distance matrix is not found in samples\n"
            "\tHaplotype \"x9\" defined in the labels of the user-defined\n"
            "\tdistance matrix was not found in any population sample\n"
            "      During the association of the Distance matrix LABELS and \n"
            "      the haplotype list, 1 LABELS where found\n"
            "      that did not correspond to any haplotype defined in the samples.\n"
            "      To be sure that there is no error in the data input file\n"
            "      check if all LABELS or Haplotype names are valid.\n");
}

TEST_F(AssociateTest, ADefinitionWithoutLabelFails) {
  // h3 has no label, so the call fails, yet h1 keeps the position it was given: after a failure
  // the indexes can be partly filled.
  set_labels({"h1", "h2"});
  EXPECT_EQ(list.associate_with1(matrix), 0);
  EXPECT_EQ(index(0), 0);
  EXPECT_EQ(index(2), -1);
  EXPECT_EQ(read_file(log_name),
            "   1 #[ERROR # 1] from function \"Haplo_DB::associate_with1()\" : "
            "unable to associate Haplotype with a valid matrix LABEL\n");
}

TEST_F(AssociateTest, NoLabelsIsAWarningAndAFailure) {
  // A leftover position, to show that the call sets it to -1 even when it gives up for want of
  // labels.
  list.haplotypes[0]->index = 7;
  matrix.resize(3);
  matrix.labels.clear();
  EXPECT_EQ(list.associate_with1(matrix), 0);
  EXPECT_EQ(index(0), -1);
  EXPECT_EQ(read_file(log_name),
            "   1 #[WARNING # 1] from function \"Haplo_DB::associate_with1()\" : "
            "warning, no labels defined for distance matrix\n");
}

TEST_F(AssociateTest, FindComparesDefinitionsNotIdentifiers) {
  list.haplotypes[1]->definition = "AG";
  list.haplotypes[2]->definition = "AG";
  EXPECT_EQ(list.find(my_string("AC")), list.haplotypes[0]);
  EXPECT_EQ(list.find(my_string("AG")), list.haplotypes[1]);  // the first of two
  EXPECT_EQ(list.find(my_string("h1")), nullptr);
  EXPECT_EQ(list.find(my_string("ac")), nullptr);
}

TEST_F(AssociateTest, FindFollowsChangesOfTheList) {
  // A look-up before the first change, so that whatever find remembers is already in place when
  // "AT" is added.
  EXPECT_EQ(list.find(my_string("AT")), nullptr);
  auto added = std::make_unique<HaploDef>();
  added->definition = "AT";
  HaploDef* at = added.get();
  list.haplotypes.add(std::move(added));
  EXPECT_EQ(list.find(my_string("AT")), at);

  list.haplotypes.remove(0);  // "AC" is now first at position 0 again
  EXPECT_EQ(list.find(my_string("AC")), list.haplotypes[0]);
  list.haplotypes[0]->definition = "GG";  // the indexed position itself changed
  EXPECT_EQ(list.find(my_string("AC")), list.haplotypes[1]);
  list.haplotypes[1]->definition = "TT";
  list.reindex();
  EXPECT_EQ(list.find(my_string("TT")), list.haplotypes[1]);
  EXPECT_EQ(list.find(my_string("GG")), list.haplotypes[0]);

  list.clear();
  EXPECT_EQ(list.find(my_string("AT")), nullptr);
  auto fresh = std::make_unique<HaploDef>();
  fresh->definition = "CC";
  list.haplotypes.add(std::move(fresh));
  EXPECT_EQ(list.find(my_string("CC")), list.haplotypes[0]);
}

TEST_F(AssociateTest, FindIdComparesIdentifiersFirstOneWinsAndFollowsTheList) {
  list.haplotypes[2]->id = "h1";
  EXPECT_EQ(list.find_id("h1"), list.haplotypes[0]);  // the first of two
  EXPECT_EQ(list.find_id("h2"), list.haplotypes[1]);
  EXPECT_EQ(list.find_id("AC"), nullptr);
  EXPECT_EQ(list.find_id("H2"), nullptr);

  auto added = std::make_unique<HaploDef>();
  added->id = "h4";
  HaploDef* h4 = added.get();
  list.haplotypes.add(std::move(added));
  EXPECT_EQ(list.find_id("h4"), h4);  // appended after the last look-up

  list.haplotypes.remove(0);
  EXPECT_EQ(list.find_id("h1"), list.haplotypes[1]);  // the former third
  list.haplotypes[0]->id = "h9";                      // an indexed identifier edited in place
  EXPECT_EQ(list.find_id("h2"), nullptr);
  EXPECT_EQ(list.find_id("h9"), list.haplotypes[0]);

  list.clear();
  EXPECT_EQ(list.find_id("h4"), nullptr);
}

// A definition added to a list emptied since the last look-up may lie where a deleted
// one lay: it is found all the same, by its text and by its identifier.
TEST(HaploDbFind, FindsTheDefinitionsOfAListEmptiedAndFilledAgain) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "clear" : "remove_definitions");
    Haplo_DB list;
    list.haplotypes.add(std::make_unique<HaploDef>(definition("h1", "AAAA")));
    // Both look-ups run before the list is emptied, so that each has something outdated to discard
    // when h2 arrives at position 0 again.
    ASSERT_NE(list.find(my_string("AAAA")), nullptr);
    ASSERT_NE(list.find_id("h1"), nullptr);
    if (clear)
      list.clear();
    else
      list.remove_definitions();
    auto added = std::make_unique<HaploDef>(definition("h2", "CCCC"));
    HaploDef* h2 = added.get();
    list.haplotypes.add(std::move(added));
    EXPECT_EQ(list.find(my_string("CCCC")), h2);
    EXPECT_EQ(list.find_id("h2"), h2);
  }
}

// The rows of a list's texts, as the decoding of the whole list found them: the texts
// are not read again. A text changed after the decoding (which no run does) shows where
// they come from: the decoding still takes the two definitions for one. Once a
// definition holds other records, decoded with a separator, or a definition is
// missing, the texts decide; a definition without text leaves no rows.
TEST(HaploDbRows, DecodedRowsAreThoseTheDecodingFound) {
  Haplo_DB list;
  const char* const texts[] = {"ACGT", "ACGA", "ACGT", "TCGT", "ACGA"};
  for (const char* text : texts) list.haplotypes.add(std::make_unique<HaploDef>(definition("h", text)));
  // Rows are numbered by first appearance: ACGT is 0, ACGA 1, the repeated ACGT 0 again, TCGT 2
  // and the second ACGA 1.
  const std::vector<int> rows = {0, 1, 0, 2, 1};
  EXPECT_EQ(list.decoded_definition_rows(), rows);
  TAlleleDB db;
  list.decode_alleles(db, 0, 0.1);
  EXPECT_EQ(list.decoded_definition_rows(), rows);
  list.haplotypes[2]->definition = "GGGG";
  EXPECT_EQ(list.decoded_definition_rows(), rows);
  EXPECT_EQ(list.definition_rows(), (std::vector<int>{0, 1, 2, 3, 1}));
  list.haplotypes[2]->decode_alleles(db, 0, 0.1);
  EXPECT_EQ(list.decoded_definition_rows(), (std::vector<int>{0, 1, 2, 3, 1}));

  list.haplotypes[2]->definition = "ACGT";
  list.decode_alleles(db, 0, 0.1);
  // An empty text gives no rows even though the list has just been decoded. Once the text is back,
  // the rows of that decoding hold again, in spite of the GGGG set after it.
  list.haplotypes[3]->definition = "";
  EXPECT_TRUE(list.decoded_definition_rows().empty());
  list.haplotypes[3]->definition = "TCGT";
  list.haplotypes[2]->definition = "GGGG";
  EXPECT_EQ(list.decoded_definition_rows(), rows);
  TAlleleDB other;
  list.decode_alleles(other, ',', 0.1);
  EXPECT_EQ(list.decoded_definition_rows(), (std::vector<int>{0, 1, 2, 3, 1}));
  list.haplotypes.add(std::make_unique<HaploDef>(definition("h", "ACGA")));
  list.decode_alleles(db, 0, 0.1);
  // The decoding covered six definitions with GGGG in third place. Once the sixth is removed it no
  // longer fits the list, so the texts decide and the restored ACGT shares row 0; rows kept from
  // the decoding would give 0, 1, 2, 3, 1.
  list.haplotypes[2]->definition = "ACGT";
  list.haplotypes.remove(5);
  EXPECT_EQ(list.decoded_definition_rows(), rows);
}

}  // namespace
