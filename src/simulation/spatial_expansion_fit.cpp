#include "simulation/spatial_expansion_fit.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "core/message_log.h"
#include "core/numerical.h"
#include "core/ran3.h"
#include "simulation/least_squares_search.h"

namespace {

// The two sums of the spatial-expansion model, each over j = 0 .. i:
// sum (r^j tau^(i-j) / (i-j)!) and sum (tau^j / j!) q^(i-j).
double ratio_then_tau_sum(double r, double tau, int i) {
  const double log_r = std::log(r);
  const double log_tau = std::log(tau);
  double sum = 0.0;
  for (int j = 0; j <= i; ++j) sum += std::exp(j * log_r + (i - j) * log_tau - factln(i - j));
  return sum;
}

double tau_then_ratio_sum(double tau, double q, int i) {
  const double log_q = std::log(q);
  const double log_tau = std::log(tau);
  double sum = 0.0;
  for (int j = 0; j <= i; ++j) sum += std::exp(j * log_tau - factln(j) + (i - j) * log_q);
  return sum;
}

// The model with deme size theta_before entering the middle term and
// theta_after the others; `cut_last` applies the 300 rule to the last exponent.
double spatial_freq(double theta_before, double theta_after, double tau, double M, int i,
                    bool cut_last) {
  const double b = theta_after + M + 1.0;
  const double a = std::exp(i * std::log(theta_after) - (i + 1) * std::log(b));
  const double return_exponent = (1.0 + M) * tau / theta_after;
  const double returned = return_exponent >= 300.0 ? 0.0 : std::exp(-return_exponent);
  const double b_term = std::exp(-tau) * (returned + M) / ((1.0 + M) * (1.0 + theta_before)) *
                        ratio_then_tau_sum(theta_before / (1.0 + theta_before), tau, i);
  const double last_exponent = b * tau / theta_after;
  const double last = cut_last && last_exponent > 300.0 ? 0.0 : std::exp(-last_exponent);
  const double c_term = last / b * tau_then_ratio_sum(tau, theta_after / b, i);
  return a + b_term - c_term;
}

template <class Freq>
double ssd_of(Freq freq, std::span<const double> x, std::span<const double> y, int n) {
  double s = 0.0;
  for (int i = 1; i < n; ++i) {
    const double d = freq(static_cast<int>(x[i])) - y[i];
    s += d * d;
  }
  return s;
}

double uniform() {
  long seed = 1;
  return ran3(&seed);
}

// Moves `value` up by `step` from where it stands or, failing that, to
// `remembered - step`, keeping a move only when it lowers ssd0. `after` is the
// partner rule applied after each change of value (back moves included).
template <class Ssd, class After>
void try_moves(double& value, double remembered, double step, double& ssd0, Ssd ssd_now,
               After after) {
  value += step;
  after();
  double s = ssd_now();
  if (s < ssd0) {
    ssd0 = s;
    return;
  }
  value = remembered - step;
  after();
  s = ssd_now();
  if (s < ssd0) {
    ssd0 = s;
    return;
  }
  value = remembered;
  after();
}

// Start values shared by both searches: m0 from the share of identical pairs,
// the mean number of differences.
struct StartScale {
  double m0 = 100.0;
  double mean = 0.0;
};

StartScale start_scale(std::span<const double> y, int n) {
  StartScale s;
  const double f0 = y[1];
  if (f0 > 0.0) s.m0 = 1.0 / f0 - 1.0;
  for (int k = 0; k <= n - 2; ++k) s.mean += k * y[k + 1];
  return s;
}

void log_no_convergence(int iterations, double criterion) {
  if (log_stream->good())
    *log_stream << "\t\tno convergence after " << iterations << " steps (#=" << criterion << ")\n";
}

// The largest M of the constant-size fit: beyond it the model hardly changes, and an M
// growing without bound would otherwise end the search before theta and tau are fitted.
constexpr double kLargestM = 99999.0;

// One pattern search of the constant-size model from `p`, within `max_steps` iterations:
// M, theta and tau in turn, M kept at most kLargestM. A moved parameter's step grows
// fourfold, one that stayed has it halved; a theta or tau step past 10000 means the
// search runs away and ends it.
template <class Ssd>
LeastSquareFit search_constant(SpatialExpansionParams& p, Ssd ssd_now, const StartScale& scale,
                              int max_steps, double epsilon) {
  auto theta0_follows = [&] { p.theta0 = p.theta1; };
  auto M_bounded = [&] { p.M = std::min(p.M, kLargestM); };
  auto nothing = [] {};
  auto adapt = [](double& step, bool moved) {
    step *= moved ? 4.0 : 0.5;
    return step > 10000.0;
  };
  double step_theta = 0.95;
  double step_tau = 0.5 * scale.mean + 0.5;
  double step_M = 0.5 * scale.m0 + 0.5;
  LeastSquareFit end;
  end.criterion = 0.95;
  while (max_steps > 0 && end.iterations < max_steps && end.criterion > epsilon) {
    double ssd0 = ssd_now();
    const SpatialExpansionParams old = p;
    if (step_M < epsilon)
      step_M = 0.0;
    else
      try_moves(p.M, old.M, step_M, ssd0, ssd_now, M_bounded);
    step_M *= p.M != old.M ? 4.0 : 0.5;
    if (step_theta < epsilon)
      step_theta = 0.0;
    else
      try_moves(p.theta1, old.theta1, step_theta, ssd0, ssd_now, theta0_follows);
    bool runaway = adapt(step_theta, p.theta1 != old.theta1);
    if (!runaway) {
      if (step_tau < epsilon)
        step_tau = 0.0;
      else
        try_moves(p.tau, old.tau, step_tau, ssd0, ssd_now, nothing);
      runaway = adapt(step_tau, p.tau != old.tau);
    }
    if (runaway) break;
    end.criterion = std::max({step_tau, step_theta, step_M / 20.0});
    ++end.iterations;
  }
  end.converged = end.criterion < epsilon;
  return end;
}

}  // namespace

