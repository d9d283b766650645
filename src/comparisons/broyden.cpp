/*
 * Solves small systems of nonlinear equations by a quasi-Newton iteration and uses it to fit a
 * three-unknown divergence model. solve_with_restarts scales the observed values, chooses a start
 * and calls iterate. There each pass obtains QR factors of the Jacobian, freshly built or updated
 * from the last step, turns them into a Newton step and lets line_search shorten it. Residuals
 * travel through the member fvec_, which iterate sets and half_sum_squares fills, so neither
 * half_sum_squares nor line_search can run outside iterate. Vectors and matrices are used from
 * index 1.
 */
#include "comparisons/broyden.h"

#include <algorithm>
#include <cmath>

#include "core/ran3.h"

namespace {

constexpr int broyden_max_iterations = 200;
constexpr double function_tolerance = 1e-4;
// Rounded as the double product it is.
constexpr double initial_tolerance = 0.01 * function_tolerance;
constexpr double max_step_factor = 1000.0;
// Serves three tests: the shortest relative step line_search tries, the noise floor below which
// broyden_update ignores a component, and the relative change of x at which iterate stops.
constexpr double step_tolerance = 1e-7;
constexpr double gradient_tolerance = 1e-6;
constexpr double sufficient_decrease = 1e-4;
constexpr double difference_step = 1e-4;

// Magnitudes compared in the tests and scalings are those of the values rounded to double.
my_float magnitude(my_float v) { return std::fabs(static_cast<double>(v)); }
my_float root(my_float v) { return std::sqrt(static_cast<double>(v)); }
// A zero b counts as positive, so the result is zero only when a is.
my_float with_sign(my_float a, my_float b) { return b >= 0.0L ? magnitude(a) : -magnitude(a); }

// Largest magnitude of v[1] .. v[n]; a value that is not a number makes it infinite,
// so that no convergence test passes on it.
my_float largest_magnitude(const MyFloatVector& v, int n) {
  my_float m = 0.0L;
  for (int i = 1; i <= n; ++i) {
    // std::max(m, v) keeps m when v is not a number, so without this test such a value would go
    // unnoticed.
    if (std::isnan(v[i])) return HUGE_VALL;
    m = std::max(m, magnitude(v[i]));
  }
  return m;
}

// exp(e) in double precision, with stand-ins for the exponents beyond +-300.
my_float bounded_exp(my_float e, double below, double above) {
  const double x = static_cast<double>(e);
  if (x < -300.0) return below;
  if (x > 300.0) return above;
  return std::exp(x);
}

struct ModelExponents {
  my_float e1;
  my_float e2;
};

// -tau / (k theta0) and -tau / ((1 - k) theta0); a zero size counts as -400.
ModelExponents model_exponents(my_float theta0, my_float k, my_float tau) {
  const my_float e1 = (theta0 == 0.0L || k == 0.0L) ? -400.0L : -tau / (k * theta0);
  const my_float e2 = (theta0 == 0.0L || 1.0L - k == 0.0L) ? -400.0L : -tau / ((1.0L - k) * theta0);
  return {e1, e2};
}

}  // namespace

// Each residual is the model's expected value minus the observed one. With theta0 = 1, k = 0.5 and
// tau = 0 both exponentials are 1 and all three expected values equal 1, that is theta0.
void divergence_residuals(int, MyFloatVector& x, MyFloatVector& f) {
  const my_float theta0 = x[1];
  const my_float k = x[2];
  const my_float tau = x[3];
  const ModelExponents e = model_exponents(theta0, k, tau);
  const my_float e1 = bounded_exp(e.e1, 1e-50, 1e50);
  const my_float e2 = bounded_exp(e.e2, 1e-50, 1e50);
  f[1] = theta0 * (k + (1.0L - k) * e1) - x[4];
  f[2] = theta0 * ((1.0L - k) + k * e2) - x[5];
  f[3] = tau + theta0 - x[6];
}

