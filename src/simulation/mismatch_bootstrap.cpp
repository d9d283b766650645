/*
 * Simulates data sets under the fitted parameters, refits each one and gathers the statistics that
 * give P-values and intervals. Control passes through the model's callbacks in a fixed order:
 * restore, simulate, restore, refit, parameters. The kept values pile up unsorted and are sorted
 * only after the loop, which the quantile helpers rely on. x and y are working space shared by all
 * attempts.
 */
#include "simulation/mismatch_bootstrap.h"

#include <algorithm>

#include "core/progress.h"
#include "simulation/mismatch_observed.h"

BootstrapRun run_mismatch_bootstrap(const BootstrapModel& model, std::vector<double>& x,
                                    std::vector<double>& y, int limit, int replicates,
                                    double observed_ssd, double observed_raggedness,
                                    const int& stop_flag) {
  BootstrapRun run;
  run.requested = replicates;
  // Copied, and the mean taken, before the loop, because simulate overwrites x and y.
  run.observed = y;
  run.observed_mean = limit >= 2 ? mean_pairwise_diff(x, y, limit) : 0.0;
  const std::size_t classes = static_cast<std::size_t>(limit) + 1;
  run.class_values.assign(classes, {});
  std::vector<double> class_sums(classes, 0.0);
  int failed_in_a_row = 0;
  while (run.accepted < replicates) {
    progress_done += 1.0;
    update_progress();
    if (stop_flag != 0) {
      run.stopped = true;
      return run;
    }
    if (failed_in_a_row >= kMaxConsecutiveFailedAttempts) {
      run.gave_up = true;
      break;
    }
    model.restore();
    double polymorphic_sites = 0.0;
    if (model.simulate(x, y, polymorphic_sites) == 0) {
      // Refused for the fitted parameters, which every attempt starts from: no attempt
      // can be kept, and none is drawn again.
      ++run.failed;
      run.gave_up = true;
      break;
    }
    // Its statistics over its own classes, as the observed ones are over theirs: a data
    // set whose pairs differ at more sites than the observed ones keeps them.
    const int own_n = simulated_class_count(y, limit);
    const double simulated_raggedness = raggedness(y, own_n);
    // Every refit thus starts from the fitted parameters, whatever simulate did to them.
    model.restore();
    double ssd = 0.0;
    if (model.refit(x, y, own_n, ssd) == 0) {
      ++run.failed;
      ++failed_in_a_row;
      continue;
    }
    failed_in_a_row = 0;
    // Ties count as at least as extreme, so a replicate equal to the observed SSD raises the
    // P-value.
    if (ssd >= observed_ssd) ++run.ssd_count;
    if (simulated_raggedness >= observed_raggedness) ++run.raggedness_count;
    // Read before the next attempt, whose restore would replace the refitted values.
    const std::array<double, 3> p = model.parameters();
    for (int k = 0; k < 3; ++k) run.parameters[k].push_back(p[k]);
    run.polymorphic_sites.push_back(polymorphic_sites);
    run.means.push_back(mean_pairwise_diff(x, y, limit));
    for (std::size_t i = 0; i < classes; ++i) {
      // A value above 1 is left out of both the list and the sum, so a class may hold fewer values
      // than there are replicates; its mean is therefore divided by its own list size.
      if (y[i] > 1.0) continue;
      run.class_values[i].push_back(y[i]);
      if (i >= 1) class_sums[i] += y[i];
    }
    ++run.accepted;
  }
  for (auto& list : run.parameters) std::sort(list.begin(), list.end());
  std::sort(run.means.begin(), run.means.end());
  std::sort(run.polymorphic_sites.begin(), run.polymorphic_sites.end());
  run.mean_simulated.assign(classes, 0.0);
  for (std::size_t i = 0; i < classes; ++i) {
    std::sort(run.class_values[i].begin(), run.class_values[i].end());
    if (!run.class_values[i].empty())
      run.mean_simulated[i] = class_sums[i] / static_cast<double>(run.class_values[i].size());
  }
  // Leaves the model at the fitted parameters instead of those of the last refit.
  model.restore();
  if (run.accepted > 0) {
    run.p_ssd = static_cast<double>(run.ssd_count) / run.accepted;
    run.p_raggedness = static_cast<double>(run.raggedness_count) / run.accepted;
  }
  return run;
}

bool rests_on_enough_replicates(const BootstrapRun& run) {
  // Doubling avoids the rounding of a halved count: 500 kept of 1001 gives 1000 and fails, 501
  // passes.
  return static_cast<long>(run.accepted) * 2 >= run.requested;
}

int percentile_index(double q, int N) {
  const int i = static_cast<int>(q * N);
  // q = 1 with N = 1000 gives 1000, one past the end, hence 999. N must be positive.
  return i == N ? N - 1 : i;
}

std::array<double, 4> stored_quantiles(std::span<const double> sorted) {
  std::array<double, 4> q{};
  if (sorted.empty()) return q;
  const int N = static_cast<int>(sorted.size());
  const double levels[4] = {0.025, 0.05, 0.95, 0.975};
  for (int k = 0; k < 4; ++k) {
    // For N = 100 the 2.5 % level gives 1.5, so index 1, and the 97.5 % level gives 96.5, so index
    // 96.
    const int i = static_cast<int>(levels[k] * N - 1.0);
    q[static_cast<std::size_t>(k)] = sorted[static_cast<std::size_t>(std::clamp(i, 0, N - 1))];
  }
  return q;
}

double mean_of(std::span<const double> values) {
  if (values.empty()) return 0.0;
  double s = 0.0;
  for (double v : values) s += v;
  return s / static_cast<double>(values.size());
}
