/*
 * Computes log-gamma, log-factorials, incomplete gamma and beta functions and chi-square tails,
 * and finds roots within a bracket. Prob_of_chi_sq halves its arguments and hands them to gser or
 * gcf, whichever converges quickly there; both take ln Γ(a) from log_gamma and finish with the
 * same prefactor. The factorial functions fill process-wide tables on first use. When a gamma
 * iteration or the root finder runs out of steps, it reports this and still returns a value.
 */
#include "core/numerical.h"

#include <array>
#include <cmath>

#include "core/message_log.h"

namespace {

void report_numerical_error(const char* location) {
  message_log.report(ERROR, location, MessageCode::numerical_error);
}

// Lanczos series coefficients (gamma = 5, six terms).
constexpr double kLanczosC0 = 1.000000000190015;
constexpr double kLanczos[6] = {76.18009172947146,     -86.50532032941678,
                                24.01409824083091,     -1.231739572450155,
                                0.001208650973866179, -5.395239384953e-06};
constexpr double kSqrtTwoPi = 2.5066282746310005;

// Both caches cover n = 0..100; 0.0 marks an entry not computed yet
// (ln n! > 0 for every cached n >= 2).
constexpr int kCachedFactorials = 101;
std::array<double, kCachedFactorials> factln_cache{};
std::array<long double, kCachedFactorials> factlnl_cache{};

// Incomplete gamma iteration limits.
constexpr int kGammaItMax = 100;
constexpr float kGammaEps = 3.0e-7f;
constexpr float kGammaFpMin = 1.0e-30f;

// exp(-x + a ln x - gln): the prefactor shared by both incomplete-gamma forms.
// Evaluated in double, the product rounded to float by the caller's store.
double gamma_prefactor(float a, float x, float gln) {
  // Summing logarithms keeps the power and the gamma function from overflowing separately before
  // they cancel.
  return std::exp(-x + a * std::log(static_cast<double>(x)) - gln);
}

}  // namespace

double log_gamma(double x) {
  double t = x + 5.5;
  t -= (x + 0.5) * std::log(t);
  double s = kLanczosC0;
  for (int k = 0; k < 6; ++k) s += kLanczos[k] / (x + (k + 1));
  // Dividing by x turns the series for Γ(x + 1) into Γ(x). For x = 1 the logarithm and t are both
  // about 3.6923, which gives ln Γ(1) = 0.
  return std::log(kSqrtTwoPi * s / x) - t;
}

long double log_gamma_ld(long double x) {
  long double t = x + 5.5L;
  // The logarithms are taken in double; only the arithmetic around them is long double.
  t -= (x + 0.5L) * static_cast<long double>(std::log(static_cast<double>(t)));
  long double s = kLanczosC0;
  for (int k = 0; k < 6; ++k) s += kLanczos[k] / (x + (k + 1));
  return static_cast<long double>(std::log(static_cast<double>(kSqrtTwoPi * s / x))) - t;
}

double factln(int n) {
  if (n < 0) {
    report_numerical_error("factln(int n) negative factorial: setting it to zero");
    return 0.0;
  }
  // 0! and 1! have logarithm 0, which the cache would read as not computed, so they are answered
  // before it.
  if (n <= 1) return 0.0;
  if (n < kCachedFactorials) {
    double& entry = factln_cache[n];
    // n! = Γ(n + 1), so n = 5 stores ln Γ(6) = ln 120, about 4.787.
    if (entry == 0.0) entry = log_gamma(n + 1.0);
    return entry;
  }
  return log_gamma(n + 1.0);
}

long double factlnl(int n) {
  if (n < 0) {
    *log_stream << "factlnl(int n) negative factorial: setting it to zero" << std::endl;
    return 0.0L;
  }
  if (n <= 1) return 0.0L;
  if (n < kCachedFactorials) {
    long double& entry = factlnl_cache[n];
    if (entry == 0.0L) entry = log_gamma_ld(n + 1.0L);
    return entry;
  }
  return log_gamma_ld(n + 1.0L);
}

double log_factorial_sum(const float& x) {
  // The 0.1 lifts a count that rounding left just below a whole number: 2.9999998 gives 3, not 2.
  const int n = static_cast<int>(x + 0.1);
  double sum = 0.0;
  for (int k = 2; k <= n; ++k) sum += std::log(static_cast<double>(k));
  return sum;
}

void gser(float* gamser, float a, float x, float* gln) {
  *gln = static_cast<float>(log_gamma(a));
  if (x <= 0.0f) {
    if (x < 0.0f) report_numerical_error("gser() x less than 0");
    *gamser = 0.0f;
    return;
  }
  float ap = a;
  float del = 1.0f / a;
  float sum = del;
  for (int n = 1; n <= kGammaItMax; ++n) {
    ap += 1.0f;
    // Each term is the one before times x / (a + n). With a = 1 and x = 1 the terms 1, 1/2, 1/6
    // sum to about 1.718, and the prefactor 1/e makes that 0.632.
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * kGammaEps) {
      *gamser = static_cast<float>(sum * gamma_prefactor(a, x, *gln));
      return;
    }
  }
  report_numerical_error("gser() a too large, ITMAX too small ");
  // The partial sum is the best estimate there is; callers only need a finite value.
  *gamser = static_cast<float>(sum * gamma_prefactor(a, x, *gln));
}

