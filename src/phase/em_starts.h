#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "phase/em_kernel.h"

// The random restarts of the EM estimates. `state` draws a start (random_start), makes
// one iteration (inbreeding_step when there is inbreeding, expectation_step, then
// update, which returns the total change of `freqs`), evaluates the start
// (log_likelihood) and holds the current F and whether it is estimated. A start
// iterates while the change (of an estimated F as well) is at least epsilon and the
// iterations allow; without
// iteration it is judged by its random frequencies. Maxima within 1e-6 of each other
// count once. `freqs` ends with the best start's values; `converged` says whether the
// best start stopped by epsilon rather than by the iteration limit.
template <class State>
EmResult run_em_starts(State& state, std::vector<double>& freqs, const EmOptions& options,
                       const std::function<bool()>& stop_after_start) {
  EmResult result;
  result.F_estimated = state.F_estimated;
  result.best_log_likelihood = em_lowest_log_likelihood;
  std::vector<double> maxima;
  std::vector<double> best_freqs;
  double best_F = options.inbreeding ? options.F : 0.0;
  for (int start = 0; start < options.initial_conditions; ++start) {
    state.random_start();
    if (options.max_iterations < 1) state.expectation_step();
    double change = std::numeric_limits<double>::infinity();
    for (int it = 0; change >= options.epsilon && it < options.max_iterations; ++it) {
      const double F_before = state.F;
      if (options.inbreeding) state.inbreeding_step();
      state.expectation_step();
      change = state.update();
      // An estimated F converges too: where the frequencies hardly depend on it, they
      // settle long before it does.
      if (state.F_estimated) change += std::fabs(state.F - F_before);
    }
    const double L = state.log_likelihood();
    result.last_log_likelihood = L;
    if (L > result.best_log_likelihood) {
      result.best_log_likelihood = L;
      best_freqs = freqs;
      best_F = state.F;
      // A start at a fixed point has converged whatever epsilon asks.
      result.converged = change < options.epsilon || change == 0.0;
    }
    bool known = false;
    for (double m : maxima) known = known || std::fabs(m - L) < 1e-6;
    if (!known) maxima.push_back(L);
    result.F = state.F;
    if (stop_after_start && stop_after_start()) {
      result.stopped = true;
      result.best_log_likelihood = -1000.0;
      return result;
    }
  }
  result.distinct_maxima = static_cast<int>(maxima.size());
  if (!best_freqs.empty()) freqs = best_freqs;
  result.F = best_F;
  return result;
}
