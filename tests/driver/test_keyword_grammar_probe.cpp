#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "driver/keyword_grammar_probe.h"
#include "driver/project.h"
#include "input/log_capture.h"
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

// An older-grammar project whose sample data are in an external file beside it: the
// probe finds the file from a working directory elsewhere.
TEST(KeywordGrammarProbe, FindsExternalFilesBesideTheProject) {
  zeltest::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  std::ofstream(dir.path() / "sub" / "older.zep", std::ios::binary)
      << "[Profile] Title=\"old\" NbSamples=1 GenotypicData=0 DataType=DNA\n  LocusSeparator=NONE\n"
         "[Data]\n  [[Samples]]\n    SampleName=\"a\" SampleSize=3 SampleData=EXTERN \"a.txt\"\n";
  std::ofstream(dir.path() / "sub" / "a.txt", std::ios::binary) << "h1 2 ACGT\nh2 1 ACGA\n";
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
  const zeltest::RunResult run = zeltest::run_zelsumstat(dir.path(), {"sub/older.zep", "out.txt", "0", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(kOlderGrammar), std::string::npos) << run.err;
  fs::remove(dir.path() / "sub" / "a.txt");
  const zeltest::RunResult without = zeltest::run_zelsumstat(dir.path(), {"sub/older.zep", "out.txt", "0", "1"});
  EXPECT_EQ(without.err.find(kOlderGrammar), std::string::npos) << without.err;
}

// The probe leaves the process as it found it: the data type and locus separator of
// the run, its allele table, and its log, which goes on with the next report's number
// as though the probe had not reported anything.
TEST(KeywordGrammarProbe, LeavesTheProcessAsItFoundIt) {
  zeltest::LogCapture log;
  // The older reader takes both: the first with a report on the data type it does not
  // know, the second as microsatellites with a separator of their own.
  const fs::path older = log.dir().path() / "older.zep";
  std::ofstream(older, std::ios::binary)
      << "[Profile] Title=\"old\" NbSamples=1 GenotypicData=0 DataType=MSAT\n  LocusSeparator=WHITESPACE\n"
         "[Data]\n  [[Samples]]\n    SampleName=\"a\" SampleSize=3 SampleData={ h1 2 A\n      h2 1 B }\n";
  const fs::path microsat = log.dir().path() / "microsat.zep";
  std::ofstream(microsat, std::ios::binary)
      << "[Profile] Title=\"old\" NbSamples=1 GenotypicData=0 DataType=MICROSAT\n  LocusSeparator=';'\n"
         "[Data]\n  [[Samples]]\n    SampleName=\"a\" SampleSize=3 SampleData={ h1 2 12;14\n      h2 1 12;16 }\n";
  const int type = data_type_code;
  const char separator = locus_separator;
  data_type_code = FREQUENCY;
  locus_separator = '|';
  message_log.report(WARNING, "before", MessageCode::invalid_value_nbsamples);

  EXPECT_TRUE(reads_in_keyword_grammar(older.string(), ""));
  EXPECT_TRUE(reads_in_keyword_grammar(microsat.string(), ""));

  message_log.report(WARNING, "after", MessageCode::invalid_value_nbsamples);
  EXPECT_EQ(data_type_code, FREQUENCY);
  EXPECT_EQ(locus_separator, '|');
  const std::string text = log.text();
  EXPECT_NE(text.find("   1 #[WARNING # 1] from function \"before\""), std::string::npos) << text;
  EXPECT_NE(text.find("   2 #[WARNING # 2] from function \"after\""), std::string::npos) << text;
  EXPECT_EQ(text.find("Reading general settings"), std::string::npos) << text;
  data_type_code = type;
  locus_separator = separator;
}

// The older reader, given a format of its own, keeps the data type and separator it
// reads there: a DNA project read while the process holds allele counts (FREQUENCY)
// reads its sequences as DNA.
TEST(KeywordGrammarReader, ReadsWithAFormatOfItsOwn) {
  const fs::path older = fs::path(ZEL_TEST_DATA_DIR) / "input" / "keyword_grammar.zep";
  zeltest::LogCapture log;
  const int type = data_type_code;
  const char separator = locus_separator;
  data_type_code = FREQUENCY;
  locus_separator = '|';
  DataFormat format;
  Project project;
  project.profile.format = &format;
  project.profile.run_settings = &project.www;
  EXPECT_EQ(project.open_keyword_grammar(older.string()), 1);
  EXPECT_EQ(format.data_type, DNA);
  EXPECT_EQ(format.locus_separator, 0);
  EXPECT_EQ(data_type_code, FREQUENCY);
  EXPECT_EQ(locus_separator, '|');
  ASSERT_EQ(project.samples->population_count(), 3);
  EXPECT_EQ(project.haplo_db.haplotypes[3]->definition.str(), "ACGTACGTTC");
  data_type_code = type;
  locus_separator = separator;
}

}  // namespace
