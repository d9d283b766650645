/*
 * Estimates the P-value of linkage disequilibrium by a random walk over tables with fixed margins.
 * Each step returns a probability ratio, whose logs are summed into the log ratio of the current
 * table to the observed one; a step counts when that sum is at most about 0. The sum has to start
 * with the observed table and include the burn-in steps. The short form runs one chain cut into
 * blocks, the long form restarts in batches and can end early.
 */
#include "stats/ld_exact_test.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/chain_batch_means.h"
#include "core/ratio_logs.h"
#include "core/ran3.h"

namespace {

// Tables as probable as the observed one come back with a log ratio that is 0 only up
// to rounding; they count as "not more probable" within this margin.
constexpr long double kTieTolerance = 1e-6L;

// Redraws when rounding down gives n itself, which would be one past the last index.
int draw_index(long* idum, int n) {
  int k = n;
  while (k == n) k = static_cast<int>(std::floor(ran3(idum) * n));
  return k;
}

// Rejecting `other` leaves the remaining indices equally likely. With n = 1 no value can be
// accepted and the loop would not end, hence the need for two rows and two columns.
int draw_other_index(long* idum, int n, int other) {
  int k = n;
  while (k == n || k == other) k = static_cast<int>(std::floor(ran3(idum) * n));
  return k;
}

long double burn_in_steps(TwoLocusTable& table, long steps, long* idum, RatioLogs& log_of) {
  long double f = 0.0L;
  for (long s = 0; s < steps; ++s) f += log_of(swap_in_table(table, idum));
  return f;
}

}  // namespace

double swap_in_table(TwoLocusTable& table, long* idum) {
  const int rows = table.rows();
  const int cols = table.cols();
  const int i1 = draw_index(idum, rows);
  const int j1 = draw_index(idum, cols);
  const int i2 = draw_other_index(idum, rows, i1);
  const int j2 = draw_other_index(idum, cols, j1);
  // Table probability goes with 1 over the product of the cell factorials, so the move changes it
  // by this ratio. Cells of 3 and 2 losing a gamete, and 1 and 0 gaining one, give 6 / 2 = 3,
  // accepted without a draw.
  const std::int64_t num = table.at(i1, j1) * table.at(i2, j2);
  const std::int64_t den = (table.at(i1, j2) + 1) * (table.at(i2, j1) + 1);
  const double ratio = static_cast<double>(num) / static_cast<double>(den);
  if (ratio < 1.0) {
    const double u = ran3(idum);
    // A ratio of 0 means a cell to be reduced is empty; the explicit test refuses the move even if
    // u is 0. Returning 1 adds a log of 0, so the caller's sum stays right.
    if (u > ratio || ratio == 0.0) return 1.0;
  }
  // Each row and column involved loses one gamete and gains one, which keeps the margins.
  --table.at(i1, j1);
  --table.at(i2, j2);
  ++table.at(i1, j2);
  ++table.at(i2, j1);
  return ratio;
}

ChainResult short_ld_chain(const TwoLocusTable& observed, long chain_length, long burn_in,
                           const ChainProgress& progress) {
  ChainResult result;
  long idum = 1;
  const long nb = static_cast<long>(std::sqrt(static_cast<double>(chain_length)));
  // Rounds the run up to whole blocks: a chain length of 1000 gives 31 blocks of 33, 1023 steps.
  // The length must be at least 1, or nb would be a zero divisor.
  const long batch_length = chain_length / nb + 1;
  const long total = nb * batch_length;
  ChainBatchMeans means(total, nb);
  TwoLocusTable table = observed;
  RatioLogs log_of;
  long double f = burn_in_steps(table, burn_in, &idum, log_of);
  // Reports no work, but allows a stop between the burn-in and the counted steps.
  if (progress(0.0)) {
    result.stopped = true;
    return result;
  }
  long counted = 0;
  for (long i = 0; i < total; ++i) {
    f += log_of(swap_in_table(table, &idum));
    // Tested after refused moves too, since staying on a table counts as another visit to it.
    if (f <= kTieTolerance) {
      ++counted;
      means.count(i);
    }
    // Progress is one unit per 1000 steps, the same scale as the 20 units per batch of the long
    // chain.
    if ((i + 1) % nb == 0 && progress(static_cast<double>(nb) * 0.001)) {
      result.stopped = true;
      return result;
    }
  }
  result.p = static_cast<double>(counted) / static_cast<double>(total);
  result.sd = means.sd(result.p);
  result.steps = total;
  result.logs_taken = log_of.taken();
  result.logs_computed = log_of.computed();
  return result;
}

ChainResult long_ld_chain(const TwoLocusTable& observed, long chain_length, long burn_in, double precision,
                          const ChainProgress& progress) {
  ChainResult result;
  // Stays at 1 until a third batch allows an estimate.
  result.sd = 1.0;
  long idum = 1;
  // A length of 100000 allows 6 batches, at most 120000 counted steps.
  const long batches = chain_length / kLongChainBatch + 1;
  std::vector<double> batch_p;
  batch_p.reserve(static_cast<std::size_t>(batches));
  long counted = 0;
  long total = 0;
  // Kept outside the loop so that logs computed in one batch serve the later ones.
  RatioLogs log_of;
  for (long b = 0; b < batches; ++b) {
    TwoLocusTable table = observed;
    long double g = burn_in_steps(table, burn_in, &idum, log_of);
    long batch_count = 0;
    for (long s = 0; s < kLongChainBatch; ++s) {
      g += log_of(swap_in_table(table, &idum));
      if (g <= kTieTolerance) ++batch_count;
    }
    batch_p.push_back(static_cast<double>(batch_count) / static_cast<double>(kLongChainBatch));
    counted += batch_count;
    total += kLongChainBatch;
    result.p = static_cast<double>(counted) / static_cast<double>(total);
    if (b >= 2) {
      double ss = 0.0;
      for (long k = 0; k < b; ++k) ss += (batch_p[static_cast<std::size_t>(k)] - result.p) * (batch_p[static_cast<std::size_t>(k)] - result.p);
      result.sd = std::sqrt(ss / static_cast<double>((b - 1) * b));
    }
    if (progress(20.0)) {
      // Drops the partial P and s.d. so that they cannot be taken for a result.
      result = ChainResult{};
      result.stopped = true;
      return result;
    }
    if (b >= 2 && result.sd < precision) break;
  }
  result.steps = total;
  result.logs_taken = log_of.taken();
  result.logs_computed = log_of.computed();
  return result;
}