void divergence_jacobian(int, MyFloatVector& x, MyFloatMatrix& j) {
  const my_float theta0 = x[1];
  const my_float k = x[2];
  const my_float tau = x[3];
  const ModelExponents e = model_exponents(theta0, k, tau);
  const my_float e1 = bounded_exp(e.e1, 1.1754943508222876e-39, 3.4028234663852886e+39);
  const my_float e2 = bounded_exp(e.e2, 1.1754943508222876e-39, 3.4028234663852886e+39);
  const my_float l = 1.0L - k;
  // Product rule on f[1]: the last term is theta0 * l times the derivative of the exponential,
  // whose exponent -tau / (k theta0) has the derivative tau / (k theta0 theta0). The other entries
  // follow the same way, with k and l exchanged in the second row.
  j[1][1] = k + l * e1 + (tau * l / (k * theta0)) * e1;
  j[1][2] = theta0 * (1.0L - e1 + (tau * l / (k * k * theta0)) * e1);
  j[1][3] = -(l / k) * e1;
  j[2][1] = l + k * e2 + (tau * k / (l * theta0)) * e2;
  j[2][2] = theta0 * (e2 - 1.0L - (tau * k / (l * l * theta0)) * e2);
  j[2][3] = -(k / l) * e2;
  j[3][1] = 1.0L;
  j[3][2] = 0.0L;
  j[3][3] = 1.0L;
}

TBroyden::TBroyden() : model_(6) {}

// Must come before solve_with_restarts, which works on model_ with the n_ and functions set here.
// The inputs are kept unscaled in d1_ to d3_ because each solve reloads model_ from them.
void TBroyden::set_problem(const my_float& d1, const my_float& d2, const my_float& d3) {
  n_ = 3;
  x_ = &model_;
  residuals_ = divergence_residuals;
  jacobian_ = divergence_jacobian;
  analytic_jacobian_ = 1;
  converged_ = 0;
  max_tries_ = 20;
  d1_ = d1;
  d2_ = d2;
  d3_ = d3;
}

// Replaces the functions of the divergence model, so set_problem is needed again before the next
// solve_with_restarts. A jacobian_ left from before is not called while analytic_jacobian_ is 0.
// Only the pointer x is kept, so the vector must outlive the use of unknowns().
void TBroyden::set_function(int n, MyFloatVector* x, ResidualFunction residuals) {
  n_ = n;
  x_ = x;
  residuals_ = residuals;
  analytic_jacobian_ = 0;
}

void TBroyden::set_function_and_jacobian(int n, MyFloatVector* x, ResidualFunction residuals,
                                         JacobianFunction jacobian) {
  n_ = n;
  x_ = x;
  residuals_ = residuals;
  jacobian_ = jacobian;
  analytic_jacobian_ = 1;
}

int TBroyden::solve_with_restarts(int& tries) {
  max_tries_ = tries;
  converged_ = 0;
  model_[4] = d1_;
  model_[5] = d2_;
  model_[6] = d3_;
  if (tries <= 0) return 1;
  for (int i = 1;; ++i) {
    // Dividing by the largest input lets the absolute tolerances suit data of any size. Inputs 2,
    // 4, 6 become 0.333, 0.667, 1, which gives the start theta0 = 0.5, tau = 0.5, k = 0.333. A
    // largest value of 0 is replaced by 1 to avoid dividing by zero.
    my_float m = std::max({model_[4], model_[5], model_[6]});
    if (m == 0.0L) m = 1.0L;
    for (int s = 4; s <= 6; ++s) model_[s] /= m;
    const my_float within = model_[4] + model_[5];
    theta0_ = within / 2.0L;
    tau_ = model_[6] - within / 2.0L;
    k_ = within == 0.0L ? 0.5L : model_[4] / within;
    // Later tries multiply each estimate by (200u + 1) / 100 for a draw u between 0 and 1, so by
    // 0.01 to 2.01. The draws go to theta0, tau and k in that order, and changing it changes the
    // results for a given sequence.
    if (i > 1) {
      long seed = 1;
      for (my_float* start : {&theta0_, &tau_, &k_}) *start *= (200.0L * ran3(&seed) + 1.0L) / 100.0L;
    }
    model_[1] = theta0_;
    model_[2] = k_;
    model_[3] = tau_;
    int check = 1;
    iterate(model_, n_, check);
    // Undo the scaling before the next try, which divides by the maximum again. theta0 and tau
    // scale with the inputs; k is a ratio and stays as it is.
    for (int s = 4; s <= 6; ++s) model_[s] *= m;
    theta0_ = model_[1] * m;
    tau_ = model_[3] * m;
    k_ = model_[2];
    converged_ = check == 0 ? 1 : 0;
    // A root with a negative size is rejected even though the solver converged, and another start
    // is tried while tries remain.
    if (theta0_ < 0.0L) {
      converged_ = 0;
      if (i >= max_tries_) return 1;
      continue;
    }
    if (check == 0) return 0;
    if (i >= max_tries_) return 1;
  }
}

