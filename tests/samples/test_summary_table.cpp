#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "samples/summary_table.h"

namespace {

// A row finds the text kept for an earlier one, the row above or any before it, only
// with the same numbers bit for bit, as many of them, the same last number and the same
// counted flags; a row that finds none has its text kept.
TEST(RowTexts, FindsTheTextOfTheSameNumbersBitForBit) {
  struct Step {
    std::vector<double> cells;
    double last;
    std::vector<std::uint8_t> counted;
    const char* found;  // the text of the step that kept it; null: none, this step keeps one
  };
  const double nan = std::nan("");
  const Step steps[] = {
      {{0.0}, 0.0, {}, nullptr},                // nothing kept yet
      {{0.0}, 0.0, {}, "step 0"},
      {{0.0}, -0.0, {}, nullptr},               // -0 is written with its sign
      {{-0.0}, -0.0, {}, nullptr},
      {{-0.0}, -0.0, {}, "step 3"},
      {{0.02, 0.0396}, 1.0, {}, nullptr},       // one cell more
      {{0.02, 0.0396}, 1.0, {}, "step 5"},
      {{0.02, 0.0397}, 1.0, {}, nullptr},
      {{0.02, 0.0397}, 2.0, {}, nullptr},
      {{0.02}, 0.0397, {}, nullptr},            // the same numbers, one fewer cell
      {{nan}, nan, {}, nullptr},
      {{nan}, nan, {}, "step 10"},              // the same NaN is the same text
      {{0.0}, 0.0, {}, "step 0"},               // a row of many rows above
      {{0.0}, 0.0, {1}, nullptr},               // counted in the mean
      {{0.0}, 0.0, {0}, nullptr},
      {{0.0}, 0.0, {1}, "step 13"},
      {{}, 3.0, {}, nullptr},
      {{}, 3.0, {}, "step 16"},
  };
  RowTexts texts;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const std::string* text = texts.find(steps[i].cells, steps[i].last, steps[i].counted);
    if (steps[i].found) {
      ASSERT_NE(text, nullptr) << "step " << i;
      EXPECT_EQ(*text, steps[i].found) << "step " << i;
    } else {
      EXPECT_EQ(text, nullptr) << "step " << i;
      EXPECT_EQ(texts.keep("step " + std::to_string(i)), "step " + std::to_string(i));
    }
  }
}

// Rows of many samples are kept up to a number of bytes, not of rows: 100 distinct rows
// of 3,000 cells would keep some 8 MB. Past it a row's text still serves the row below.
TEST(RowTexts, RowsOfManySamplesAreKeptUpToTheirBytes) {
  RowTexts texts;
  const std::vector<std::uint8_t> counted(3000, 1);
  for (int r = 0; r < 100; ++r) {
    const std::vector<double> cells(3000, r);
    ASSERT_EQ(texts.find(cells, 0.0, counted), nullptr) << r;
    texts.keep(std::string(30000, static_cast<char>('a' + r % 26)));
    const std::string* again = texts.find(cells, 0.0, counted);
    ASSERT_NE(again, nullptr) << r;
    EXPECT_EQ(*again, std::string(30000, static_cast<char>('a' + r % 26)));
  }
  EXPECT_LE(texts.kept_bytes(), RowTexts::most_bytes);
  EXPECT_GT(texts.kept_bytes(), RowTexts::most_bytes / 2);
  // The first rows were kept, a late one not.
  const std::string* first = texts.find(std::vector<double>(3000, 0.0), 0.0, counted);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, std::string(30000, 'a'));
  EXPECT_EQ(texts.find(std::vector<double>(3000, 98.0), 0.0, counted), nullptr);
}

