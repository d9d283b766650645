#pragma once

#include <span>

// What the least-squares searches of the mismatch models share: where a search ended,
// the search taken up again to the bottom of its valley, and the search from several
// start points.

struct LeastSquareFit {
  int converged = 0;       // 1 when the criterion fell to epsilon
  double ssd = 0.0;        // SSD at the parameters left
  int iterations = 0;      // iterations made
  double criterion = 0.0;  // last convergence criterion
};

// Larger than any sum of squared deviations of relative frequencies.
constexpr double kLargestSsd = 3.4028234663852886e38;

// A pattern search stops where its steps have shrunk, which in a narrow valley is short of
// the bottom: `search(steps)` (fresh steps from where it stopped, within the iterations it
// is given) goes on while it converges and lowers `ssd_now()`, within `max_steps`
// iterations in all. `seen(end)` is told of each search's end, the parameters standing
// there. The result is the last search's, with the iterations of all; its SSD is left
// unset.
template <class Search, class Ssd, class Seen>
LeastSquareFit search_to_bottom(Search search, Ssd ssd_now, int max_steps, Seen seen) {
  LeastSquareFit end;
  int iterations = 0;
  double before = ssd_now();
  for (;;) {
    end = search(max_steps - iterations);
    iterations += end.iterations;
    const double after = ssd_now();
    seen(end);
    if (!end.converged || !(after < before)) break;
    before = after;
  }
  end.iterations = iterations;
  return end;
}

template <class Search, class Ssd>
LeastSquareFit search_to_bottom(Search search, Ssd ssd_now, int max_steps) {
  return search_to_bottom(search, ssd_now, max_steps, [](const LeastSquareFit&) {});
}

// Searches from each start in turn (`search(max_steps)` from the parameters in `p`), then
// takes the end of lowest SSD up again to the bottom of its valley and leaves `p` there.
// The fit is that last search's, so it converged only when the search that ended where `p`
// stands did; its SSD is that at `p`. But a last search that did not converge (a step
// that ran away, where a parameter moved back drags its partner along, or the iterations
// spent) does not undo a converged end of lower or equal SSD: the fit is then the
// converged end of lowest SSD, of any start or search, and `p` is put back there.
template <class Params, class Search, class Ssd>
LeastSquareFit search_from_starts(Params& p, std::span<const Params> starts, Search search,
                                  Ssd ssd_now, int max_steps) {
  double best = kLargestSsd;
  Params best_params = p;
  LeastSquareFit converged_end;
  converged_end.ssd = kLargestSsd;
  Params converged_params = p;
  auto keep_converged = [&](const LeastSquareFit& end) {
    if (end.converged == 0) return;
    const double s = ssd_now();
    if (s < converged_end.ssd) {
      converged_end = end;
      converged_end.ssd = s;
      converged_params = p;
    }
  };
  for (const Params& start : starts) {
    p = start;
    keep_converged(search(max_steps));
    const double s = ssd_now();
    if (s < best) {
      best = s;
      best_params = p;
    }
  }
  p = best_params;
  LeastSquareFit fit = search_to_bottom(search, ssd_now, max_steps, keep_converged);
  fit.ssd = ssd_now();
  if (fit.converged == 0 && converged_end.ssd <= fit.ssd) {
    p = converged_params;
    converged_end.iterations = fit.iterations;
    fit = converged_end;
    fit.ssd = ssd_now();
  }
  return fit;
}
