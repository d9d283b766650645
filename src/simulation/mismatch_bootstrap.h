#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

// Parametric bootstrap of a mismatch expansion fit: data sets simulated under
// the fitted model are refitted, and their SSD and raggedness are compared with
// the observed ones; the refitted parameters give percentile intervals.

// What the bootstrap needs of the model under test.
struct BootstrapModel {
  // Puts the fitted parameters back.
  std::function<void()> restore;
  // Simulates a data set under the current parameters into x and y (relative
  // frequencies) and its number of polymorphic sites; 0 when refused, which depends
  // only on the parameters (a refusal after `restore` is one at every attempt).
  std::function<int(std::vector<double>& x, std::vector<double>& y, double& polymorphic_sites)>
      simulate;
  // Refits the model to the classes of x and y up to n (as the observed n); 1 when the
  // search converged. `ssd` receives the fit's SSD.
  std::function<int(std::span<const double> x, std::span<const double> y, int n, double& ssd)> refit;
  // The three parameters listed for the intervals, after a refit.
  std::function<std::array<double, 3>()> parameters;
};

// An attempt whose refit does not converge is drawn again. Refits of small samples
// fail often, but a long run of failures in a row means the model cannot be refitted
// at all: the bootstrap then gives up with the replicates it has. A refused simulation
// ends the run at once: every later attempt would be refused too.
constexpr int kMaxConsecutiveFailedAttempts = 1000;

struct BootstrapRun {
  int requested = 0;    // replicates asked for
  int accepted = 0;     // N, replicates kept
  int failed = 0;       // attempts drawn again
  bool stopped = false;   // ended by the stop flag: nothing to report
  bool gave_up = false;   // too many failed attempts, or a refused simulation
  long ssd_count = 0;        // replicates whose SSD is at least the observed one
  long raggedness_count = 0;  // replicates whose raggedness is at least the observed one
  double p_ssd = 0.0;         // ssd_count / N (0 when N is 0)
  double p_raggedness = 0.0;
  std::vector<double> observed;  // the observed relative frequencies, by index
  double observed_mean = 0.0;    // mean number of pairwise differences observed
  // Sorted values over the kept replicates: the model's three parameters in its
  // order, the mean number of pairwise differences, the polymorphic sites.
  std::array<std::vector<double>, 3> parameters;
  std::vector<double> means;
  std::vector<double> polymorphic_sites;
  // Per index 0 .. limit, the sorted simulated frequencies of the class and their mean.
  std::vector<std::vector<double>> class_values;
  std::vector<double> mean_simulated;
};

// Runs attempts until `replicates` are kept. x and y hold the observed relative
// frequencies on entry and are overwritten by each data set, whose raggedness and
// refit are taken over its own classes (simulated_class_count). Before each attempt
// the progress counter advances, and a raised `stop_flag` ends the run at once with
// `stopped` set.
BootstrapRun run_mismatch_bootstrap(const BootstrapModel& model, std::vector<double>& x,
                                    std::vector<double>& y, int limit, int replicates,
                                    double observed_ssd, double observed_raggedness,
                                    const int& stop_flag);

// Whether the run kept at least half the replicates asked for: with fewer its P-values
// and bounds, drawn from the few data sets the model could still simulate and refit, are
// not given.
bool rests_on_enough_replicates(const BootstrapRun& run);

// Position of a percentile bound among N sorted values: int(q N), the last
// value when that is N.
int percentile_index(double q, int N);

// The 2.5 %, 5 %, 95 % and 97.5 % quantiles kept with the results: the sorted
// values at int(c N - 1), truncated toward zero. Zeros when there is no value.
std::array<double, 4> stored_quantiles(std::span<const double> sorted);

// Mean of the values; 0 for none.
double mean_of(std::span<const double> values);
