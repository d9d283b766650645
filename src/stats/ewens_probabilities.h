#pragma once

#include <cstdint>

#include "stats/bnum_mat.h"

// Probabilities of Ewens' sampling formula for n gene copies under theta, from the
// normalised Stirling numbers of `table` (which must serve n and k).

// P(K < k | n, theta), clamped to [0, 1]; 0 for k <= 1.
long double ewens_prob_fewer_alleles(const BnumMat& table, int k, int n, double theta);

// ln P(K < k | n, theta), summed term by term in logarithms so that a probability far
// below the rounding of 1 - P(K >= k) keeps its precision: -infinity for k <= 1 (and for
// theta <= 0). The table must serve n rows and k - 1 columns.
long double ewens_log_prob_fewer_alleles(const BnumMat& table, int k, int n, double theta);

// ln P(K >= k | n, theta), summed term by term over the upper tail so that a tail far
// below the rounding of 1 - P(K < k) keeps its precision: 0 for k <= 1, -infinity for
// k > n. The table must serve n rows (grow_stirling_table); its columns are extended
// as far as the tail needs, and computed one by one past its column limit.
long double ewens_log_prob_at_least(BnumMat& table, int k, int n, double theta);

// P(K = k | n, theta); 1 for k = 1 and 0 otherwise when theta <= 0; 0 when
// theta > 10000 or k >= n.
double ewens_prob_k_alleles(const BnumMat& table, int k, int n, double theta);

// Expected number of alleles E(k) = sum over i = 0..n-1 of theta / (theta + i);
// 1 when theta <= 0, else 0 when n <= 0.
double calc_exp_no_alleles(double theta, std::int64_t n);