double expected_freq(SpatialExpansionParams& p, int i) {
  if (p.theta1 <= 0.0) p.theta0 = p.theta1 = 0.01;
  if (p.M <= 0.0) p.M = 1e-5;
  if (p.tau <= 0.0) p.tau = 1e-5;
  return spatial_freq(p.theta1, p.theta1, p.tau, p.M, i, true);
}

double expected_freq_2theta(SpatialExpansionParams& p, int i) {
  if (p.theta0 <= 0.0) p.theta0 = 0.01;
  if (p.theta1 <= 0.0) p.theta1 = 0.01;
  if (p.M <= 0.0) p.M = 1e-5;
  if (p.tau <= 0.0) p.tau = 1e-5;
  return spatial_freq(p.theta0, p.theta1, p.tau, p.M, i, false);
}

double ssd(SpatialExpansionParams& p, std::span<const double> x, std::span<const double> y, int n) {
  return ssd_of([&](int i) { return expected_freq(p, i); }, x, y, n);
}

double ssd_2theta(SpatialExpansionParams& p, std::span<const double> x, std::span<const double> y,
                  int n) {
  return ssd_of([&](int i) { return expected_freq_2theta(p, i); }, x, y, n);
}

LeastSquareFit fit_least_square(SpatialExpansionParams& p, std::span<const double> x,
                                std::span<const double> y, int n, int max_steps, double epsilon) {
  const StartScale scale = start_scale(y, n);
  auto ssd_now = [&] { return ssd(p, x, y, n); };
  std::vector<SpatialExpansionParams> starts;
  for (int restart = 0; restart < 3; ++restart) {
    const double u1 = uniform();
    const double u2 = uniform();
    const double u3 = uniform();
    starts.push_back({5.0 * u1, 5.0 * u1, scale.mean * (0.5 + 1.5 * u2), scale.m0 * (0.5 + 1.5 * u3)});
  }
  // The drawn deme sizes seldom come near 0, where the SSD often has a valley of its own:
  // fixed points of deme size 0.1, the expansion half, once and twice the mean number of
  // differences ago, reach it.
  for (const double share : {0.5, 1.0, 2.0}) starts.push_back({0.1, 0.1, scale.mean * share, scale.m0});
  // The SSD often has one valley at few migrants (a deme size and an age near the mean
  // number of differences) and another where M grows without bound (a recent expansion):
  // a search from the drawn points ends in either, so a fixed point in each reaches both.
  const double half = 0.5 * scale.mean + 0.1;
  starts.push_back({half, half, half, 0.5});
  starts.push_back({half, half, half, kLargestM});
  const double most = 0.9 * scale.mean + 0.1;
  const double rest = 0.1 * scale.mean + 0.1;
  starts.push_back({most, most, rest, kLargestM});
  for (SpatialExpansionParams& start : starts) start.M = std::min(start.M, kLargestM);
  return search_from_starts(
      p, std::span<const SpatialExpansionParams>(starts),
      [&](int steps) { return search_constant(p, ssd_now, scale, steps, epsilon); }, ssd_now, max_steps);
}