// The residuals left in fvec_ matter as much as the returned value: iterate tests them for
// convergence and feeds them to the next update.
my_float TBroyden::half_sum_squares(MyFloatVector& x) {
  MyFloatVector& f = *fvec_;
  residuals_(working_count_, x, f);
  my_float sum = 0.0L;
  for (int i = 1; i <= working_count_; ++i) sum += f[i] * f[i];
  return 0.5L * sum;
}

void TBroyden::approx_fdjac(int n, MyFloatVector& x, MyFloatVector& fvec, MyFloatMatrix& df) {
  MyFloatVector f(n);
  for (int j = 1; j <= n; ++j) {
    const my_float kept = x[j];
    my_float h = difference_step * magnitude(kept);
    if (h == 0.0L) h = difference_step;
    // Subtracting back gives the step that was really added after rounding, so the quotient
    // divides by the true difference. x[j] is restored before the next column, which must vary one
    // unknown only.
    x[j] = kept + h;
    h = x[j] - kept;
    residuals_(n, x, f);
    x[j] = kept;
    for (int i = 1; i <= n; ++i) df[i][j] = (f[i] - fvec[i]) / h;
  }
}

// On return R lies above the diagonal of a with its diagonal in d, while column k of a, from row k
// down, holds the reflection vector and c[k] its divisor. form_factors needs all of these.
void TBroyden::qr_decompose(MyFloatMatrix& a, int n, MyFloatVector& c, MyFloatVector& d, bool& singular) {
  singular = false;
  for (int k = 1; k < n; ++k) {
    my_float scale = 0.0L;
    for (int i = k; i <= n; ++i) scale = std::max(scale, magnitude(a[i][k]));
    if (scale == 0.0L) {
      singular = true;
      c[k] = d[k] = 0.0L;
      continue;
    }
    for (int i = k; i <= n; ++i) a[i][k] /= scale;
    my_float sum = 0.0L;
    for (int i = k; i <= n; ++i) sum += a[i][k] * a[i][k];
    // Taking the sign of a[k][k] makes the next addition grow in magnitude, so it cannot cancel
    // and c[k] is not zero. For a column (3, 4): scale 4, scaled (0.75, 1), sigma 1.25, c = 1.25 *
    // 2 = 2.5 and d = -5, minus the column's length.
    const my_float sigma = with_sign(root(sum), a[k][k]);
    a[k][k] += sigma;
    c[k] = sigma * a[k][k];
    d[k] = -scale * sigma;
    for (int j = k + 1; j <= n; ++j) {
      sum = 0.0L;
      for (int i = k; i <= n; ++i) sum += a[i][k] * a[i][j];
      const my_float tau = sum / c[k];
      for (int i = k; i <= n; ++i) a[i][j] -= tau * a[i][k];
    }
  }
  d[n] = a[n][n];
  if (d[n] == 0.0L) singular = true;
}

// Computes c = a / sqrt(a*a + b*b) and s = b / sqrt(a*a + b*b), dividing the smaller by the larger
// so that no square overflows. With a = 3, b = 4, c is 0.6 and s 0.8; entries 3 and -4 in rows i
// and i + 1 become 5 and 0. The first branch also covers a and b both zero.
void TBroyden::rotate(MyFloatMatrix& r, MyFloatMatrix& qt, int n, int i, my_float a, my_float b) {
  my_float c;
  my_float s;
  if (a == 0.0L) {
    c = 0.0L;
    s = b >= 0.0L ? 1.0L : -1.0L;
  } else if (magnitude(a) > magnitude(b)) {
    const my_float f = b / a;
    c = with_sign(1.0L / root(1.0L + f * f), a);
    s = f * c;
  } else {
    const my_float f = a / b;
    s = with_sign(1.0L / root(1.0L + f * f), b);
    c = f * s;
  }
  // Columns left of i are zero in both rows of R and need no work. QT has no such zeros and is
  // rotated over its full width, which keeps the product of Q and R unchanged.
  for (int j = i; j <= n; ++j) {
    const my_float y = r[i][j];
    const my_float w = r[i + 1][j];
    r[i][j] = c * y - s * w;
    r[i + 1][j] = s * y + c * w;
  }
  for (int j = 1; j <= n; ++j) {
    const my_float y = qt[i][j];
    const my_float w = qt[i + 1][j];
    qt[i][j] = c * y - s * w;
    qt[i + 1][j] = s * y + c * w;
  }
}

