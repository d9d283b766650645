/*
 * Tests the names and values of columns for pairs of samples, which reach a callback as pieces of
 * tab-ended text. A helper builds the input and another collects the pieces, so that text, piece
 * size and early stopping can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "output/pair_columns.h"

namespace {

PairColumns family(int samples, double value) {
  PairColumns p;
  p.name_start = "gr_FST_";
  p.samples = samples;
  // One value per unordered pair: 4 samples need 4 * 3 / 2 = 6, a single sample none.
  p.values.assign(static_cast<std::size_t>(samples) * (samples - 1) / 2, value);
  return p;
}

// The pieces a family hands on, each kept.
std::vector<std::string> pieces_of(const PairColumns& p, bool names) {
  std::vector<std::string> pieces;
  const auto take = [&](std::string_view piece) {
    // Copied, because the view need not outlive this call.
    pieces.emplace_back(piece);
    return true;
  };
  if (names) p.each_name(take);
  else p.each_value(take);
  return pieces;
}

}  // namespace

TEST(PairColumns, NamesAndValuesRowByRow) {
  PairColumns p = family(4, 0.0);
  // Values follow the order of the names, so the NaN belongs to pair 3_1.
  p.values = {0.5, std::numeric_limits<double>::quiet_NaN(), 1e-7, 2, 0.25, 1.5e6};
  EXPECT_EQ(pieces_of(p, true), std::vector<std::string>{"gr_FST_2_1\tgr_FST_3_1\tgr_FST_3_2\tgr_FST_4_1\tgr_FST_4_2\t"
                                                         "gr_FST_4_3\t"});
  EXPECT_EQ(pieces_of(p, false), std::vector<std::string>{"0.5\tN.A.\t1e-07\t2\t0.25\t1.5e+06\t"});
  EXPECT_TRUE(pieces_of(family(1, 0.0), true).empty());
}

// 800 samples: 319,600 names in pieces of a few kB, none held whole; a taker that stops
// is handed nothing more.
TEST(PairColumns, ALargeFamilyIsHandedInSmallPieces) {
  const PairColumns p = family(800, 0.25);
  const std::vector<std::string> names = pieces_of(p, true);
  std::string joined;
  for (const std::string& piece : names) {
    EXPECT_LE(piece.size(), 70u * 1024);
    joined += piece;
  }
  EXPECT_GT(names.size(), 50u);
  EXPECT_EQ(joined.rfind("gr_FST_2_1\tgr_FST_3_1\t", 0), 0u);
  EXPECT_TRUE(joined.ends_with("\tgr_FST_800_799\t"));
  int handed = 0;
  // The taker accepts the first piece and refuses the second, and each_value must report that stop
  // as false.
  EXPECT_FALSE(p.each_value([&](std::string_view) { return ++handed < 2; }));
  EXPECT_EQ(handed, 2);
}

TEST(PairColumns, SamplesOfPairs) {
  const std::vector<std::pair<long, int>> cases = {{0, 1}, {1, 2}, {3, 3}, {6, 4}, {319600, 800}, {12497500, 5000}};
  for (const auto& [pairs, samples] : cases) EXPECT_EQ(samples_of_pairs(pairs), samples) << pairs;
}