namespace {

// One pattern search of the two-size model from `p` with fresh steps, within `max_steps`
// iterations. Steps never grow: one that did not move is halved. Each parameter moves
// alone: the model admits theta0 above theta1, and a theta1 that pulled theta0 down with
// it could not go below theta0 without losing theta0's fit, nor leave it where it was when
// the move failed, so the search stopped short of the bottom.
template <class Ssd>
LeastSquareFit search_2theta(SpatialExpansionParams& p, Ssd ssd_now, int max_steps, double epsilon) {
  auto nothing = [] {};
  double step_theta1 = 0.95;
  double step_tau = 0.89;
  double step_M = 1.1;
  double step_theta0 = 1.0;
  LeastSquareFit end;
  end.criterion = 0.95;
  while (end.iterations < max_steps && end.criterion > epsilon) {
    double ssd0 = ssd_now();
    const SpatialExpansionParams old = p;
    auto treat = [&](double& value, double remembered, double& step) {
      if (step < epsilon)
        step = 0.0;
      else
        try_moves(value, remembered, step, ssd0, ssd_now, nothing);
      if (value == remembered) step *= 0.5;
    };
    treat(p.theta1, old.theta1, step_theta1);
    treat(p.tau, old.tau, step_tau);
    treat(p.M, old.M, step_M);
    treat(p.theta0, old.theta0, step_theta0);
    end.criterion = std::max({step_theta1, step_tau, step_theta0 / 10.0, step_M / 20.0});
    ++end.iterations;
  }
  end.converged = end.criterion <= epsilon;
  return end;
}

}  // namespace

LeastSquareFit fit_least_square_2theta(SpatialExpansionParams& p, std::span<const double> x,
                                       std::span<const double> y, int n, int max_steps,
                                       double epsilon, const SpatialExpansionParams& constant) {
  const StartScale scale = start_scale(y, n);
  auto ssd_now = [&] { return ssd_2theta(p, x, y, n); };
  LeastSquareFit fit;
  double best = kLargestSsd;
  SpatialExpansionParams best_params = p;
  for (int start = 0; start <= 10; ++start) {
    if (start == 0) {
      p = constant;
      p.theta0 = p.theta1;
    } else {
      const double u1 = uniform();
      const double u2 = uniform();
      const double u3 = uniform();
      const double u4 = uniform();
      p.theta1 = 5.0 * u1;
      p.theta0 = 2.0 * u2;
      p.tau = scale.mean * (0.5 + 1.5 * u3);
      p.M = scale.m0 * (0.5 + 1.5 * u4);
    }
    const LeastSquareFit end = search_to_bottom(
        [&](int steps) { return search_2theta(p, ssd_now, steps, epsilon); }, ssd_now, max_steps);
    if (!end.converged) log_no_convergence(end.iterations, end.criterion);
    const double s = ssd_now();
    if (s < best) {
      best = s;
      best_params = p;
      fit.converged = end.converged ? 1 : 0;
      fit.iterations = end.iterations;
      fit.criterion = end.criterion;
    }
  }
  p = best_params;
  fit.ssd = best;
  return fit;
}
