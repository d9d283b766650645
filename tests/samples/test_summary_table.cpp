#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "samples/summary_table.h"

namespace {

// A row repeats the one before only with the same numbers bit for bit, as many of them,
// and the same last number; whatever the answer, the row is kept for the next.
TEST(RowNumbers, RepeatsOnlyTheSameNumbersBitForBit) {
  struct Step {
    std::vector<double> cells;
    double last;
    bool repeats;
  };
  const double nan = std::nan("");
  const Step steps[] = {
      {{0.0}, 0.0, false},            // nothing kept yet
      {{0.0}, 0.0, true},
      {{0.0}, -0.0, false},           // -0 is written with its sign
      {{-0.0}, -0.0, false},
      {{-0.0}, -0.0, true},
      {{0.02, 0.0396}, 1.0, false},   // one cell more
      {{0.02, 0.0396}, 1.0, true},
      {{0.02, 0.0397}, 1.0, false},
      {{0.02, 0.0397}, 2.0, false},
      {{0.02}, 0.0397, false},        // the same numbers, one fewer cell
      {{nan}, nan, false},
      {{nan}, nan, true},             // the same NaN is the same text
      {{}, 3.0, false},
      {{}, 3.0, true},
  };
  RowNumbers above;
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(above.repeat(steps[i].cells, steps[i].last), steps[i].repeats) << "step " << i;
}

}  // namespace
