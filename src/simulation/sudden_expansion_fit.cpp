#include "simulation/sudden_expansion_fit.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "core/message_log.h"
#include "core/numerical.h"

namespace {

// Equilibrium mismatch distribution: t^i / (1 + t)^(i + 1).
double equilibrium_freq(double t, int i) {
  return i == 0 ? 1.0 / (1.0 + t) : std::pow(t / (1.0 + t), i) / (1.0 + t);
}

// Moves `value` up by `step` or, failing that, to `remembered - step`, keeping
// the move only when it lowers `ssd0`. `after_up` and `after_down` apply the
// partner parameter's rule after each move.
template <class Ssd, class Up, class Down>
void try_moves(double& value, double remembered, double step, double& ssd0, Ssd ssd, Up after_up,
               Down after_down) {
  value += step;
  after_up();
  double s = ssd();
  if (s < ssd0) {
    ssd0 = s;
    return;
  }
  value = remembered - step;
  after_down();
  s = ssd();
  if (s < ssd0)
    ssd0 = s;
  else
    value = remembered;
}

// The model's bounds, as the expected frequencies apply them.
void apply_bounds(SuddenExpansionParams& p) {
  if (p.theta0 <= 0.0) p.theta0 = 1e-7;
  if (p.tau <= 0.0) p.tau = 1e-7;
}

// The largest theta1 of the fit: a mismatch distribution whose least squares lies at an
// infinite theta1 is fitted there, theta0 and tau with it.
constexpr double kLargestTheta1 = 99999.0;

std::int64_t weights_computed = 0;
std::int64_t geometric_parts_computed = 0;

}  // namespace

double expected_freq_rh(SuddenExpansionParams& p, int i) {
  apply_bounds(p);
  if (p.theta0 > p.theta1) {
    p.theta1 = p.theta0;
    return equilibrium_freq(p.theta0, i);
  }
  const double log_tau = std::log(p.tau);
  long double sum = 0.0L;
  for (int j = 0; j <= i; ++j) {
    const long double weight = std::exp(static_cast<long double>(j * log_tau) - factlnl(j));
    sum += weight * (equilibrium_freq(p.theta0, i - j) - equilibrium_freq(p.theta1, i - j));
  }
  return equilibrium_freq(p.theta1, i) +
         std::exp(-p.tau * (p.theta1 + 1.0) / p.theta1) * static_cast<double>(sum);
}

std::int64_t expected_weights_computed() { return weights_computed; }

std::int64_t expected_geometric_parts_computed() { return geometric_parts_computed; }

void expected_distribution_rh(SuddenExpansionParams& p, std::span<double> freq, ExpectedScratch& scratch) {
  if (freq.empty()) return;
  apply_bounds(p);
  const int classes = static_cast<int>(freq.size());
  if (p.theta0 > p.theta1) {
    p.theta1 = p.theta0;
    for (int i = 0; i < classes; ++i) freq[static_cast<std::size_t>(i)] = equilibrium_freq(p.theta0, i);
    geometric_parts_computed += classes;
    return;
  }
  // Each weight and each geometric part taken once, in the very form and order of
  // expected_freq_rh, so that every sum comes out the same to the last bit.
  const double log_tau = std::log(p.tau);
  std::vector<long double>& weights = scratch.weights;
  std::vector<double>& parts1 = scratch.parts1;
  std::vector<double>& differences = scratch.differences;
  weights.resize(freq.size());
  parts1.resize(freq.size());
  differences.resize(freq.size());
  for (int j = 0; j < classes; ++j) {
    const auto k = static_cast<std::size_t>(j);
    weights[k] = std::exp(static_cast<long double>(j * log_tau) - factlnl(j));
    parts1[k] = equilibrium_freq(p.theta1, j);
    differences[k] = equilibrium_freq(p.theta0, j) - parts1[k];
  }
  weights_computed += classes;
  geometric_parts_computed += 2 * static_cast<std::int64_t>(classes);
  const double decay = std::exp(-p.tau * (p.theta1 + 1.0) / p.theta1);
  for (int i = 0; i < classes; ++i) {
    long double sum = 0.0L;
    for (int j = 0; j <= i; ++j)
      sum += weights[static_cast<std::size_t>(j)] * differences[static_cast<std::size_t>(i - j)];
    freq[static_cast<std::size_t>(i)] = parts1[static_cast<std::size_t>(i)] + decay * static_cast<double>(sum);
  }
}

void expected_distribution_rh(SuddenExpansionParams& p, std::span<double> freq) {
  ExpectedScratch scratch;
  expected_distribution_rh(p, freq, scratch);
}

double ssd_rh(SuddenExpansionParams& p, std::span<const double> x, std::span<const double> y, int n,
              ExpectedScratch& scratch) {
  if (n < 2) return 0.0;
  int last = 0;
  for (int i = 1; i < n; ++i) last = std::max(last, static_cast<int>(x[static_cast<std::size_t>(i)]));
  std::vector<double>& expected = scratch.expected;
  expected.resize(static_cast<std::size_t>(last) + 1);
  expected_distribution_rh(p, expected, scratch);
  double ssd = 0.0;
  for (int i = 1; i < n; ++i) {
    const double d = expected[static_cast<std::size_t>(static_cast<int>(x[static_cast<std::size_t>(i)]))] - y[static_cast<std::size_t>(i)];
    ssd += d * d;
  }
  return ssd;
}

