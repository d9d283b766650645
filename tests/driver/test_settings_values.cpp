#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void copy_example(const fs::path& dir) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples" / "example.zep", dir / "p.zep");
  std::ofstream(dir / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
}

// A settings value that is not a number stops the call before the project is read: the
// log names the key, its line and the text (standard error: the failed-run table).
TEST(SettingsValues, ANonNumberIsRefusedAndNothingRuns) {
  zeltest::TempDir dir;
  copy_example(dir.path());
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\nTaskNumber=1+512+1024\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 1);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("ERROR: the value of \"TaskNumber\" on line 2: \"1+512+1024\" of the settings file "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Reading input file"), std::string::npos) << log;  // the project was not read
}

// An unknown data type is still read as STANDARD, now with a word on standard error.
TEST(SettingsValues, UnknownDataTypeIsSaidOnStandardError) {
  zeltest::TempDir dir;
  copy_example(dir.path());
  std::string project = zeltest::read_file(dir.path() / "p.zep");
  const std::size_t at = project.find("DataType=");
  ASSERT_NE(at, std::string::npos);
  project.replace(at, project.find('\n', at) - at, "DataType=MSAT");
  std::ofstream(dir.path() / "p.zep", std::ios::trunc) << project;
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\nTaskNumber=1\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zelsumstat: \"p.zep\": WARNING: invalid values were replaced: DataType=MSAT (read as STANDARD) "
            "(see the log)\n");
}

// Every project value the reader refuses is said on standard error with what is read
// instead: a missing-data symbol of two characters would otherwise count -9 as an allele.
TEST(SettingsValues, RefusedProfileValuesAreSaidWithWhatIsReadInstead) {
  struct Case {
    const char* line;     // of the example, or "" for a line added to the profile
    const char* written;  // what the user wrote instead
    const char* said;
  };
  const Case cases[] = {
      {"MissingData='?'", "MissingData='-9'", "MissingData='-9' (read as '?')"},
      {"MissingData='?'", "MissingData '-9'", "MissingData '-9' (no '=': not read)"},
      {"GenotypicData=0", "GenotypicData=2", "GenotypicData=2 (read as 0)"},
      {"LocusSeparator=NONE", "LocusSeparator='ab'", "LocusSeparator='ab' (read as WHITESPACE)"},
      {"Title=\"Example: two small DNA samples\"", "Title=two samples", "Title=two samples (read as \"\")"},
      {"", "GameticPhase=5", "GameticPhase=5 (read as 1)"},
      {"", "Frequency=rel", "Frequency=rel (read as ABS)"},
      {"", "RecessiveData=yes", "RecessiveData=yes (read as 0)"},
      {"", "RecessiveAllele=\"a b\"", "RecessiveAllele=\"a b\" (read as \"null\", and RecessiveData as 0)"},
      {"", "EpsilonValue=small", "EpsilonValue=small (read as 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    zeltest::TempDir dir;
    copy_example(dir.path());
    std::string project = zeltest::read_file(dir.path() / "p.zep");
    const std::string line = *c.line ? c.line : "[Profile]";
    const std::size_t at = project.find(line);
    ASSERT_NE(at, std::string::npos);
    if (*c.line)
      project.replace(at, line.size(), c.written);
    else
      project.insert(at + line.size(), std::string("\n  ") + c.written);
    std::ofstream(dir.path() / "p.zep", std::ios::trunc) << project;
    std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\nTaskNumber=1\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string("zelsumstat: \"p.zep\": WARNING: invalid values were replaced: ") + c.said + " (see the log)\n");
  }
}

// A settings file is read up to its 2000th line; a longer one runs with what those
// lines say, and the log and standard error say that the rest was not read. A file of
// exactly 2000 lines is read whole, without a word.
TEST(SettingsValues, LinesPastTheLimitAreSaidToBeUnread) {
  const std::string unread = "the settings file \"";
  const std::string rest = "zel_run.zes\" has more than 2000 lines; the lines after line 2000 were not read";
  for (const int lines : {2001, 2000}) {
    SCOPED_TRACE(lines);
    const bool too_long = lines > 2000;
    zeltest::TempDir dir;
    copy_example(dir.path());
    std::string settings = "XMLOutput=0\nTaskNumber=1\n";
    for (int i = 3; i < lines; ++i) settings += "#\n";
    std::ofstream(dir.path() / "zel_run.zes") << settings << "NumPermMantel=10\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 0);
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_EQ(log.find("WARNING: " + unread) != std::string::npos, too_long) << log;
    EXPECT_EQ(log.find(rest + "\n") != std::string::npos, too_long) << log;
    if (too_long) {
      EXPECT_EQ(r.err.rfind("zelsumstat: \"p.zep\": WARNING: " + unread, 0), 0u) << r.err;
      EXPECT_NE(r.err.find(rest + "\n"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

}  // namespace
