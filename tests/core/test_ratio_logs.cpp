#include "core/ratio_logs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every ratio gets its own log, the first time and from the table, whatever the
// table held before: a fresh table's entries must not pass for the log of 0.
TEST(RatioLogs, EveryRatioGetsItsOwnLog) {
  const double nan_of_empty = std::bit_cast<double>(~std::uint64_t{0});
  struct Case {
    double ratio;
    long double log;
  };
  const Case cases[] = {
      {0.0, -std::numeric_limits<long double>::infinity()},
      {-0.0, -std::numeric_limits<long double>::infinity()},
      {1.0, 0.0L},
      {0.5, -0.69314718055994530942L},
      {3.0, 1.09861228866810969140L},
  };
  RatioLogs log_of;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.ratio);
      const long double got = log_of(c.ratio);
      if (std::isinf(c.log))
        EXPECT_TRUE(std::isinf(got) && got < 0);
      else
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(c.log), 1e-15);
    }
    EXPECT_TRUE(std::isnan(log_of(nan_of_empty)));
    EXPECT_TRUE(std::isnan(log_of(std::numeric_limits<double>::quiet_NaN())));
  }
}
