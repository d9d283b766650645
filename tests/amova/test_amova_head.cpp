/*
 * Checks the pieces used at the head of an AMOVA run: the start time, the line naming the distance
 * method, and two tests on sample sizes. Each function is called directly with plain values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

#include "amova/amova_head.h"

namespace {

TEST(AmovaHead, StartTimeText) {
  std::tm t{};
  t.tm_mday = 3;
  t.tm_mon = 6;  // July
  t.tm_year = 2026 - 1900;
  t.tm_hour = 7;
  t.tm_min = 5;
  t.tm_sec = 9;
  // The std::tm fields count months from 0 and years from 1900. The closing bracket is part of the
  // result, so the caller has to write the opening one.
  EXPECT_EQ(format_amova_start_time(t), "03/07/2026 at 07:05:09)");
}

TEST(AmovaHead, MethodLine) {
  // The conventional flag wins over the distance method, and without a matrix nothing is written.
  struct {
    int conventional, matrix, type, method;
    const char* text;
  } cases[] = {
      {1, 1, 0, 0, "\nComputing conventional F-Statistics from haplotype frequencies\n"},
      {0, 1, 0, 2, "\nDistance method: Kimura 2P\n"},
      {0, 1, 3, 5, "\nDistance method: Pairwise differences\n"},
      {0, 1, 0, 7, "\nDistance method: "},  // no name, no line end
      {0, 1, 2, 2, "\nDistance method: "},
      {0, 1, 4, 0, "\nDistance method: "},
      {0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    write_amova_method_line(os, c.conventional, c.matrix, c.type, c.method);
    EXPECT_EQ(os.str(), c.text) << c.type << ' ' << c.method;
  }
}

TEST(AmovaHead, IndividualsNeedEvenPopulationSizes) {
  EXPECT_TRUE(amova_sizes_pair_up(std::vector<double>{4, 2, 10}));
  EXPECT_TRUE(amova_sizes_pair_up(std::vector<double>{}));
  EXPECT_FALSE(amova_sizes_pair_up(std::vector<double>{4, 3, 1}));  // even total, odd populations
  EXPECT_FALSE(amova_sizes_pair_up(std::vector<double>{2.5}));
}

TEST(AmovaHead, SizesCheckedAgainstIntRange) {
  EXPECT_TRUE(amova_sizes_fit_int(1000.0, 10));
  // The limit is total + populations + 1 <= INT_MAX: INT_MAX - 11 with 10 populations just fits,
  // one more does not.
  EXPECT_TRUE(amova_sizes_fit_int(static_cast<double>(INT_MAX) - 11.0, 10));
  EXPECT_FALSE(amova_sizes_fit_int(static_cast<double>(INT_MAX) - 10.0, 10));
  EXPECT_FALSE(amova_sizes_fit_int(1e12, 1));
  EXPECT_FALSE(amova_sizes_fit_int(-1.0, 1));
}

}  // namespace
