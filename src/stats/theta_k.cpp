/*
 * Finds theta by bisection on the expected number of alleles, then each confidence bound by
 * bisection on a tail probability of the allele count. Both bound searches start from the
 * estimate, so it must come first. The probabilities read the Stirling table, which therefore has
 * to be grown before them.
 */
#include "stats/theta_k.h"

#include <cmath>

#include "stats/ewens_probabilities.h"

namespace {

constexpr int max_steps = 10000;

}  // namespace

ThetaK calc_theta_k(BnumMat& table, int& table_ready, std::int64_t n, int k, double alpha) {
  ThetaK r;
  if (k <= 1) return r;
  auto expected = [&](double t) {
    const double e = calc_exp_no_alleles(t, n);
    r.exp_num_alleles = e;
    return e;
  };
  double lo = 0.1;
  // E rises with theta, so lo is lowered until E(lo) <= k and hi raised until E(hi) >= k.
  for (int i = 0; i < max_steps && expected(lo) > k; ++i) lo /= 10;
  double hi = 10;
  for (int i = 0; i < max_steps && expected(hi) < k; ++i) hi *= 10;
  double mid = lo;
  for (int i = 0; i < max_steps && hi - lo > 1e-7; ++i) {
    mid = (hi + lo) / 2;
    if (expected(mid) > k)
      hi = mid;
    else
      lo = mid;
  }
  r.theta = mid;

  // Growth is tried before the limits on n and k are tested, so the table may change even when no
  // interval is computed.
  if (grow_stirling_table(table, table_ready, static_cast<double>(n), k) == 0 || n > 4999 || k > 999) {
    r.low = 0.0;
    r.high = theta_k_unbounded;
    return r;
  }
  const int copies = static_cast<int>(n);  // within the table's rows
  auto fewer = [&](double t) -> long double {
    return t > 10000 ? 0.0L : ewens_prob_fewer_alleles(table, k, copies, t);
  };
  auto at_most = [&](double t) -> long double {
    return fewer(t) + ewens_prob_k_alleles(table, k, copies, t);
  };
  const long double lower_tail = alpha / 2;
  const long double upper_tail = 1 - alpha / 2;

  // Upper bound: P(K < k | t) = alpha / 2.
  // The bracketing loops are bounded too, so that a probability that cannot be
  // evaluated near 0 or infinity never hangs the run.
  double a = r.theta;
  // The tail falls as t rises, so a shrinks and b grows until they enclose the target: 0.025 for
  // alpha = 0.05, and 0.975 in the lower-bound search.
  for (int i = 0; i < max_steps && fewer(a) < lower_tail; ++i) a /= 3;
  double b = r.theta;
  for (int i = 0; i < max_steps && fewer(b) > lower_tail; ++i) b *= 3;
  mid = a;
  for (int i = 0; i < max_steps && std::fabs(b - a) > 1e-7; ++i) {
    mid = (a + b) / 2;
    if (fewer(mid) <= lower_tail)
      b = mid;
    else
      a = mid;
  }
  r.high = mid;

  // Lower bound: P(K <= k | t) = 1 - alpha / 2.
  a = r.theta;
  for (int i = 0; i < max_steps && at_most(a) < upper_tail; ++i) a /= 3;
  double c = r.theta;
  for (int i = 0; i < max_steps && at_most(c) > upper_tail; ++i) c *= 3;
  mid = a;
  for (int i = 0; i < max_steps && std::fabs(c - a) > 1e-7; ++i) {
    mid = (a + c) / 2;
    if (at_most(mid) <= upper_tail)
      c = mid;
    else
      a = mid;
  }
  r.low = mid;
  return r;
}
