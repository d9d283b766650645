#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "output/table_cells.h"

namespace {

std::string printed(double v, int precision) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string fixed_cell(double v, int width, int precision) {
  std::string line;
  append_fixed_cell(line, v, width, precision);
  return line;
}

// The text of the C library's "%.*f", which rounds the exact binary value half to even:
// ties and near-ties of the last decimal, values that round up into a new digit,
// subnormals, the 64-bit limits and beyond, infinities and NaN.
TEST(TableCells, FixedCellsReadAsPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 0.375, -0.625, 2.5e-6, 5e-6, 4.5e-6, 1.0000005,
                           0.999995, 9.9999995, -1e-9, 0.1, 0.7, 7.0, -42.0, 1e15, 0x1p53, 123456.789,
                           1e15 + 0.5, 0x1p52 + 1, 0x1p62, std::nextafter(0x1p63, 0.0), 0x1p63, 1e22, 1e300,
                           -1e-300, 4.9e-324, 0x1p-60, std::numeric_limits<double>::max(), inf, -inf, std::nan("")};
  for (double v : values)
    for (int precision = 0; precision <= 12; ++precision)
      EXPECT_EQ(fixed_cell(v, 0, precision), printed(v, precision)) << v << " with " << precision << " decimals";
  EXPECT_EQ(fixed_cell(-std::numeric_limits<double>::max(), 0, max_cell_precision),
            printed(-std::numeric_limits<double>::max(), max_cell_precision));
}

// Random bit patterns over a wide range, and exact ties k / 2^j that stop right at half
// a unit of the last decimal.
TEST(TableCells, RandomFixedCellsAndTiesReadAsPrintf) {
  std::mt19937_64 gen(52);
  for (int i = 0; i < 40000; ++i) {
    const int precision = 1 + static_cast<int>(gen() % 9);
    const double scale = std::ldexp(1.0, static_cast<int>(gen() % 100) - 70);
    const double v = std::uniform_real_distribution<double>(-1.0, 1.0)(gen) * scale;
    ASSERT_EQ(fixed_cell(v, 0, precision), printed(v, precision)) << v << " with " << precision << " decimals";
    const int j = 1 + static_cast<int>(gen() % 30);
    const double tie = std::ldexp(static_cast<double>(gen() % 4096) * 2 + 1, -j);
    ASSERT_EQ(fixed_cell(tie, 0, precision), printed(tie, precision)) << tie << " with " << precision << " decimals";
  }
}

// Every kind of cell reads as `std::setw(width) << value` on a stream in the tables'
// format: right-aligned, text wider than its cell written whole.
TEST(TableCells, CellsReadAsTheStreamWritesThem) {
  const double values[] = {0.0, -0.0, 0.125, 2.5e-6, 0.999995, -3.75, 123456.789, 1e22, -1e-300};
  for (int width : {0, 4, 12, 80}) {
    for (int precision : {0, 3, 5, 12}) {
      std::ostringstream expected;
      expected << std::fixed << std::setprecision(precision);
      std::string line;
      for (double v : values) {
        expected << std::setw(width) << v << '|';
        append_fixed_cell(line, v, width, precision);
        line += '|';
      }
      for (long long v : {0LL, -7LL, 42LL, LLONG_MAX, LLONG_MIN}) {
        expected << std::setw(width) << v << '|';
        append_integer_cell(line, v, width);
        line += '|';
      }
      for (const char* text : {"", "N.A.", "Theta from\nMean H"}) {
        expected << std::setw(width) << text << '|';
        append_text_cell(line, text, width);
        line += '|';
      }
      EXPECT_EQ(line, expected.str()) << "width " << width << ", precision " << precision;
    }
  }
}

// Counted on, the cells of consecutive numbers read as the stream writes them, across
// every change of their number of digits, the padding run out and past it.
TEST(TableCells, CountedCellsReadAsTheStreamWritesThem) {
  struct Run {
    long long first;
    int count;
    int width;
  };
  for (const Run r : {Run{1, 120000, 6}, Run{0, 12, 1}, Run{95, 10, 0}, Run{999990, 20, 6}, Run{99, 3, 2}}) {
    std::ostringstream expected;
    std::string line;
    CountingCells cells(r.first, r.width);
    for (int i = 0; i < r.count; ++i) {
      expected << std::setw(r.width) << r.first + i << '|';
      line += cells.text();
      cells.count_on();
      line += '|';
    }
    EXPECT_EQ(line, expected.str()) << "from " << r.first << ", width " << r.width;
  }
}

// Rows of mixed cells, widths and precisions, with neighbours of equal bits (0 and 0.0)
// and 0.0 beside -0.0: each cell has its own text, whatever came before it in the line.
TEST(TableCells, RowsOfMixedCellsReadAsTheStreamWritesThem) {
  const double values[] = {0.0, -0.0, 1.0, 0.02, 0.0396, 1e-300, 2.5, -7.0};
  const long long integers[] = {0, 1, -1, 100, LLONG_MAX};
  const int widths[] = {6, 10, 12};
  std::mt19937 gen(52);
  std::ostringstream expected;
  expected << std::fixed;
  std::string lines;
  for (int row = 0; row < 3000; ++row) {
    const int columns = gen() % 8 == 0 ? 12 : 1 + static_cast<int>(gen() % 3);
    int precision = 5;
    expected << std::setprecision(precision);
    for (int c = 0; c < columns; ++c) {
      const int width = widths[gen() % std::size(widths)];
      if (gen() % 4 == 0) {
        precision = 1 + static_cast<int>(gen() % 6);
        expected << std::setprecision(precision);
      }
      if (c % 3 == 2) {
        const long long v = integers[gen() % std::size(integers)];
        expected << std::setw(width) << v;
        append_integer_cell(lines, v, width);
      } else if (gen() % 16 == 0) {
        expected << std::setw(width) << "N.A.";
        append_text_cell(lines, "N.A.", width);
      } else {
        const double v = gen() % 3 == 0 ? static_cast<double>(integers[gen() % 3]) : values[gen() % std::size(values)];
        expected << std::setw(width) << v;
        append_fixed_cell(lines, v, width, precision);
      }
    }
    expected << '\n';
    lines += '\n';
  }
  EXPECT_EQ(lines, expected.str());
}

// Gathered lines reach the stream in order, in pieces once they are long enough, and
// the rest when asked without a least size.
TEST(TableCells, GatheredLinesReachTheStreamInOrder) {
  std::ostringstream out;
  std::string lines;
  std::string expected;
  for (int k = 0; k < 2000; ++k) {
    const std::string line = std::to_string(k) + '\n';
    expected += line;
    lines += line;
    write_lines(out, lines, 100);
    EXPECT_LT(lines.size(), 100u);
    EXPECT_EQ(out.str() + lines, expected);
  }
  write_lines(out, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(out.str(), expected);
}

}  // namespace
