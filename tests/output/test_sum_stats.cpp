/*
 * Checks how summary statistics are chosen, formatted and written. Keywords from a definitions
 * file turn on flags in a SumStats, and its header and value lines then go to an output file, with
 * the mode choosing the lines and append deciding between adding and replacing. Columns for pairs
 * of samples are kept apart from those lines and are worked in as the text is produced. File tests
 * use a temporary directory and read the result back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "output/sum_stats.h"
#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::TempDir;

namespace {

SumStats parsed(const std::vector<std::string>& lines) {
  SumStats s;
  // All lines go to the same object, so the flags of earlier lines stay on.
  for (const auto& l : lines) s.parse_line(my_string(l));
  return s;
}

}  // namespace

TEST(SumStatsDefinitions, KeywordRules) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<SumStats::Flag> on;
    std::vector<SumStats::Flag> off;
  };
  // Case is ignored, text after # does not count, and a keyword is found even inside a longer
  // word. ALLSD_H does not turn on SD_H by itself, but writing ALLSD_K twice turns on SD_K as
  // well.
  const std::vector<Case> cases = {
      {{"all_k"}, {SumStats::ALL_K}, {SumStats::ALLSD_K}},
      {{"ALL_K # MEAN_K"}, {SumStats::ALL_K}, {SumStats::MEAN_K}},
      {{"#ALL_K"}, {}, {SumStats::ALL_K}},
      {{"ALLSD_H"}, {SumStats::ALLSD_H}, {SumStats::SD_H, SumStats::ALL_H}},
      {{"SD_H ALLSD_H"}, {SumStats::ALLSD_H, SumStats::SD_H}, {}},
      {{"ALLSD_K ALLSD_K"}, {SumStats::ALLSD_K, SumStats::SD_K}, {}},
      {{"ALLSD_K"}, {SumStats::ALLSD_K}, {SumStats::SD_K}},
      {{"xxMEAN_Kyy TOT_H", "pop_level"}, {SumStats::MEAN_K, SumStats::TOT_H, SumStats::POP_LEVEL},
       {SumStats::GROUP_LEVEL}},
      {{"GROUP_LEVEL PAIRWISE_FST GLOBAL_FSTAT"},
       {SumStats::GROUP_LEVEL, SumStats::PAIRWISE_FST, SumStats::GLOBAL_FSTAT},
       {SumStats::FST_PRESENT, SumStats::PAIRWISE_PI}},
      {{"ALL_NGW"}, {SumStats::ALL_NGW}, {SumStats::ALL_GW}},
      {{"MEAN_ALL_DPRIME"}, {SumStats::MEAN_ALL_DPRIME}, {SumStats::ALL_ADJ_DPRIME}},
  };
  for (const auto& c : cases) {
    const SumStats s = parsed(c.lines);
    for (auto f : c.on) EXPECT_TRUE(s.is_set(f)) << c.lines[0] << " flag " << f;
    for (auto f : c.off) EXPECT_FALSE(s.is_set(f)) << c.lines[0] << " flag " << f;
  }
}

TEST(SumStatsDefinitions, ReadingClearsThenSetsAndMissingFileSelectsNothing) {
  TempDir dir;
  const auto defs = dir.path() / "ssdefs.txt";
  std::ofstream(defs) << "POP_LEVEL\r\nmean_h\n# ALL_K\nALL_PI";
  SumStats s;
  // These flags and the header line are set beforehand to show that reading clears them. The file
  // names ALL_K only behind a #, so that flag must end up off.
  s.set(SumStats::ALL_K);
  s.set(SumStats::FIS_PRESENT);
  s.header_line = "old\t\n";
  s.read_definitions(my_string(defs.string()));
  EXPECT_TRUE(s.is_set(SumStats::POP_LEVEL));
  EXPECT_TRUE(s.is_set(SumStats::MEAN_H));
  EXPECT_TRUE(s.is_set(SumStats::ALL_PI));  // the last line has no line end
  EXPECT_FALSE(s.is_set(SumStats::ALL_K));
  EXPECT_FALSE(s.is_set(SumStats::FIS_PRESENT));
  EXPECT_EQ(s.header_line, "");
  EXPECT_EQ(s.definitions_file_name.str(), defs.string());

  // Flags are still on from the first read, so this also shows that a missing file clears them.
  s.read_definitions(my_string((dir.path() / "absent.txt").string()));
  for (int f = 0; f < SumStats::FLAG_COUNT; ++f) EXPECT_FALSE(s.is_set(SumStats::Flag(f)));
}

TEST(SumStatsFormat, DefaultDoubleText) {
  // Six significant digits are kept, so 1234567 becomes 1.23457e+06 while 123456 stays whole.
  // Small values change to an exponent below 0.0001.
  const std::vector<std::pair<double, std::string>> cases = {
      {0.5, "0.5"},       {12.25, "12.25"},          {1e-05, "1e-05"},  {1.5e6, "1.5e+06"},
      {0.0001, "0.0001"}, {123456.0, "123456"},      {1234567.0, "1.23457e+06"},
      {-3.0, "-3"},       {2.0 / 3.0, "0.666667"},   {0.0, "0"},
      {std::nan(""), "N.A."},  // a ratio that was not computed
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_sum_stat(value), text.c_str());
}

TEST(SumStatsWrite, ModesAppendAndTruncate) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  struct Case {
    int mode;
    unsigned char append;
    std::string expected;
  };
  // Mode 0 writes the values, 1 the header and the values, 2 the header alone. Mode 7 selects no
  // text, and the old content then survives even with append at 0.
  const std::vector<Case> cases = {
      {0, 1, "old\nv1\tv2\t\n"},
      {1, 1, "old\nh1\th2\t\nv1\tv2\t\n"},
      {2, 1, "old\nh1\th2\t\n"},
      {1, 0, "h1\th2\t\nv1\tv2\t\n"},
      // No text writes over nothing, whatever the append value.
      {7, 0, "old\n"},
      {7, 1, "old\n"},
  };
  for (const auto& c : cases) {
    // Each case starts again from the same old line, as the previous one has changed the file.
    std::ofstream(out) << "old\n";
    SumStats s;
    s.output_file_name = out.string();
    s.append = c.append;
    s.header_line = "h1\th2\t\n";
    s.values_line = "v1\tv2\t\n";
    EXPECT_EQ(s.write(c.mode).problem, "");
    EXPECT_EQ(read_file(out), c.expected) << "mode " << c.mode << " append " << int(c.append);
  }
}

TEST(SumStatsWrite, UnopenableFileSaysWhy) {
  TempDir dir;
  SumStats s;
  s.output_file_name = (dir.path() / "no_such_dir" / "out.txt").string();
  s.values_line = "1\t\n";
  EXPECT_EQ(s.write(0).problem, "it cannot be opened: No such file or directory");
}

// A line of 1,000 samples' pairwise FSTs, 499,500 columns, over 6 MB of names: made as
// it is written, in several writes, and appended whole after a line end of its own.
TEST(SumStatsWrite, ALineOfMillionsOfCharactersIsAppendedWhole) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  std::ofstream(out) << "no line end";
  SumStats s;
  s.output_file_name = out.string();
  s.append = 1;
  s.header_line = "\n";
  s.values_line = "\n";
  PairColumns pairs;
  // Both offsets are 0, so the columns go in front of the line end that is all each line holds.
  pairs.header_at = 0;
  pairs.values_at = 0;
  pairs.name_start = "FST_";
  pairs.samples = 1000;
  // 1000 samples give 1000 * 999 / 2 = 499500 pairs, in the order 2_1, 3_1, 3_2 and so on. The
  // value 0.125 is exact in binary and prints as five characters.
  pairs.values.assign(1000 * 999 / 2, 0.125);
  s.pair_columns.push_back(pairs);
  const std::string text = s.output_text(1);
  // The text has to exceed this size, or the test would not cover a line written in several
  // pieces.
  ASSERT_GT(text.size(), pieces_gathered);
  EXPECT_EQ(s.write(1).problem, "");
  // Compared whole, said by length: a failure does not print millions of characters.
  const std::string written = read_file(out);
  // The 12 extra characters are the 11 of "no line end" and the line end that write adds before
  // the new text.
  EXPECT_EQ(written.size(), text.size() + 12);
  EXPECT_TRUE(written == "no line end\n" + text);
  EXPECT_EQ(text.rfind("FST_2_1\tFST_3_1\tFST_3_2\t", 0), 0u);
  EXPECT_NE(text.find("\tFST_1000_999\t\n0.125\t0.125\t"), std::string::npos);
}
