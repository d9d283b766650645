#include <gtest/gtest.h>

#include <cmath>

#include "core/chain_batch_means.h"

namespace {

// The s.d. of P when steps 0 .. counted - 1 of the chain count.
double sd_with_first_steps_counted(long steps, long blocks, long counted) {
  ChainBatchMeans means(steps, blocks);
  for (long i = 0; i < counted; ++i) means.count(i);
  return means.sd(static_cast<double>(counted) / static_cast<double>(steps));
}

}  // namespace

TEST(ChainBatchMeans, ConsecutiveBatchesAroundP) {
  // 20 steps in 4 blocks: 4 batches of 5, the first all counted: p_j = 1, 0, 0, 0 around
  // P = 0.25: sqrt((0.75^2 + 3 * 0.25^2) / (4 * 3)) = 0.25.
  EXPECT_DOUBLE_EQ(sd_with_first_steps_counted(20, 4, 5), 0.25);
  // 23 steps, at most 10 batches: they start at steps 0, 3, 5, 7, 10, 12, 14, 17, 19, 21.
  // The first 3 steps fill batch 0 alone: p_j = 1 then nine 0 around P = 3/23:
  // sqrt(((20/23)^2 + 9 (3/23)^2) / (10 * 9)).
  EXPECT_DOUBLE_EQ(sd_with_first_steps_counted(23, 1000, 3), std::sqrt((400.0 + 81.0) / 529.0 / 90.0));
}

TEST(ChainBatchMeans, EveryStepCountedGivesNoDeviation) {
  // Batch lengths that differ by a step are each divided by their own length.
  for (const long steps : {1023L, 110L, 101L, 7L}) EXPECT_EQ(sd_with_first_steps_counted(steps, 31, steps), 0.0) << steps;
}

TEST(ChainBatchMeans, OneBlockHasNoDeviation) {
  EXPECT_EQ(sd_with_first_steps_counted(3, 1, 1), 0.0);
  EXPECT_EQ(sd_with_first_steps_counted(1, 0, 1), 0.0);  // a chain of no block
}
