/*
 * Checks the reading of haplotype lists from text, the refusals with their log messages, and the
 * writing of a list as a project block. The reader works from the globals data_type_code and
 * locus_separator, so a test sets both before it reads and a guard puts them back. Reading adds to
 * the list it is given and advances the caller's line counter; the result is 1 for success and 0
 * for failure.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/haplo_db.h"
#include "input/log_capture.h"

namespace {

using zeltest::LogCapture;

// Copies both globals when it is created, so it has to be declared before a test changes them. The
// destructor also runs when an ASSERT returns early.
struct GlobalsGuard {
  int type = data_type_code;
  char sep = locus_separator;
  ~GlobalsGuard() {
    data_type_code = type;
    locus_separator = sep;
  }
};

// Reads a list from a text as the project reader hands it over.
int read_list(Haplo_DB& db, const std::string& text, int external, int& counter) {
  std::istringstream in(text);
  ProfileSettings profile;
  return db.NewReadHaplotypeList(in, profile, external, counter);
}

TEST(HaplotypeListReader, ReadsDefinitionsUpToTheClosingBrace) {
  GlobalsGuard guard;
  data_type_code = DNA;
  locus_separator = 0;
  LogCapture log;
  Haplo_DB db;
  int counter = 10;
  // Words after the identifier are joined, so "AC GT" becomes "ACGT" with separator 0. h1, the
  // blank line, the comment, h2 and the brace are five lines: 10 + 5 = 15, and the [[Samples]]
  // line is not counted.
  EXPECT_EQ(read_list(db, "  h1 ACGT\n\n  # a comment\nh2 AC GT  # two words\n}\n[[Samples]]\n", 0, counter), 1);
  EXPECT_EQ(counter, 15);  // the lines up to the brace, blank and comment lines included
  ASSERT_EQ(db.haplotypes.count(), 2);
  EXPECT_EQ(db.haplotypes[0]->id, "h1");
  EXPECT_EQ(db.haplotypes[0]->definition, "ACGT");
  EXPECT_EQ(db.haplotypes[1]->definition, "ACGT");
  EXPECT_EQ(db.haplotypes[1]->index, -1);
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(db.find("ACGT"), db.haplotypes[0]);
  EXPECT_EQ(db.find("h1"), nullptr);  // definitions are searched, not identifiers
}

TEST(HaplotypeListReader, SeparatorJoinsLociAndRepeatedBlanksLeaveEmptyLoci) {
  GlobalsGuard guard;
  data_type_code = MICROSAT;
  locus_separator = ' ';
  Haplo_DB db;
  int counter = 0;
  EXPECT_EQ(read_list(db, "h1 112 114\nh2 112  116\n}\n", 0, counter), 1);
  ASSERT_EQ(db.haplotypes.count(), 2);
  EXPECT_EQ(db.haplotypes[0]->definition, " 112 114");
  EXPECT_EQ(db.haplotypes[1]->definition, " 112  116");

  // Words are still split at blanks, but each is now stored behind a comma, the first one too.
  locus_separator = ',';
  Haplo_DB db2;
  EXPECT_EQ(read_list(db2, "h1 1 2 3\n}\n", 0, counter), 1);
  EXPECT_EQ(db2.haplotypes[0]->definition, ",1,2,3");
}

struct FailureCase {
  int type;
  char sep;
  const char* text;
  // With 1, the end of the text may close the list in place of a brace: "h1 ACGT" alone then
  // succeeds, while with 0 it fails.
  int external;
  int result;
  long kept;            // definitions left in the list
  const char* log_line;  // the line logged before the report, "" for none
};

TEST(HaplotypeListReader, Failures) {
  // What stays after a failure depends on its kind: a different number of loci or a missing brace
  // keeps the h1 already read, while a repeated identifier empties the list. STANDARD accepts an
  // identifier without a definition, which DNA refuses.
  const FailureCase cases[] = {
      {DNA, 0, "h1 ACGT\nh3 ACG\n}\n", 0, 0, 1,
       "\tNumber of loci for haplotype \"h3\" is different (3) from that previously defined (4) on line 2\n"},
      {DNA, 0, "h1 ACGT\nh1 ACGA\n}\n", 0, 0, 0,
       "\tHaplotype \"h1\" listed on line 2 is already defined previously, aborting reading procedure...\n"},
      {DNA, 0, "h1 ACGT }\n", 0, 0, 0,
       "\tUnable to read haplotype definition on line 1, aborting reading procedure\n"},
      {MICROSAT, ' ', "h1 112 11a\n}\n", 0, 0, 0,
       "\tUnable to read haplotype definition on line 1, aborting reading procedure\n"},
      {DNA, 0, "h1\n}\n", 0, 0, 0, "\tUnable to read haplotype definition on line 1, aborting reading procedure\n"},
      {DNA, 0, "h1 ACGT\n[[Samples]]\n", 0, 0, 1,
       "\tMissing closing brace in Haplotype definition list, aborting reading procedure\n"},
      {DNA, 0, "h1 ACGT\n", 0, 0, 1,
       "\tMissing closing brace in Haplotype definition list, aborting reading procedure\n"},
      {DNA, 0, "h1 ACGT\n", 1, 1, 1, ""},
      {STANDARD, ' ', "h1\n}\n", 0, 1, 1, ""},
      {FREQUENCY, ' ', "h1 x\nh2 whatever\n}\n", 0, 1, 2, ""},
  };
  GlobalsGuard guard;
  for (const FailureCase& c : cases) {
    LogCapture log;
    data_type_code = c.type;
    locus_separator = c.sep;
    Haplo_DB db;
    int counter = 0;
    EXPECT_EQ(read_list(db, c.text, c.external, counter), c.result) << c.text;
    EXPECT_EQ(db.haplotypes.count(), c.kept) << c.text;
    if (*c.log_line == '\0')
      EXPECT_EQ(log.text(), "") << c.text;
    else
      EXPECT_NE(log.text().find(c.log_line), std::string::npos) << log.text();
  }
}

TEST(HaplotypeListReader, ReportsOfTheFailures) {
  GlobalsGuard guard;
  data_type_code = DNA;
  locus_separator = 0;
  LogCapture log;
  Haplo_DB db;
  int counter = 0;
  // Each call builds on what the one before left. The first fails at h3 but keeps h1, the second
  // repeats h1 and so empties the list, and the third can then read h9 and fails only for want of
  // a brace. The error numbers run on from 1 to 3.
  read_list(db, "h1 ACGT\nh3 ACG\n}\n", 0, counter);
  read_list(db, "h1 ACGA\n}\n", 0, counter);
  read_list(db, "h9 ACGA\n", 0, counter);
  const std::string text = log.text();
  EXPECT_NE(text.find("#[ERROR # 1] from function \"Haplo_DB::NewReadHaplotypeList()\" : phenotypes have "
                      "different number of loci\n"),
            std::string::npos);
  EXPECT_NE(text.find("#[ERROR # 2] from function \"Haplo_DB::NewReadHaplotypeList()\" : haplotype already "
                      "defined\n"),
            std::string::npos);
  EXPECT_NE(text.find("#[ERROR # 3] from function \"Haplo_DB::NewReadHaplotypeList()\" : missing closing brace "
                      "in Sampledata definition\n"),
            std::string::npos);
}

TEST(HaplotypeListReader, SecondListAppendsAndFailedStreamIsRefused) {
  GlobalsGuard guard;
  data_type_code = DNA;
  locus_separator = 0;
  Haplo_DB db;
  int counter = 0;
  EXPECT_EQ(read_list(db, "h1 AC\n}\n", 0, counter), 1);
  EXPECT_EQ(read_list(db, "h2 AG\n}\n", 0, counter), 1);
  EXPECT_EQ(db.haplotypes.count(), 2);
  EXPECT_EQ(read_list(db, "h3 TT\nh1 GG\n}\n", 0, counter), 0);  // a repeat across blocks
  // The repeat discards not only h3 but also h1 and h2, which earlier calls had read with success.
  EXPECT_EQ(db.haplotypes.count(), 0);

  LogCapture log;
  std::istringstream failed("");
  // The call below passes 1 for external, so no brace is required and the refusal comes from the
  // state of the stream.
  failed.setstate(std::ios::failbit);
  ProfileSettings profile;
  EXPECT_EQ(db.NewReadHaplotypeList(failed, profile, 1, counter), 0);
  EXPECT_EQ(log.text(),
            "\tUnable to read haplotype list, aborting reading procedure\n"
            "   1 #[ERROR # 1] from function \"Haplo_DB::NewReadHaplotypeList()\" : error while reading haplotype "
            "list\n");
}

TEST(HaplotypeListWriter, WritesTheBlock) {
  GlobalsGuard guard;
  data_type_code = DNA;
  locus_separator = 0;
  Haplo_DB db;
  std::ostringstream empty;
  // An empty list writes nothing, not even the heading of the block.
  empty << db;
  EXPECT_EQ(empty.str(), "");
  int counter = 0;
  read_list(db, "h1 ACGT\nh2 ACGA\n}\n", 0, counter);
  db.HaplListName = "list";
  std::ostringstream os;
  os << db;
  EXPECT_EQ(os.str(),
            "\n\t[[HaplotypeDefinition]]\n\n\t\tHaplListName=\"list\"\n\t\tHaplList={\nh1\tACGT\nh2\tACGA\n\t\t}\n\n");
  db.HaplListName = "UNKNOWN";
  std::ostringstream os2;
  os2 << db;
  EXPECT_NE(os2.str().find("\t\tHaplListName=\"generated by zelmoran\"\n"), std::string::npos);
  db.clear();
  EXPECT_EQ(db.haplotypes.count(), 0);
  EXPECT_EQ(db.HaplListName, "no_name");
}

}  // namespace