// Expects u already multiplied by QT. Rotations from the last nonzero entry upwards gather u into
// u[1], which gives R one extra diagonal below the main one. The product then touches row 1 only,
// and a second sweep of rotations clears the extra diagonal.
void TBroyden::qr_update(MyFloatMatrix& r, MyFloatMatrix& qt, int n, MyFloatVector& u, MyFloatVector& v) {
  int k = n;
  while (k >= 1 && u[k] == 0.0L) --k;
  if (k < 1) k = 1;
  for (int i = k - 1; i >= 1; --i) {
    rotate(r, qt, n, i, u[i], -u[i + 1]);
    if (u[i] == 0.0L)
      u[i] = magnitude(u[i + 1]);
    else if (magnitude(u[i]) > magnitude(u[i + 1]))
      u[i] = magnitude(u[i]) * root(1.0L + (u[i + 1] / u[i]) * (u[i + 1] / u[i]));
    else
      u[i] = magnitude(u[i + 1]) * root(1.0L + (u[i] / u[i + 1]) * (u[i] / u[i + 1]));
  }
  for (int j = 1; j <= n; ++j) r[1][j] += u[1] * v[j];
  for (int i = 1; i < k; ++i) rotate(r, qt, n, i, r[i][i], -r[i + 1][i]);
}

// Tries x = xold + alam * p, starting with the full step, until f has fallen enough. check is 0
// for an accepted step and 1 for a failed search. p is shortened in place when longer than stpmax,
// and the residuals of the last trial stay in fvec_.
void TBroyden::line_search(int n, MyFloatVector& xold, my_float fold, MyFloatVector& g, MyFloatVector& p,
                           MyFloatVector& x, my_float& f, my_float stpmax, int& check) {
  check = 0;
  // A direction that is no longer finite (a Jacobian that divided by zero) cannot be
  // searched: the step fails at once.
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(p[i])) {
      for (int j = 1; j <= n; ++j) x[j] = xold[j];
      check = 1;
      return;
    }
  my_float sum = 0.0L;
  for (int i = 1; i <= n; ++i) sum += p[i] * p[i];
  sum = root(sum);
  if (sum > stpmax)
    for (int i = 1; i <= n; ++i) p[i] *= stpmax / sum;
  my_float slope = 0.0L;
  for (int i = 1; i <= n; ++i) slope += g[i] * p[i];
  my_float test = 0.0L;
  for (int i = 1; i <= n; ++i) test = std::max(test, magnitude(p[i]) / std::max(magnitude(xold[i]), 1.0L));
  // Below this factor no unknown would change by more than 1e-7 relative to the larger of its size
  // and 1. If the largest relative change is 0.01, the limit is 1e-5.
  const my_float alamin = step_tolerance / test;
  my_float alam = 1.0L;
  my_float alam2 = 0.0L;
  my_float f2 = 0.0L;
  for (;;) {
    for (int i = 1; i <= n; ++i) x[i] = xold[i] + alam * p[i];
    f = half_sum_squares(x);
    // Also ends the search on a step that is no longer a number.
    if (!(alam >= alamin)) {
      for (int i = 1; i <= n; ++i) x[i] = xold[i];
      check = 1;
      return;
    }
    if (f <= fold + sufficient_decrease * alam * slope) return;
    my_float tmplam;
    if (alam == 1.0L) {
      // Minimum of the parabola through fold, its slope and the value at the full step. With fold
      // = 1, slope = -2 and f = 3 the next factor is 2 / (2 * 4) = 0.25.
      tmplam = -slope / (2.0L * (f - fold - slope));
    } else {
      // From the second reduction on, a cubic is fitted through the last two trials, which is why
      // alam2 and f2 are kept. The new factor is held to at most half of the current one.
      const my_float rhs1 = f - fold - alam * slope;
      const my_float rhs2 = f2 - fold - alam2 * slope;
      const my_float a = (rhs1 / (alam * alam) - rhs2 / (alam2 * alam2)) / (alam - alam2);
      const my_float b = (-alam2 * rhs1 / (alam * alam) + alam * rhs2 / (alam2 * alam2)) / (alam - alam2);
      if (a == 0.0L) {
        tmplam = -slope / (2.0L * b);
      } else {
        const my_float disc = b * b - 3.0L * a * slope;
        if (disc < 0.0L) {
          check = 1;
          return;
        }
        tmplam = (-b + root(disc)) / (3.0L * a);
      }
      if (tmplam > 0.5L * alam) tmplam = 0.5L * alam;
    }
    alam2 = alam;
    f2 = f;
    // A factor that is not a number gives way to the tenth of the current one.
    alam = tmplam > 0.1L * alam ? tmplam : 0.1L * alam;
  }
}

