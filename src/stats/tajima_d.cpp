#include "stats/tajima_d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numerical.h"
#include "stats/theta_estimators.h"

namespace {

struct TajimaConstants {
  double a1 = 0.0;
  double e1 = 0.0;
  double e2 = 0.0;
};

// Simulated samples included: their a2 summed as (1/i)/i gives, below 2^20 gene copies,
// the very doubles of harmonic_sums' 1/i^2, so each replicate sums once.
TajimaConstants tajima_constants(std::int64_t n) {
  const HarmonicSums h = harmonic_sums(n);
  const double a1 = h.a1;
  const double a2 = h.a2;
  const double nd = static_cast<double>(n);
  const double b1 = (nd + 1) / (3 * (nd - 1));
  const double b2 = 2 * (nd * nd + nd + 3) / (9 * nd * (nd - 1));
  const double c1 = b1 - 1 / a1;
  const double c2 = b2 - (nd + 2) / (a1 * nd) + a2 / (a1 * a1);
  TajimaConstants c;
  c.a1 = a1;
  c.e1 = c1 / a1;
  c.e2 = c2 / (a1 * a1 + a2);
  return c;
}

}  // namespace

TajimaD calc_tajima_D(std::int64_t n, double pi, double S) {
  TajimaD r;
  r.p = -1.0;
  // Below 4 copies pi equals S / a1 and the variance is 0 whatever the sample: D is 0/0.
  if (n < tajima_min_copies) {
    r.d = std::numeric_limits<double>::quiet_NaN();
    return r;
  }
  if (S <= 0) return r;
  const TajimaConstants c = tajima_constants(n);
  if (std::fabs(pi - S / c.a1) >= 1e-15) {
    const double v = c.e1 * S + c.e2 * S * (S - 1);
    if (v <= 0) return r;
    r.d = (pi - S / c.a1) / std::sqrt(v);
  }
  if (c.e2 <= 0) {
    r.d = 0.0;
    return r;
  }
  r.p = tajima_beta_p_value(n, r.d);
  return r;
}

TajimaD calc_tajima_D_simulated(std::int64_t n, double pi, double S) {
  TajimaD r;
  if (S <= 0) {
    r.p = -1.0;
    return r;
  }
  const TajimaConstants c = tajima_constants(n);
  const double v = c.e1 * S + c.e2 * S * (S - 1);
  if (v <= 0) {
    r.p = -1.0;
    return r;
  }
  r.d = (pi - S / c.a1) / std::sqrt(v);
  return r;
}

double tajima_beta_p_value(std::int64_t n, double d) {
  const TajimaConstants c = tajima_constants(n);
  if (!(c.e2 > 0)) return -1.0;
  const double nd = static_cast<double>(n);
  const double sd = std::sqrt(c.e2);
  const double d_min = (2 / nd - 1 / c.a1) / sd;
  const double d_max = ((n % 2 == 0 ? nd / (2 * (nd - 1)) : (nd + 1) / (2 * nd)) - 1 / c.a1) / sd;
  const double range = d_max - d_min;
  const double alpha = -(1 + d_min * d_max) * d_max / range;
  const double beta = (1 + d_min * d_max) * d_min / range;
  if (!(range > 0) || !(alpha > 0) || !(beta > 0)) return -1.0;
  // (D - Dmin) / (Dmax - Dmin) follows the beta distribution of shapes beta and alpha.
  const double x = std::clamp((d - d_min) / range, 0.0, 1.0);
  const double below = incomplete_beta(beta, alpha, x);
  return std::min(1.0, 2 * std::min(below, 1 - below));
}
