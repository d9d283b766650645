#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace {

// One sample of two haplotypes, whose [Profile] gives the keys of the case on lines 4
// to 7 and then, from line 8, the lines of a second header.
std::string pasted_headers(const std::string& more) {
  return "[Profile]\n  Title=\"t\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
         "  MissingData='?'\n" + more + "[Data]\n  [[Samples]]\n    SampleName=\"a\"\n    SampleData={\n"
         "      h1 2 A\n      h2 1 C\n    }\n";
}

// A key given twice, as two headers pasted together give them, is read from its last
// line: standard error names the key, both lines and the one used. A line without '='
// is not read and changes nothing.
TEST(RepeatedProfileKeys, AKeyGivenTwiceIsSaidWithBothLines) {
  const struct {
    std::string more, said;
  } cases[] = {
      {"  DataType=STANDARD\n",
       "zelsumstat: \"p.zep\": WARNING: [Profile] key \"DataType\" is given twice, on line 4 (DataType=DNA) and on line 8 "
       "(DataType=STANDARD): line 8 is used\n"},
      {"  MissingData='-'\n  Title=\"u\" # the second title\n",
       "zelsumstat: \"p.zep\": WARNING: [Profile] key \"MissingData\" is given twice, on line 7 (MissingData='?') and on line 8 "
       "(MissingData='-'): line 8 is used\n"
       "zelsumstat: \"p.zep\": WARNING: [Profile] key \"Title\" is given twice, on line 2 (Title=\"t\") and on line 9 "
       "(Title=\"u\"): line 9 is used\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.more);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", pasted_headers(c.more));
    zeltest::write_text(dir.path() / "zel_run.zes", "XMLOutput=0\nTaskNumber=1\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.said);
  }
}

}  // namespace
