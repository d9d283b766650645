#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/memory_plan.h"

namespace {

constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();

// A need past 64 bits stays at the largest value instead of wrapping round to a small
// one that would fit.
TEST(MemoryPlan, ANeedPast64BitsStaysTheLargest) {
  EXPECT_EQ(bytes_of(1000, 8), 8000u);
  EXPECT_EQ(bytes_of(std::uint64_t{1} << 61, 8), largest);
  EXPECT_EQ(bytes_of(largest, 0), 0u);
}

// A quarter of what is available is kept for the rest of the run.
TEST(MemoryPlan, APlanTakesThreeQuartersOfWhatIsAvailable) {
  EXPECT_EQ(memory_budget(std::uint64_t{4} << 30), std::uint64_t{3} << 30);
  EXPECT_EQ(memory_budget(0), 0u);
}

// Up to 16 MiB fit without asking the machine; the largest need fits on none.
TEST(MemoryPlan, SmallNeedsFitAndTheLargestDoesNot) {
  EXPECT_TRUE(planned_memory_fits(std::uint64_t{16} << 20));
  EXPECT_FALSE(planned_memory_fits(largest));
}

}  // namespace