namespace {

// The working arrays of one solve: the QR factors of the Jacobian (qt, r with its
// diagonal in d), the last point and its residuals, the gradient and the step.
struct SolveArrays {
  explicit SolveArrays(int n)
      : c(n), d(n), fvcold(n), g(n), p(n), s(n), t(n), w(n), xold(n), qt(my_matrix(1, n, 1, n)),
        r(my_matrix(1, n, 1, n)) {}
  // fvcold and xold carry the last point from newton_step to the next broyden_update, so one
  // instance must serve the whole solve; s, t and w are scratch space of the update.
  MyFloatVector c, d, fvcold, g, p, s, t, w, xold;
  MyFloatMatrix qt, r;
};

// After a fresh Householder decomposition of r: Q transposed formed explicitly, and r
// made upper triangular with its diagonal.
void form_factors(SolveArrays& a, int n) {
  MyFloatMatrix& qt = a.qt;
  MyFloatMatrix& r = a.r;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) qt[i][j] = i == j ? 1.0L : 0.0L;
  for (int k = 1; k < n; ++k) {
    if (a.c[k] == 0.0L) continue;
    for (int j = 1; j <= n; ++j) {
      my_float sigma = 0.0L;
      for (int i = k; i <= n; ++i) sigma += r[i][k] * qt[i][j];
      sigma /= a.c[k];
      for (int i = k; i <= n; ++i) qt[i][j] -= sigma * r[i][k];
    }
  }
  // Only now may the part below the diagonal be cleared: the loop above still read the reflection
  // vectors stored there.
  for (int i = 1; i <= n; ++i) {
    r[i][i] = a.d[i];
    for (int j = 1; j < i; ++j) r[i][j] = 0.0L;
  }
}

// The Broyden update of the factors by the last step; false when it leaves R singular.
bool broyden_update(SolveArrays& a, const MyFloatVector& x, const MyFloatVector& fvec, int n) {
  MyFloatMatrix& qt = a.qt;
  MyFloatMatrix& r = a.r;
  // s is the last step and t becomes R s. Then w is the change in the residuals minus what the old
  // Jacobian predicted for that step.
  for (int i = 1; i <= n; ++i) a.s[i] = x[i] - a.xold[i];
  for (int i = 1; i <= n; ++i) {
    my_float acc = 0.0L;
    for (int j = i; j <= n; ++j) acc += r[i][j] * a.s[j];
    a.t[i] = acc;
  }
  bool skip = true;
  for (int i = 1; i <= n; ++i) {
    my_float acc = 0.0L;
    for (int j = 1; j <= n; ++j) acc += qt[j][i] * a.t[j];
    a.w[i] = fvec[i] - a.fvcold[i] - acc;
    // Components within rounding noise of the residuals are zeroed; if all are, the old factors
    // are kept.
    if (magnitude(a.w[i]) >= step_tolerance * (magnitude(fvec[i]) + magnitude(a.fvcold[i])))
      skip = false;
    else
      a.w[i] = 0.0L;
  }
  if (skip) return true;
  for (int i = 1; i <= n; ++i) {
    my_float acc = 0.0L;
    for (int j = 1; j <= n; ++j) acc += qt[i][j] * a.w[j];
    a.t[i] = acc;
  }
  // Adding w s^T / (s . s) makes the new Jacobian reproduce the last step exactly. In one
  // dimension, slope 2, step 0.5 and change 1.5 give w = 0.5 and a new slope of 2 + 0.25 / 0.25 =
  // 3.
  my_float den = 0.0L;
  for (int i = 1; i <= n; ++i) den += a.s[i] * a.s[i];
  for (int i = 1; i <= n; ++i) a.s[i] /= den;
  TBroyden::qr_update(r, qt, n, a.t, a.s);
  for (int i = 1; i <= n; ++i) {
    if (r[i][i] == 0.0L) return false;
    a.d[i] = r[i][i];
  }
  return true;
}

