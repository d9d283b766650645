#pragma once

#include <functional>

#include "popdata/pop_haplotype.h"

struct LdPairStatistics;
class settings;

// What the two-locus linkage-disequilibrium tests share.

// Whether a replicate's statistic is at least the observed one, ties counted. Each
// statistic is twice a difference of two log-likelihoods of EM fits (or one fit and an
// exact value), and a fit that stops once its frequencies change by less than `epsilon`
// in total ends at most about gene copies x epsilon / 2 below its maximum: statistics of
// equal data may differ by twice that, so statistics within 4 x gene copies x epsilon
// (and never less than the rounding of the sums) are equal.
bool ld_statistic_at_least(double replicate, double observed, double gene_copies, double epsilon);

// True for a list {2, k, j}; otherwise ERROR 118 from `location`.
bool ld_is_pair(sel_loci loci, const char* location);

// The P-value of a linkage-disequilibrium test from N replicates in B = [sqrt N] batches
// of N / B + 1: `counts` makes one replicate and tells whether it is at least as extreme
// as the observed pair. The mean of the batch proportions goes to www.LdAuxReal, its
// s.d. (sqrt(sum (p_b - P)^2 / (B (B - 1))), 0 for one batch) to www.PrecisionOnPValueLD,
// B * (N / B + 1) to stats.replicates. With no batch (N < 1) there is no test: P 1,
// s.d. 0, no replicate. The stop flag, asked after every replicate, ends it with -1000.
double ld_batched_p_value(long N, settings& www, LdPairStatistics& stats, const std::function<bool()>& counts);