// A table's rows follow their counted numbers. A row of the numbers of the row above
// (the runs of monomorphic sites) takes its text without a look-up; a row met earlier
// is found; only new numbers are formatted, -0 and a cell counted otherwise being new.
TEST(LocusRows, RepeatsTheRowAboveAndFormatsOnlyNewNumbers) {
  struct Row {
    std::vector<double> cells;
    double last;
    std::vector<std::uint8_t> counted;
  };
  const Row table[] = {
      {{0.0, 0.0}, 0.0, {1, 1}}, {{0.0, 0.0}, 0.0, {1, 1}},  {{0.0, 0.0}, 0.0, {1, 1}},
      {{0.5, 0.0}, 2.0, {1, 1}}, {{0.0, 0.0}, 0.0, {1, 1}},  {{0.0, 0.0}, 0.0, {1, 1}},
      {{0.0, -0.0}, 0.0, {1, 1}}, {{0.0, -0.0}, 0.0, {1, 0}}, {{0.0, -0.0}, 0.0, {1, 0}},
  };
  std::ostringstream out;
  LocusRows rows(out, 98, 4);
  int formatted = 0;
  for (const Row& r : table)
    rows.row(r.cells, r.last, r.counted, [&](std::string& text) { text += " row " + std::to_string(++formatted) + "\n"; });
  EXPECT_EQ(out.str(), "");  // gathered until flushed
  rows.flush();
  EXPECT_EQ(out.str(),
            "  98 row 1\n  99 row 1\n 100 row 1\n 101 row 2\n 102 row 1\n 103 row 1\n 104 row 3\n 105 row 4\n"
            " 106 row 4\n");
  EXPECT_EQ(rows.counts().repeated, 4u);
  EXPECT_EQ(rows.counts().found, 1u);
  EXPECT_EQ(rows.counts().formatted, 4u);
}

// A value that is not a number is N.A. under every rule and left out of the mean and
// s.d.: a row of N.A. cells only has neither. A -1 under the full rule stays as it was:
// its cell and both summary cells N.A.
TEST(SummaryTable, ValuesNotComputedAreLeftOutOfTheMean) {
  const double na = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> values;
    SummaryTable::NaRule rule;
    const char* cells;
  } const cases[] = {
      {{na, 2.0, 4.0}, SummaryTable::NaRule::none, "        N.A.     2.00000     4.00000     3.00000     1.41421"},
      {{-1.5, na, 1.5}, SummaryTable::NaRule::none, "    -1.50000        N.A.     1.50000     0.00000     2.12132"},
      {{na, 0.5, -1.0}, SummaryTable::NaRule::full, "        N.A.     0.50000        N.A.        N.A.        N.A."},
      {{na, 0.5, 0.25}, SummaryTable::NaRule::at_minus_one, "        N.A.     0.50000     0.25000     0.37500     0.17678"},
      {{na, na, na}, SummaryTable::NaRule::none, "        N.A.        N.A.        N.A.        N.A.        N.A."},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    SummaryTable table(out, {"a", "b", "c"});
    std::string line;
    table.double_cells(line, c.values, 5, 5, c.rule);
    EXPECT_EQ(line, c.cells);
  }
}

// Sizes of billions of gene copies, and their means, keep every whole digit and stay
// apart from the cell before: a double whose text does not fit its cell of 12 loses
// decimals until it fits with a blank before it, one whose whole part does not is
// written whole after a blank, and only a value past 15 digits takes the summary line's
// notation. Integer cells of 12 digits or more are a blank apart too. Means and s.d.
// (n - 1) by hand: (2147483648 + 6) / 2 = 1073741827, s.d. 2147483642 / sqrt(2) =
// 1518500245.75; 3500000004 and 999999994 / sqrt(2) = 707106776.94; 500000000000 and
// 999999999998 / sqrt(2) = 707106781185.13; the largest float's half, 1.70141e+38, and
// its s.d. 2.40616e+38. A value that fits as it is stays as it was.
TEST(SummaryTable, WideValuesKeepTheirDigitsAndTheirColumns) {
  struct Case {
    std::vector<double> values;
    bool integers;
    const char* cells;
  } const cases[] = {
      {{2147483648.0, 6.0}, true, "  2147483648           6  1073741827  1518500246"},
      {{4000000001.0, 3000000007.0}, true, "  4000000001  3000000007  3500000004 707106776.9"},
      {{999999999999.0, 1.0}, true, " 999999999999           1 500000000000 707106781185"},
      {{123456.123456, 3.4028234663852886e38}, false, "123456.12346 3.40282e+38 1.70141e+38 2.40616e+38"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    SummaryTable table(out, {"a", "b"});
    std::string line;
    if (c.integers)
      table.integer_cells(line, c.values, 5);
    else
      table.double_cells(line, c.values, 5, 5);
    EXPECT_EQ(line, c.cells);
  }
}

}  // namespace
