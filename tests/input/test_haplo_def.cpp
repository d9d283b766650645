/*
 * Checks which characters HaploDef::read_data keeps, skips or refuses for each data type, and how
 * a definition is copied and written. The data type and the locus separator are globals that
 * read_data depends on, so the reading tests set them first and hold a GlobalsGuard to put them
 * back. The missing-data symbol comes from the ProfileSettings passed in. A refused definition
 * gives 0 and one ERROR report, while an empty DNA one gives 0 without a report.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"

namespace {

using zeltest::LogCapture;

// Saves both globals when constructed, so it must be declared before a test changes them. The
// destructor restores them on every way out of the test, so later tests do not inherit a data
// type.
struct GlobalsGuard {
  int type = data_type_code;
  char sep = locus_separator;
  ~GlobalsGuard() {
    data_type_code = type;
    locus_separator = sep;
  }
};

struct ReadCase {
  int type;
  char sep;
  const char* text;
  int result;
  const char* definition;
  const char* report;  // catalogue text of the ERROR, "" for none
};

// The separator decides what a blank means: with 0 the blanks in "A C G" are dropped, with ' '
// they are kept as separators, the leading one included, and only trailing ones are cut. An empty
// text fails for DNA but is accepted for STANDARD, and FREQUENCY accepts the text without storing
// it.
TEST(HaploDef, ReadDataKeepsTheCharactersOfTheDataType) {
  const ReadCase cases[] = {
      {DNA, 0, "ACGT", 1, "ACGT", ""},
      {DNA, 0, "ac-?0123", 1, "ac-?0123", ""},
      {DNA, 0, "A C G", 1, "ACG", ""},  // blanks are skipped
      {DNA, ' ', " A C G T", 1, " A C G T", ""},
      {DNA, ' ', " A C  ", 1, " A C", ""},  // trailing blanks cut
      {DNA, 0, "AC4", 0, "", "invalid DNA data"},
      // The bases and the ambiguity codes in either case; no other letter.
      {DNA, 0, "ACGTRYMKSWHBVDNacgtrymkswhbvdn", 1, "ACGTRYMKSWHBVDNacgtrymkswhbvdn", ""},
      {DNA, 0, "ACGX", 0, "", "invalid DNA data"},
      {DNA, 0, "ACGU", 0, "", "invalid DNA data"},  // RNA
      {DNA, 0, "eACG", 0, "", "invalid DNA data"},
      {DNA, 0, "AC\tG", 0, "", "invalid DNA data"},
      {DNA, 0, "ACG\r", 0, "", "invalid DNA data"},
      {DNA, 0, "ACGT # see notes", 1, "ACGT", ""},
      {DNA, 0, "ACGT # 5 loci", 0, "", "invalid DNA data"},
      {DNA, 0, "ACGT }", 0, "", "invalid DNA data"},
      {DNA, 0, "", 0, "", ""},
      {RFLP, 0, "01-?10", 1, "01-?10", ""},
      {RFLP, 0, "012", 0, "", "invalid RFLP data"},
      {MICROSAT, ' ', " 112 114", 1, " 112 114", ""},
      {MICROSAT, ' ', " 112 11a", 0, "", "invalid MICROSAT data"},
      {MICROSAT, ',', ",112,114", 1, ",112,114", ""},
      {STANDARD, ' ', " a1 b2  ", 1, " a1 b2", ""},
      {STANDARD, ' ', "", 1, "", ""},
      {FREQUENCY, 0, "whatever", 1, "", ""},
  };
  GlobalsGuard guard;
  for (const ReadCase& c : cases) {
    // The expected report is compared whole, numbers included, so each case needs counters that
    // start again at 1.
    LogCapture log;
    data_type_code = c.type;
    locus_separator = c.sep;
    ProfileSettings profile;
    HaploDef def;
    EXPECT_EQ(def.read_data(c.text, profile), c.result) << c.text;
    if (c.result) {
      EXPECT_EQ(def.definition, c.definition) << c.text;
    }
    const std::string text = log.text();
    if (*c.report == '\0')
      EXPECT_EQ(text, "") << c.text;
    else
      EXPECT_EQ(text, std::string("   1 #[ERROR # 1] from function \"HaploDef::read_data()\" : ") + c.report + "\n")
          << c.text;
  }
}

// Long DNA definitions, whose bases are taken many at a time: one other character at a
// place before, inside, at the edges of or after such a block acts as it does alone
// (kept, passed over, starting a comment, ending the definition, or refused).
TEST(HaploDef, ReadDataTreatsOneOtherCharacterInALongDnaDefinitionAsAlone) {
  struct OtherCase {
    char c;
    bool refused;
    bool kept;      // the character itself stays
    bool rest_kept;  // the letters after it stay
  };
  const OtherCase others[] = {
      {'-', false, true, true}, {' ', false, false, true}, {'#', false, false, false},
      {'\n', false, false, false}, {'4', true, false, false}, {'\t', true, false, false},
      {'N', false, true, true},  {'d', false, true, true},  {'X', true, false, false},
      {'u', true, false, false},
  };
  // 130 letters in both cases. The places tried below lie on and beside multiples of 32 and 64,
  // and 128 leaves a single letter after the odd character.
  std::string letters;
  for (int i = 0; i < 130; ++i) letters += "ACGTacgt"[i % 8];
  GlobalsGuard guard;
  data_type_code = DNA;
  locus_separator = 0;
  for (const OtherCase& o : others) {
    for (std::size_t at : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 65u, 96u, 128u}) {
      std::string text = letters;
      text[at] = o.c;
      // For place 31, '-' keeps all 130 characters, a blank leaves 129 letters, and '#' leaves
      // only the first 31.
      std::string expected = letters.substr(0, at) + (o.kept ? std::string(1, o.c) : "");
      if (o.rest_kept) expected += letters.substr(at + 1);
      LogCapture log;
      ProfileSettings profile;
      HaploDef def;
      const int result = def.read_data(text, profile);
      // A '#' or line end at place 0 leaves nothing to keep: the result is 0 as for a refused
      // character, but the log stays empty. The log check tells these two failures apart.
      if (o.refused || expected.empty()) {
        EXPECT_EQ(result, 0) << int(o.c) << " at " << at;
        EXPECT_EQ(log.text().empty(), !o.refused) << int(o.c) << " at " << at;
      } else {
        EXPECT_EQ(result, 1) << int(o.c) << " at " << at;
        EXPECT_EQ(def.definition, expected) << int(o.c) << " at " << at;
        EXPECT_EQ(log.text(), "") << int(o.c) << " at " << at;
      }
    }
  }
}

// Once the profile names 'N' as the symbol, '?' is no longer accepted: the setting replaces the
// symbol and does not add one.
TEST(HaploDef, MissingDataSymbolComesFromTheProfile) {
  GlobalsGuard guard;
  data_type_code = MICROSAT;
  locus_separator = 0;
  ProfileSettings profile;
  profile.MissingData = 'N';
  HaploDef def;
  EXPECT_EQ(def.read_data("12N", profile), 1);
  EXPECT_EQ(def.definition, "12N");
  EXPECT_EQ(def.read_data("12?", profile), 0);
}

TEST(HaploDef, CopyAndWriter) {
  HaploDef def;
  def.id = "h1";
  def.definition = "ACGT";
  def.index = 3;
  def.count = 5;
  HaploDef copy(def);
  EXPECT_EQ(copy.id, "h1");
  EXPECT_EQ(copy.definition, "ACGT");
  EXPECT_EQ(copy.index, 3);
  EXPECT_EQ(copy.count, 5);
  std::ostringstream os;
  os << copy;
  EXPECT_EQ(os.str(), "h1\tACGT");
  // Without a definition the writer repeats the id after the tab and a blank. An index of -1 and a
  // count of 0 are the values of a new object.
  HaploDef bare;
  bare.id = "f1";
  std::ostringstream os2;
  os2 << bare;
  EXPECT_EQ(os2.str(), "f1\t f1");
  EXPECT_EQ(bare.index, -1);
  EXPECT_EQ(bare.count, 0);
}

}  // namespace
