#pragma once

#include <cstdint>
#include <functional>

#include "stats/ld_table.h"

// Exact test of linkage disequilibrium between two loci: a Markov chain over the
// tables with the margins of the observed one. The P-value is the share of visited
// tables that are not more probable than the observed table; only the log of the
// probability ratio to the observed table is followed, never a table probability.

struct ChainResult {
  double p = 1.0;
  double sd = 0.0;
  long steps = 0;      // steps counted into P
  // Logs of step ratios taken through the chain's table, and of those not found there.
  std::int64_t logs_taken = 0;
  std::int64_t logs_computed = 0;
  bool stopped = false;  // the run was stopped: nothing else is meaningful
};

// Called with the work done since the previous call (in the run's progress units);
// returns true when the chain must stop.
using ChainProgress = std::function<bool(double work)>;

// Longest chain run in one piece; longer chains run in batches of kLongChainBatch steps.
constexpr long kShortChainMax = 100000;
constexpr long kLongChainBatch = 20000;

// One Metropolis step (draws from ran3 through `idum`): two rows and two columns are
// drawn and one gamete moved around their four cells when the move is accepted.
// Returns the ratio of the new table's probability to the old one's, 1 when the table
// is unchanged. The table needs at least two rows and two columns.
double swap_in_table(TwoLocusTable& table, long* idum);

// A chain of at most kShortChainMax steps: a burn-in, then about chain_length steps in
// sqrt(chain_length) blocks; the s.d. of P is that of consecutive batches of the chain
// (ChainBatchMeans).
ChainResult short_ld_chain(const TwoLocusTable& observed, long chain_length, long burn_in,
                           const ChainProgress& progress);

// Longer chains: chain_length / kLongChainBatch + 1 batches, each restarted from the
// observed table with its own burn-in; from the third batch on they stop once the
// s.d. of P falls below `precision`.
ChainResult long_ld_chain(const TwoLocusTable& observed, long chain_length, long burn_in, double precision,
                          const ChainProgress& progress);
