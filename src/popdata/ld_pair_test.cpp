/*
 * Holds what the two-locus tests share: the check of the locus list, the rule for ties and the
 * batched P-value. The test's callback makes and judges one replicate, and ld_batched_p_value
 * calls it until the batches are full.
 */
#include "popdata/ld_pair_test.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/message_log.h"
#include "input/settings.h"
#include "popdata/hardy_weinberg_chain.h"
#include "popdata/population.h"

bool ld_statistic_at_least(double replicate, double observed, double gene_copies, double epsilon) {
  // With 100 gene copies and an epsilon of 1e-7, statistics up to 4e-5 apart count as equal.
  const double tie = std::max(1e-10, 4.0 * gene_copies * epsilon);
  return replicate > observed || std::fabs(replicate - observed) <= tie;
}

double ld_batched_p_value(long N, settings& www, LdPairStatistics& stats, const std::function<bool()>& counts) {
  // The batches of the Hardy-Weinberg chains: the integer part of sqrt(N).
  const long B = hw_batch_count(N);
  if (B < 1) {
    stats.replicates = 0;
    www.PrecisionOnPValueLD = 0.0;
    www.LdAuxReal = 1.0;
    return 1.0;
  }
  // For N = 1000, B is 31 and b is 33, so 1023 replicates are made.
  const long b = N / B + 1;
  std::vector<long> hits;
  long counted = 0;
  long in_batch = 0;
  while (static_cast<long>(hits.size()) < B) {
    if (counts()) ++counted;
    if (++in_batch == b) {
      hits.push_back(counted);
      counted = in_batch = 0;
    }
    // Asked after the batch is stored, so a stop during the last replicate still discards the
    // result.
    if (www.StopFlag) {
      stats.replicates = 0;
      return -1000.0;
    }
  }
  // The mean of the batch proportions.
  double P = 0.0;
  for (long h : hits) P += static_cast<double>(h) / static_cast<double>(b);
  P /= static_cast<double>(B);
  const double sd = batch_sd(hits, hits.size(), static_cast<double>(b), P);
  stats.replicates = B * b;
  www.LdAuxReal = P;
  www.PrecisionOnPValueLD = sd;
  return P;
}

bool ld_is_pair(sel_loci loci, const char* location) {
  // The size is tested first, so loci[0] is not read from an empty list.
  if (loci.size() >= 3 && loci[0] == 2) return true;
  message_log.report(ERROR, location, MessageCode::invalid_number_selected_loci);
  return false;
}
