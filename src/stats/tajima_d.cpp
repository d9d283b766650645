#include "stats/tajima_d.h"

#include <cmath>

namespace {

struct TajimaConstants {
  double a1 = 0.0;
  double e1 = 0.0;
  double e2 = 0.0;
};

TajimaConstants tajima_constants(int n, bool simulated) {
  double a1 = 0.0;
  double a2 = 0.0;
  for (int i = 1; i < n; ++i) {
    a1 += 1.0 / i;
    a2 += simulated ? (1.0 / i) / i : 1.0 / (static_cast<double>(i) * i);
  }
  const double nd = n;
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

TajimaD calc_tajima_D(int n, double pi, double S) {
  TajimaD r;
  if (S <= 0) {
    r.p_not_computed = true;
    return r;
  }
  const TajimaConstants c = tajima_constants(n, false);
  if (std::fabs(pi - S / c.a1) >= 1e-15) {
    const double v = c.e1 * S + c.e2 * S * (S - 1);
    if (v <= 0) {
      r.p_not_computed = true;
      return r;
    }
    r.d = (pi - S / c.a1) / std::sqrt(v);
  }
  if (c.e2 <= 0) {
    r.d = 0.0;
    r.p_not_computed = true;
  }
  return r;
}

TajimaD calc_tajima_D_simulated(int n, double pi, double S) {
  TajimaD r;
  if (S <= 0) {
    r.p_not_computed = true;
    return r;
  }
  const TajimaConstants c = tajima_constants(n, true);
  const double v = c.e1 * S + c.e2 * S * (S - 1);
  if (v <= 0) {
    r.p_not_computed = true;
    return r;
  }
  r.d = (pi - S / c.a1) / std::sqrt(v);
  return r;
}
