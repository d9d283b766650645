#include "core/deviates.h"

#include <climits>
#include <cmath>

#include "core/numerical.h"
#include "core/ran3.h"

namespace {

// ran3 can return exactly 0, whose logarithm is -inf: one generator step
// stands in for it, without drawing again.
constexpr double kSmallestStep = 1e-9;

double positive_uniform(long* idum) {
  const double u = ran3(idum);
  return u > 0.0 ? u : kSmallestStep;
}

// A quotient of logarithms can be far beyond int (p close to 1) or not finite
// (p outside (0, 1)); converting such a value to int is undefined. Large values
// saturate; a value that is not finite has no count and gives 0.
int saturated_floor(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::floor(v);
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

double gamma_deviate_int(int ia) {
  long idum = 1;
  if (ia <= 0) return 0.0;
  if (ia < 6) {
    double x = 1.0;
    for (int j = 0; j < ia; ++j) x *= positive_uniform(&idum);
    return -std::log(x);
  }
  // Rejection from a Lorentzian comparison function.
  const double am = ia - 1;
  const double s = std::sqrt(2.0 * am + 1.0);
  double x = 0.0;
  double e = 0.0;
  do {
    double y = 0.0;
    do {
      double p = 0.0;
      double q = 0.0;
      do {
        p = 2.0 * ran3(&idum) - 1.0;
        q = 2.0 * ran3(&idum) - 1.0;
      } while (p * p + q * q > 1.0);
      y = q / p;
      x = s * y + am;
    } while (x <= 0.0);
    e = (1.0 + y * y) * std::exp(am * std::log(x / am) - s * y);
  } while (ran3(&idum) > e);
  return x;
}

double gamma_deviate(double a) {
  long idum = 1;
  if (a <= 0.0) return 0.0;
  const int ia = static_cast<int>(std::floor(a));
  const double f = a - ia;
  const double g = ia > 0 ? gamma_deviate_int(ia) : 0.0;
  if (f == 0.0) return g;
  // Fractional shape: the GS algorithm of Ahrens and Dieter.
  constexpr double kE = 2.718281828459;
  const double b = (f + kE) / kE;
  double x = 0.0;
  for (;;) {
    const double p = b * ran3(&idum);
    if (p > 1.0) {
      x = -std::log((b - p) / f);
      if (ran3(&idum) <= std::pow(x, f - 1.0)) break;
    } else {
      x = std::pow(p, 1.0 / f);
      if (ran3(&idum) <= std::exp(-x)) break;
    }
  }
  return x + g;
}

long PoissonDeviate::draw(float xm, long* idum) {
  float em = 0.0f;
  if (xm < 12.0f) {
    // Direct method: multiply uniforms until the product falls to exp(-xm).
    if (xm != oldm_) {
      oldm_ = xm;
      g_ = static_cast<float>(std::exp(-static_cast<double>(xm)));
    }
    em = -1.0f;
    float t = 1.0f;
    do {
      em += 1.0f;
      t = static_cast<float>(t * ran3(idum));
    } while (t > g_);
    return static_cast<long>(em);
  }
  // Rejection from a Lorentzian comparison function.
  if (xm != oldm_) {
    oldm_ = xm;
    sq_ = static_cast<float>(std::sqrt(2.0 * xm));
    alxm_ = static_cast<float>(std::log(static_cast<double>(xm)));
    g_ = static_cast<float>(xm * alxm_ - log_gamma(xm + 1.0));
  }
  float t = 0.0f;
  do {
    float y = 0.0f;
    do {
      y = static_cast<float>(std::tan(3.141592654 * ran3(idum)));
      em = sq_ * y + xm;
    } while (em < 0.0f);
    em = std::floor(em);
    t = static_cast<float>(0.9 * (1.0 + y * y) *
                           std::exp(em * alxm_ - log_gamma(em + 1.0) - g_));
  } while (ran3(idum) > t);
  return static_cast<long>(em);
}

int geometric_deviate(const double& p) {
  if (p < 1e-10 || p == 1.0) return 0;
  long idum = 1;
  return saturated_floor(std::log(positive_uniform(&idum)) / std::log(p));
}

int geometric_failures_deviate(const double& p) {
  long idum = 1;
  // Truncation toward zero of a non-negative quotient (or a negative one for p > 1).
  const double v = std::log(1.0 - ran3(&idum)) / std::log(1.0 - p);
  return saturated_floor(v < 0.0 ? std::ceil(v) : v);
}
