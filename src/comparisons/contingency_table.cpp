/*
 * Estimates the P value of an exact test on a contingency table by a Markov chain over tables with
 * the same row and column totals. run_markov_chain splits the chain into batches, restarts each
 * from the observed table and sums the logs of the ratios returned by the step function. The
 * spread of the batch values gives the precision that can end the chain early.
 */
#include "comparisons/contingency_table.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "core/message_log.h"
#include "core/progress.h"
#include "core/ran3.h"
#include "core/ratio_logs.h"

namespace {

// A uniform index in [0, n) other than `excluded` (pass n to exclude nothing).
std::size_t draw_index(long* seed, std::size_t n, std::size_t excluded) {
  std::size_t k;
  do {
    k = static_cast<std::size_t>(ran3(seed) * static_cast<double>(n));
  } while (k == n || k == excluded);
  return k;
}

// Metropolis acceptance of a move with probability ratio `ratio`; the move is made
// by the caller when this returns true.
bool accept(double ratio, long* seed) {
  // A number is drawn only for ratios below 1, so the random sequence depends on the path. The
  // last test rejects a ratio of 0 even when the draw is exactly 0, which keeps empty cells from
  // going negative.
  if (ratio < 1.0 && ran3(seed) > ratio) return false;
  return ratio > 0.0;
}

// Counts are products of cell counts: formed in 64 bits so large cells cannot overflow.
double move_ratio(std::int64_t from_a, std::int64_t from_b, std::int64_t to_a, std::int64_t to_b) {
  // Moving one count out of cells of 3 and 2 into cells of 1 and 0 gives 6 / (2 * 1) = 3.
  return static_cast<double>(from_a * from_b) / static_cast<double>((to_a + 1) * (to_b + 1));
}

}  // namespace

double swap_in_pair_table(ContingencyTable& table, long* seed) {
  std::vector<int>& t0 = table[0];
  std::vector<int>& t1 = table[1];
  const std::size_t c = t0.size();
  const std::size_t i = draw_index(seed, c, c);
  const std::size_t j = draw_index(seed, c, i);
  const double ratio = move_ratio(t0[i], t1[j], t1[i], t0[j]);
  // A rejected move returns 1, whose log of 0 leaves the caller's running sum unchanged.
  if (!accept(ratio, seed)) return 1.0;
  --t0[i];
  --t1[j];
  ++t0[j];
  ++t1[i];
  return ratio;
}

double swap_in_global_table(ContingencyTable& table, long* seed) {
  const std::size_t r = table.size();
  const std::size_t c = table[0].size();
  const std::size_t r1 = draw_index(seed, r, r);
  const std::size_t c1 = draw_index(seed, c, c);
  const std::size_t r2 = draw_index(seed, r, r1);
  const std::size_t c2 = draw_index(seed, c, c1);
  const double ratio = move_ratio(table[r1][c1], table[r2][c2], table[r2][c1], table[r1][c2]);
  if (!accept(ratio, seed)) return 1.0;
  --table[r1][c1];
  --table[r2][c2];
  ++table[r1][c2];
  ++table[r2][c1];
  return ratio;
}

ChainPlan chain_plan(std::int64_t chain_length) {
  // Whole batches only: 65000 steps give 6 batches of 10000, the rest being dropped. Requests
  // below 20000 run up to 20000 steps.
  if (chain_length > 50000) return {10000, chain_length / 10000};
  if (chain_length >= 20000) return {5000, chain_length / 5000};
  return {2000, 10};
}

// Standard error of the batch mean. Values 0.2 and 0.4 around 0.3 give sqrt(0.02 / (1 * 2)) = 0.1.
double batch_standard_deviation(std::span<const double> earlier_batches, double p_value) {
  const double k = static_cast<double>(earlier_batches.size());
  double sum = 0.0;
  for (double value : earlier_batches) sum += (value - p_value) * (value - p_value);
  return std::sqrt(sum / ((k - 1.0) * k));
}

ChainOutcome run_markov_chain(const ContingencyTable& observed, const ChainSettings& chain, const int& stop_flag) {
  const ChainPlan plan = chain_plan(chain.chain_length);
  std::vector<double> batch_values;
  try {
    batch_values.assign(static_cast<std::size_t>(plan.batches + 2), 0.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "DiffInterPop::make_diff_test()", MessageCode::not_enough_memory);
    return {.stopped = true};
  }
  auto step = chain.global ? swap_in_global_table : swap_in_pair_table;
  long seed = 1;  // draws continue the run's sequence
  RatioLogs log_of;
  ChainOutcome outcome;
  std::int64_t total_count = 0;
  for (std::int64_t k = 0; k < plan.batches; ++k) {
    if (stop_flag) return {.stopped = true};
    ContingencyTable table = observed;
    long double log_ratio_sum = 0.0L;
    // Burn-in steps are not counted, but their logs must enter the sum, which measures the current
    // table against the observed one.
    for (std::int64_t s = 0; s < chain.burn_in; ++s) log_ratio_sum += log_of(step(table, &seed));
    std::int64_t batch_count = 0;
    for (std::int64_t s = 0; s < plan.batch_size; ++s) {
      log_ratio_sum += log_of(step(table, &seed));
      if (not_more_probable(log_ratio_sum)) ++batch_count;
    }
    total_count += batch_count;
    outcome.steps += plan.batch_size;
    const auto index = static_cast<std::size_t>(k);
    batch_values[index] = static_cast<double>(batch_count) / static_cast<double>(plan.batch_size);
    outcome.p_value = static_cast<double>(total_count) / static_cast<double>(outcome.steps);
    bool precise_enough = false;
    // The deviation is first computed after three batches, so the chain cannot stop earlier on
    // precision.
    if (k >= 2) {
      outcome.standard_deviation =
          batch_standard_deviation(std::span<const double>(batch_values.data(), index + 1), outcome.p_value);
      precise_enough = chain.global ? outcome.standard_deviation <= chain.precision
                                    : outcome.standard_deviation < chain.precision;
    }
    progress_done += static_cast<double>(plan.batch_size / 1000);
    update_progress();
    if (precise_enough) break;
  }
  outcome.logs_computed = log_of.computed();
  // Drops the unused slots, including those of batches skipped by an early stop.
  batch_values.resize(static_cast<std::size_t>(outcome.steps / plan.batch_size));
  outcome.batch_p_values = std::move(batch_values);
  return outcome;
}
