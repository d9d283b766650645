#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "core/stream_cells.h"

namespace {

// The cells write what `<< std::setw(width) << value` writes, for the tables' plain
// fixed format (formatted directly) and for any other format (through the stream),
// and leave the stream's width at 0.
TEST(StreamCells, SameTextAsTheStream) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 0.125, 2.5e-6, -3.75, 123456.789, 1e22, -1e-300, inf, -inf, std::nan("")};
  const std::function<void(std::ostream&)> formats[] = {
      [](std::ostream& o) { o << std::fixed << std::setprecision(5); },
      [](std::ostream& o) { o << std::fixed << std::showpoint << std::right << std::setprecision(2); },
      [](std::ostream& o) { o << std::fixed << std::setprecision(0); },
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

}  // namespace
