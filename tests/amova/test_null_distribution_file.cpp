/*
 * Pins the exact text written for null distributions, from a single signed number up to a whole
 * result file. The number and arrangement writers and the head are checked on string streams. The
 * file writer is run in a temporary directory and its output read back, so a changed space or
 * blank line in the layout fails a test.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amova/null_distribution_file.h"
#include "support/run_binary.h"

namespace {

// Ten decimals and an explicit sign are expected, zero counting as positive. A tiny negative value
// rounds to zero but keeps its minus, and 0.123456789049 rounds down to 0.1234567890.
TEST(NullDistributionFile, NullValueFormats) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "+0.0000000000\n"},
      {-1.5, "-1.5000000000\n"},
      {12.25, "+12.2500000000\n"},
      {-0.00000000004, "-0.0000000000\n"},
      {0.123456789049, "+0.1234567890\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    write_null_value(c.value, os);
    EXPECT_EQ(os.str(), c.text);
  }
}

// Indices in pops start at 0 and are printed from 1. The group sizes cut the list in order: {0, 2,
// 1} with sizes {2, 0, 1} gives [1,3], then an empty [] and [2].
TEST(NullDistributionFile, PopulationArrangements) {
  const struct {
    std::vector<int> pops;
    std::vector<int> group_sizes;
    const char* text;
  } cases[] = {
      {{0, 2, 1, 3}, {2, 2}, "[1,3],[2,4]\t\t+0.2500000000\n"},
      {{0, 2, 1}, {2, 0, 1}, "[1,3],[],[2]\t\t+0.2500000000\n"},
      {{4}, {1}, "[5]\t\t+0.2500000000\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    write_population_arrangement(os, FloatsAndPops{0.25, c.pops}, c.group_sizes);
    EXPECT_EQ(os.str(), c.text);
  }
  // The explicit sign does not stay for the numbers of the next arrangement.
  std::ostringstream os;
  // Both arrangements go to one stream, since a sign flag left on by the first would turn the
  // second into [+1],[+2].
  write_population_arrangement(os, FloatsAndPops{-1.0, {1, 0}}, std::vector<int>{1, 1});
  write_population_arrangement(os, FloatsAndPops{2.0, {0, 1}}, std::vector<int>{1, 1});
  EXPECT_EQ(os.str(), "[2],[1]\t\t-1.0000000000\n[1],[2]\t\t+2.0000000000\n");
}

TEST(NullDistributionFile, VaFileLayout) {
  zeltest::TempDir dir;
  const std::string path = (dir.path() / "proj.va").string();
  const my_string names[] = {"north", "south pop", "east"};
  // The permutation count printed comes from this head, not from the number of values: 12 is
  // expected above three values.
  const NullFileHead head{"14/12/2026 at 09:05:03)", 12, 7, 'a'};
  ASSERT_TRUE(write_va_null_file(path, head, names, std::vector<double>{-0.5, 0.0, 1.25}));
  EXPECT_EQ(zeltest::read_file(path),
            "File creation time    14/12/2026 at 09:05:03)\n"
            "===============================================\n\n"
            "Number of permutations : 12\n"
            "Time for computation   : 7 ms\n\n"
            "Results : Va\n"
            "============\n\n"
            "\nList of populations:\n\n"
            "   1 : north\n"
            "   2 : south pop\n"
            "   3 : east\n"
            "\n\n"
            "-0.5000000000\n"
            "+0.0000000000\n"
            "+1.2500000000\n");
  // A second analysis replaces the file.
  ASSERT_TRUE(write_va_null_file(path, head, {}, std::vector<double>{}));
  EXPECT_EQ(zeltest::read_file(path).find("north"), std::string::npos);
}

TEST(NullDistributionFile, UnwritableFileIsReported) {
  zeltest::TempDir dir;
  const NullFileHead head{"t)", 2, 0, 'a'};
  // The directory "missing" is never created, so the file cannot be opened and the writer has to
  // return false.
  EXPECT_FALSE(write_va_null_file((dir.path() / "missing" / "x.va").string(), head, {}, std::vector<double>{1.0}));
}

TEST(NullDistributionFile, HeadsOfTheOtherComponents) {
  std::ostringstream os;
  write_null_file_head(os, NullFileHead{"t)", 1023, 150, 'd'});
  EXPECT_NE(os.str().find("Number of permutations : 1023\nTime for computation   : 150 ms\n\nResults : Vd\n"),
            std::string::npos);
}

}  // namespace