double ssd_rh(SuddenExpansionParams& p, std::span<const double> x, std::span<const double> y, int n) {
  ExpectedScratch scratch;
  return ssd_rh(p, x, y, n, scratch);
}

LeastSquareFit pattern_search(SuddenExpansionParams& p, const std::function<double()>& ssd,
                              const PatternSearchRule& rule, int max_steps, double epsilon) {
  double step_theta1 = rule.step_theta1;
  double step_theta0 = rule.step_theta0;
  double step_tau = rule.step_tau;
  LeastSquareFit fit;
  fit.criterion = rule.start_criterion;
  auto nothing = [] {};
  // A step past 10000 means the search runs away.
  auto adapt = [&rule](double& step, bool moved) {
    if (moved)
      step /= rule.grow_divisor;
    else
      step *= rule.shrink_factor;
    return step > 10000.0;
  };
  const bool search = max_steps > 0 && epsilon < rule.start_criterion;
  const bool theta1_bounded = rule.largest_theta1 < std::numeric_limits<double>::infinity();
  bool runaway = false;
  while (search && !runaway) {
    double ssd0 = ssd();
    const SuddenExpansionParams old = p;
    if (epsilon > step_theta1) {
      step_theta1 = 0.0;
    } else {
      try_moves(p.theta1, old.theta1, step_theta1, ssd0, ssd, [&] {
        p.theta1 = std::min(p.theta1, rule.largest_theta1);
      }, [&] {
        if (p.theta1 < p.theta0) p.theta0 = p.theta1;
      });
    }
    runaway = adapt(step_theta1, p.theta1 != old.theta1) && !theta1_bounded;
    if (!runaway) {
      if (epsilon > step_theta0) {
        step_theta0 = 0.0;
      } else {
        try_moves(p.theta0, old.theta0, step_theta0, ssd0, ssd, [&] {
          if (p.theta0 > p.theta1) p.theta1 = p.theta0;
        }, nothing);
      }
      runaway = adapt(step_theta0, p.theta0 != old.theta0);
    }
    if (!runaway) {
      if (epsilon > step_tau)
        step_tau = 0.0;
      else
        try_moves(p.tau, old.tau, step_tau, ssd0, ssd, nothing, nothing);
      runaway = adapt(step_tau, p.tau != old.tau);
    }
    if (runaway) break;
    ++fit.iterations;
    fit.criterion = std::max({step_tau, step_theta0, step_theta1 / (1.0 + p.theta1)});
    if (fit.iterations >= max_steps || fit.criterion <= epsilon) break;
  }
  fit.converged = fit.criterion <= epsilon ? 1 : 0;
  return fit;
}

LeastSquareFit fit_least_square_rh(SuddenExpansionParams& p, std::span<const double> x,
                                   std::span<const double> y, int n, int max_steps,
                                   double epsilon) {
  // A moved parameter's step grows almost fourfold, a parameter that stayed
  // has it halved.
  const PatternSearchRule rule{10.00001, 0.899999, 1.000001, 1.000001, 0.2500005, 0.500001, kLargestTheta1};
  // The search evaluates the SSD thousands of times: its buffers are kept across them.
  ExpectedScratch scratch;
  auto ssd_now = [&] { return ssd_rh(p, x, y, n, scratch); };
  double mean = 0.0;
  for (int k = 0; k <= n - 2; ++k) mean += k * y[static_cast<std::size_t>(k) + 1];
  // From the given point alone the search often ends in the valley of the constant size
  // (tau 0, theta0 = theta1) or of another local minimum: expansions to a population of
  // 5 + mean or 10 (1 + mean) from one of a share of the mean number of differences (0.1
  // for none), the rest of the mean ago, reach the others.
  struct Start {
    double theta0_share;
    double theta1;
  };
  const double grown = 5.0 + mean;
  const double large = 10.0 * (1.0 + mean);
  const Start fixed[] = {{0.0, grown}, {0.5, grown}, {0.0, large}, {0.25, large}, {0.9, large}};
  std::array<SuddenExpansionParams, 6> starts{p};
  for (std::size_t k = 0; k < std::size(fixed); ++k) {
    const Start& s = fixed[k];
    starts[k + 1] = {s.theta0_share == 0.0 ? 0.1 : s.theta0_share * mean, s.theta1, (1.0 - s.theta0_share) * mean};
  }
  LeastSquareFit fit = search_from_starts(
      p, std::span<const SuddenExpansionParams>(starts),
      [&](int steps) { return pattern_search(p, ssd_now, rule, steps, epsilon); }, ssd_now, max_steps);
  if (fit.converged == 0 && log_stream->good())
    *log_stream << "\t\tno convergence after " << fit.iterations << " steps (#=" << fit.criterion << ")\n";
  // theta0 above the bound drags theta1 along.
  if (p.theta1 > kLargestTheta1) p.theta1 = kLargestTheta1;
  return fit;
}