void gcf(float* gammcf, float a, float x, float* gln) {
  *gln = static_cast<float>(log_gamma(a));
  float b = x + 1.0f - a;
  // A huge finite c stands for the infinite starting value of Lentz's method.
  float c = 1.0f / kGammaFpMin;
  // Prob_of_chi_sq calls this only for x >= a + 1, where b starts at about 2 or more and cannot be
  // zero.
  float d = 1.0f / b;
  float h = d;
  int i = 1;
  for (; i <= kGammaItMax; ++i) {
    const float an = -i * (i - a);
    b += 2.0f;
    d = an * d + b;
    // The floor on d and c keeps the divisions by them finite when a partial denominator vanishes.
    if (std::fabs(d) < kGammaFpMin) d = kGammaFpMin;
    c = b + an / c;
    if (std::fabs(c) < kGammaFpMin) c = kGammaFpMin;
    d = 1.0f / d;
    const float del = d * c;
    h *= del;
    if (std::fabs(del - 1.0f) < kGammaEps) break;
  }
  if (i > kGammaItMax) report_numerical_error("gcf() a too large, ITMAX too small in gcf");
  *gammcf = static_cast<float>(gamma_prefactor(a, x, *gln) * h);
}

namespace {

// Continued fraction of the incomplete beta function (modified Lentz), converging for
// x < (a + 1) / (a + b + 2).
double beta_continued_fraction(double a, double b, double x) {
  constexpr double tiny = 1e-300;
  constexpr double eps = 1e-15;
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 1000; ++m) {
    const double m2 = 2.0 * m;
    // Each m applies the even coefficient, then the odd one; the convergence test below sees the
    // factor of the odd step.
    for (const double aa : {m * (b - m) * x / ((a + m2 - 1.0) * (a + m2)),
                            -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0))}) {
      d = 1.0 + aa * d;
      if (std::fabs(d) < tiny) d = tiny;
      c = 1.0 + aa / c;
      if (std::fabs(c) < tiny) c = tiny;
      d = 1.0 / d;
      h *= d * c;
    }
    if (std::fabs(d * c - 1.0) < eps) break;
  }
  return h;
}

}  // namespace

double incomplete_beta(double a, double b, double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
  if (x < (a + 1.0) / (a + b + 2.0)) return front * beta_continued_fraction(a, b, x) / a;
  // Uses I_x(a, b) = 1 - I_(1-x)(b, a) to stay where the fraction converges fast. For a = 2, b =
  // 3, x = 0.5 the limit is 3/7, so this branch is taken and gives 0.6875.
  return 1.0 - front * beta_continued_fraction(b, a, 1.0 - x) / b;
}

float Prob_of_chi_sq(float df, float chi2) {
  const float a = df * 0.5f;
  const float x = chi2 * 0.5f;
  if (x < 0.0f) {
    report_numerical_error("Prob_of_chi_sq()  invalid arguments");
    return -1.0f;
  }
  if (a <= 0.0f) return -1.0f;
  float gln = 0.0f;
  // The series suits small x and the fraction large x. With df = 2 and chi2 = 3, a = 1 and x =
  // 1.5, so the series gives 0.777 and the tail is 0.223.
  if (x < a + 1.0f) {
    float gamser = 0.0f;
    gser(&gamser, a, x, &gln);
    return 1.0f - gamser;
  }
  float gammcf = 0.0f;
  gcf(&gammcf, a, x, &gln);
  return gammcf;
}

float zbrent(float (*func)(float), float x1, float x2, float tol) {
  constexpr int kItMax = 100;
  constexpr float kEps = 3.0e-8f;
  float a = x1;
  float b = x2;
  float c = x2;
  float d = 0.0f;
  float e = 0.0f;
  float fa = func(a);
  float fb = func(b);
  if ((fa > 0.0f && fb > 0.0f) || (fa < 0.0f && fb < 0.0f)) {
    report_numerical_error("zbrent() root must be bracketed in zbrent");
    return 0.0f;
  }
  // Giving c the sign of b makes the first pass reset c to a and set d and e before they are used.
  float fc = fb;
  for (int iter = 1; iter <= kItMax; ++iter) {
    if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
      // Root lies between a and b: make c the far end of the bracket.
      c = a;
      fc = fa;
      e = d = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      // Keep b the best estimate.
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    // The term in |b| keeps the tolerance from falling below the spacing of floats near the root.
    const float tol1 = 2.0f * kEps * std::fabs(b) + 0.5f * tol;
    const float xm = 0.5f * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0f) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      // Inverse quadratic interpolation (secant when only two points are distinct).
      const float s = fb / fa;
      float p = 0.0f;
      float q = 0.0f;
      if (a == c) {
        p = 2.0f * xm * s;
        q = 1.0f - s;
      } else {
        q = fa / fc;
        const float r = fb / fc;
        p = s * (2.0f * xm * q * (q - r) - (b - a) * (r - 1.0f));
        q = (q - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      // The sign of the step moves into q, so the test below can compare a non-negative p.
      if (p > 0.0f) q = -q;
      p = std::fabs(p);
      const float min1 = 3.0f * xm * q - std::fabs(tol1 * q);
      const float min2 = std::fabs(e * q);
      // Interpolation is accepted only if it goes less than three quarters of the way to c and
      // less than half the step before last; otherwise the bracket is bisected.
      if (2.0f * p < (min1 < min2 ? min1 : min2)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    if (std::fabs(d) > tol1) {
      b += d;
    } else {
      // A step of at least tol1 towards c lets the bracket close once b is near the root.
      b += (xm >= 0.0f ? std::fabs(tol1) : -std::fabs(tol1));
    }
    fb = func(b);
  }
  report_numerical_error("zbrent() maximum number of iterations exceeded in zbrent");
  return 0.0f;
}
