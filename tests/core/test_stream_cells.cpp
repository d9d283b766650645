#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream_cells.h"

namespace {

// The cells write what `<< std::setw(width) << value` writes, for the tables' plain
// fixed format (formatted directly) and for any other format (through the stream),
// and leave the stream's width at 0.
TEST(StreamCells, SameTextAsTheStream) {
  const double inf = std::numeric_limits<double>::infinity();
  // Ties and near-ties of the last decimal, whole numbers, values that round up into a
  // new digit, the limits of the integer method and values past it.
  const double values[] = {0.0, -0.0, 0.125, 0.375, 2.5e-6, 5e-6, 0.999995, 9.9999995, 1.0000005, -1e-9, -3.75,
                           123456.789, 1.0, -2.0, 100.0, 0x1p53 + 2, std::nextafter(0x1p63, 0.0), 0x1p63, 1e22,
                           1e300, -1e-300, inf, -inf, std::nan("")};
  const std::function<void(std::ostream&)> formats[] = {
      [](std::ostream& o) { o << std::fixed << std::setprecision(5); },
      [](std::ostream& o) { o << std::fixed << std::showpoint << std::right << std::setprecision(2); },
      [](std::ostream& o) { o << std::fixed << std::setprecision(0); },
      [](std::ostream& o) { o << std::fixed << std::setprecision(9); },
      [](std::ostream& o) { o << std::fixed << std::setprecision(12); },
      [](std::ostream& o) { o << std::fixed << std::showpoint << std::setprecision(0); },
      [](std::ostream& o) { o << std::scientific << std::setprecision(3); },
      [](std::ostream& o) { o << std::setprecision(4); },
      [](std::ostream& o) { o << std::fixed << std::left << std::setprecision(3); },
      [](std::ostream& o) { o << std::fixed << std::showpos << std::setprecision(3); },
      [](std::ostream& o) { o << std::fixed << std::setfill('*') << std::setprecision(3); },
      [](std::ostream& o) { o << std::hex << std::uppercase << std::fixed << std::setprecision(3); },
  };
  for (std::size_t f = 0; f < std::size(formats); ++f) {
    for (int width : {0, 4, 12, 80}) {
      std::ostringstream expected, actual;
      formats[f](expected);
      formats[f](actual);
      for (double v : values) {
        expected << std::setw(width) << v << '|';
        put_fixed_cell(actual, v, width);
        actual << '|';
      }
      for (long long v : {0LL, -7LL, 42LL, -9223372036854775807LL - 1}) {
        expected << std::setw(width) << v << '|';
        put_integer_cell(actual, v, width);
        actual << '|';
      }
      for (const char* text : {"", "Mean", "Theta from\nMean H"}) {
        expected << std::setw(width) << text << '|';
        put_text_cell(actual, text, width);
        actual << '|';
      }
      EXPECT_EQ(actual.str(), expected.str()) << "format " << f << ", width " << width;
      EXPECT_EQ(actual.width(), 0);
    }
  }
}

// A line hands its cells over in one piece, in order, whatever the format does between
// cells and however long the line grows.
TEST(StreamCells, LineWritesItsCellsInOrder) {
  const std::function<void(std::ostream&)> formats[] = {
      [](std::ostream& o) { o << std::fixed << std::setprecision(5); },
      [](std::ostream& o) { o << std::fixed << std::left << std::setprecision(3); },
      [](std::ostream& o) { o << std::scientific << std::setprecision(2); },
  };
  for (std::size_t f = 0; f < std::size(formats); ++f) {
    std::ostringstream expected, actual;
    formats[f](expected);
    formats[f](actual);
    {
      CellLine line(actual);
      for (int i = 0; i < 300; ++i) {  // far longer than the line's own room
        const int precision = 1 + i % 7;
        expected << std::setprecision(precision) << std::setw(6) << i << std::setw(12) << i / 7.0 << std::setw(5)
                 << "N.A.";
        actual << std::setprecision(precision);
        line.integer(i, 6);
        line.fixed(i / 7.0, 12);
        line.text("N.A.", 5);
        if (i == 150) {  // too wide to format directly: goes through the stream
          const std::string wide(500, 'x');
          expected << std::setw(3) << wide;
          line.text(wide, 3);
        }
      }
      expected << '\n' << std::setw(4) << -1 << std::setw(9) << 0.5;
      line.end_line();
      actual << std::setw(4) << -1;  // after end_line the stream is free again
      line.fixed(0.5, 9);            // written when the line goes
    }
    EXPECT_EQ(actual.str(), expected.str()) << "format " << f;
  }
}

// Lines gathered one after the other reach the stream whole and in order, across many
// times the line's room, in the plain format and in formats that go through the stream,
// by flush() and, for the rest, by the destructor.
TEST(StreamCells, LinesGatheredOneAfterTheOtherKeepTheirOrder) {
  const std::function<void(std::ostream&)> formats[] = {
      [](std::ostream& o) { o << std::fixed << std::setprecision(5); },
      [](std::ostream& o) { o << std::fixed << std::left << std::setprecision(3); },
  };
  for (std::size_t f = 0; f < std::size(formats); ++f) {
    std::ostringstream expected, actual;
    formats[f](expected);
    formats[f](actual);
    {
      CellLine line(actual);
      for (int k = 1; k <= 500; ++k) {
        expected << std::setw(6) << k << std::setprecision(1 + k % 5) << std::setw(12) << k / 3.0 << '\n';
        line.integer(k, 6);
        actual << std::setprecision(1 + k % 5);
        line.fixed(k / 3.0, 12);
        line.next_line();
        if (k == 300) {
          line.flush();
          expected << "between\n";
          actual << "between\n";
        }
      }
      expected << std::setw(4) << 7;
      line.integer(7, 4);
    }
    EXPECT_EQ(actual.str(), expected.str()) << "format " << f;
  }
}

// Long tables mostly repeat the cell above; each cell still has its own text: lines of
// few values, widths and precisions, integers and fixed cells of equal bits (0 and
// 0.0), 0.0 and -0.0, more columns than the line keeps the starts of, cells that skip a
// line, and lines that outgrow the line's room or are flushed by hand.
TEST(StreamCells, CellsLikeTheOneAboveKeepTheirOwnText) {
  const double values[] = {0.0, -0.0, 1.0, 0.02, 0.0396, 1e-300, 2.5, -7.0};
  const long long integers[] = {0, 1, -1, 100, 9223372036854775807LL};
  const int widths[] = {6, 10, 12};
  std::mt19937 gen(52);
  std::ostringstream expected, actual;
  expected << std::fixed;
  actual << std::fixed;
  {
    CellLine line(actual);
    for (int row = 0; row < 3000; ++row) {
      const int columns = gen() % 8 == 0 ? 12 : 1 + static_cast<int>(gen() % 3);  // long lines now and then
      for (int c = 0; c < columns; ++c) {
        const int width = widths[gen() % std::size(widths)];
        if (gen() % 4 == 0) {  // another precision, now and then within the line
          const int precision = 1 + static_cast<int>(gen() % 6);
          expected << std::setprecision(precision);
          actual << std::setprecision(precision);
        }
        if (c % 3 == 2) {
          const long long v = integers[gen() % std::size(integers)];
          expected << std::setw(width) << v;
          line.integer(v, width);
        } else if (gen() % 16 == 0) {
          expected << std::setw(width) << "N.A.";
          line.text("N.A.", width);
        } else {
          const double v =
              gen() % 3 == 0 ? static_cast<double>(integers[gen() % 3]) : values[gen() % std::size(values)];
          expected << std::setw(width) << v;
          line.fixed(v, width);
        }
      }
      expected << '\n';
      line.next_line();
      if (row % 500 == 499) line.flush();
    }
  }
  EXPECT_EQ(actual.str(), expected.str());
}

// A row that repeats the numbers of the row above copies the rest of the line above
// after its own label, unless that line is no longer at hand whole: handed over to
// the stream by a flush, or holding a cell that went through the stream. Either way
// the text is what the cells would have written.
TEST(StreamCells, RestOfTheLineAboveIsCopiedOnlyWhenAtHandWhole) {
  std::mt19937 gen(67);
  std::ostringstream expected, actual;
  expected << std::fixed << std::setprecision(5);
  actual << std::fixed << std::setprecision(5);
  int copied = 0, refused = 0;
  {
    CellLine line(actual);
    std::vector<double> row;
    for (int k = 1; k <= 4000; ++k) {
      const bool same = !row.empty() && gen() % 4 != 0;
      if (!same) {  // new numbers, some rows of many cells
        row.assign(1 + gen() % (gen() % 10 == 0 ? 14 : 3), 0.0);
        for (double& v : row) v = static_cast<double>(gen() % 3) / 7.0;
      }
      const bool wide = gen() % 200 == 0;  // a label too wide for the line: through the stream
      const std::string label = wide ? std::string(490, '#') : std::to_string(k);
      expected << std::setw(6) << label;
      line.text(label, 6);
      for (double v : row) expected << std::setw(12) << v;
      expected << '\n';
      if (same && line.repeat_rest_of_line_above()) {
        ++copied;
      } else {
        refused += same ? 1 : 0;
        for (double v : row) line.fixed(v, 12);
        line.next_line();
      }
      if (k % 700 == 0) line.flush();
    }
  }
  EXPECT_EQ(actual.str(), expected.str());
  EXPECT_GT(copied, 2000) << copied << " " << refused;
  EXPECT_GT(refused, 50);
}

}  // namespace
