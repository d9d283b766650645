#pragma once

#include <functional>

struct LdPairStatistics;
class settings;

// The P-value of a linkage-disequilibrium test from N replicates in B = [sqrt N] batches
// of N / B + 1: `counts` makes one replicate and tells whether it is at least as extreme
// as the observed pair. The mean of the batch proportions goes to www.LdAuxReal, its
// s.d. (sqrt(sum (p_b - P)^2 / (B (B - 1))), 0 for one batch) to www.PrecisionOnPValueLD,
// B * (N / B + 1) to stats.replicates. With no batch (N < 1) there is no test: P 1,
// s.d. 0, no replicate. The stop flag, asked after every replicate, ends it with -1000.
double ld_batched_p_value(long N, settings& www, LdPairStatistics& stats, const std::function<bool()>& counts);