// The gradient of half the sum of squares and the Newton step p from the factors; x
// and fvec are kept as the last point.
void newton_step(SolveArrays& a, const MyFloatVector& x, const MyFloatVector& fvec, int n) {
  MyFloatMatrix& qt = a.qt;
  MyFloatMatrix& r = a.r;
  for (int i = 1; i <= n; ++i) {
    my_float acc = 0.0L;
    for (int j = 1; j <= n; ++j) acc += qt[i][j] * fvec[j];
    a.p[i] = -acc;
  }
  for (int i = n; i >= 1; --i) {
    // The gradient is R^T QT fvec, here formed from p = -QT fvec. It must be taken before
    // back-substitution overwrites p.
    my_float acc = 0.0L;
    for (int j = 1; j <= i; ++j) acc -= r[j][i] * a.p[j];
    a.g[i] = acc;
  }
  for (int i = 1; i <= n; ++i) {
    a.xold[i] = x[i];
    a.fvcold[i] = fvec[i];
  }
  // Back-substitution R p = p.
  a.p[n] /= a.d[n];
  for (int i = n - 1; i >= 1; --i) {
    my_float acc = 0.0L;
    for (int j = i + 1; j <= n; ++j) acc += r[i][j] * a.p[j];
    a.p[i] = (a.p[i] - acc) / a.d[i];
  }
}

}  // namespace

void TBroyden::iterate(MyFloatVector& x, int n, int& check) {
  SolveArrays a(n);
  MyFloatVector fvec(n);
  working_count_ = n;
  fvec_ = &fvec;
  // The residual vector is this solve's; it is not kept past the return.
  struct Release {
    MyFloatVector*& v;
    ~Release() { v = nullptr; }
  } release{fvec_};

  my_float f = half_sum_squares(x);
  // The start must meet a limit a hundred times stricter than later points, so a merely close
  // start still gets a step.
  if (largest_magnitude(fvec, n) < initial_tolerance) {
    check = 0;
    return;
  }
  my_float sum = 0.0L;
  for (int i = 1; i <= n; ++i) sum += x[i] * x[i];
  const my_float stpmax = max_step_factor * std::max(root(sum), static_cast<my_float>(n));
  bool restart = true;
  for (int its = 1; its <= broyden_max_iterations; ++its) {
    if (restart) {
      if (analytic_jacobian_)
        jacobian_(n, x, a.r);
      else
        approx_fdjac(n, x, fvec, a.r);
      bool singular = false;
      qr_decompose(a.r, n, a.c, a.d, singular);
      if (singular) {
        check = 1;
        return;
      }
      form_factors(a, n);
    } else if (!broyden_update(a, x, fvec, n)) {
      check = 1;
      return;
    }
    newton_step(a, x, fvec, n);
    const my_float fold = f;
    line_search(n, a.xold, fold, a.g, a.p, x, f, stpmax, check);
    if (largest_magnitude(fvec, n) < function_tolerance) {
      check = 0;
      return;
    }
    // After a failed search a fresh Jacobian leaves nothing else to try. With an updated one, a
    // near-zero gradient means a minimum of f that is not a root, and check stays 1; otherwise the
    // Jacobian is rebuilt. An analytic Jacobian is fresh in every pass and so never gets beyond
    // the first return.
    if (check) {
      if (restart) return;
      my_float test = 0.0L;
      const my_float den = std::max(f, 0.5L * n);
      for (int i = 1; i <= n; ++i)
        test = std::max(test, magnitude(a.g[i]) * std::max(magnitude(x[i]), 1.0L) / den);
      if (test < gradient_tolerance) return;
      restart = true;
    } else {
      restart = analytic_jacobian_ != 0;
      my_float test = 0.0L;
      for (int i = 1; i <= n; ++i)
        test = std::max(test, magnitude(x[i] - a.xold[i]) / std::max(magnitude(x[i]), 1.0L));
      // check is still 0 from line_search, so an x that has stopped moving counts as converged
      // even with residuals above the tolerance.
      if (test < step_tolerance) return;
    }
  }
  check = 1;
}
