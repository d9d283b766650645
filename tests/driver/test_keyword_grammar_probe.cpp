#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

const std::string kOlderGrammar =
    "it is written in the older keyword grammar, which runs do not read: rewrite it in the line grammar";

// A project that runs cannot read is named as one of the older grammar only when the
// older reader takes it; what that reader logs stays out of the run's log.
TEST(KeywordGrammarProbe, AnUnreadableProjectInTheOlderGrammarIsNamedAsSuch) {
  struct Case {
    std::string name, text;
    bool older;
  };
  std::ifstream older_file(fs::path(ZEL_TEST_DATA_DIR) / "input" / "keyword_grammar.zep", std::ios::binary);
  const std::string older_text((std::istreambuf_iterator<char>(older_file)), std::istreambuf_iterator<char>());
  const Case cases[] = {
      {"older.zep", older_text, true},
      {"several_keys_a_line.zep",
       "[Profile] Title=\"old\" NbSamples=2 GenotypicData=0 DataType=STANDARD\n"
       "  LocusSeparator=WHITESPACE MissingData='?'\n[Data]\n  [[Samples]]\n"
       "    SampleName=\"a\" SampleSize=3 SampleData={ h1 2 A\n      h2 1 B }\n"
       "    SampleName=\"b\" SampleSize=2 SampleData={ h1 1 A\n      h3 1 C }\n",
       true},
      {"broken.zep", "[Profile]\n  NbSamples=x\n", false},
      // A line-grammar project that lacks a keyword: the older reader takes it too.
      {"no_data_type.zep",
       "[Profile]\n  Title=\"t\"\n  NbSamples=1\n  GenotypicData=0\n[Data]\n  [[Samples]]\n"
       "    SampleName=\"a\"\n    SampleSize=2\n    SampleData={\n      h1 2 A\n    }\n",
       false},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    std::ofstream(dir.path() / c.name, std::ios::binary) << c.text;
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
    const zeltest::RunResult run = zeltest::run_zelsumstat(dir.path(), {c.name, "out.txt", "0", "1"});
    EXPECT_EQ(run.status, 1) << c.name;
    const std::string stem = c.name.substr(0, c.name.size() - 4);
    const std::string log = zeltest::read_file(dir.path() / (stem + ".res") / "Zelmoran_log.txt");
    EXPECT_EQ(run.err.find(kOlderGrammar) != std::string::npos, c.older) << c.name << run.err;
    EXPECT_EQ(log.find("\t" + kOlderGrammar) != std::string::npos, c.older) << c.name << log;
    EXPECT_EQ(log.find("Reading general settings in input file"), std::string::npos) << c.name << log;
  }
}

}  // namespace
