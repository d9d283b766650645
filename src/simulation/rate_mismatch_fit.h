#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "simulation/rate_tables.h"
#include "simulation/sudden_expansion_fit.h"

// The sudden-expansion mismatch model with rates varying among sites: the
// number k of mutations between two sequences has the sudden-expansion
// distribution, and the model's H table turns k mutations into i differences.
// Progress and trouble lines go to `summary` when it is given.

// A rate model: its kind (2 two rates, 3 the same under its second heading, 4
// four rates, 5 gamma-distributed rates), its classes of sites, their rates and
// where its H files lie (the directory is put before the file names as is).
struct RateModel {
  int kind = 2;
  int m1 = 400;  // sites at rate r (r1 in the four-rate model)
  int m2 = 0;    // sites at rate 1
  int m3 = 0;    // sites at rate 1 / r2
  double r = 1.0;
  double r1 = 1.0;
  double r2 = 1.0;
  double gamma_shape = -1.0;
  std::string h_file_directory;
  std::string gamma_h_file;
  std::ostream* summary = nullptr;  // progress and trouble lines, when given

  // The model's table from its H files: the two-rate matrix (kinds 2 and 3),
  // the three-class matrix (kind 4) or the gamma table (kind 5). False after
  // the log line of the file or matrix that failed, or of an unknown kind.
  bool build_table(h_table& table) const;
};

// P(k mutations), k = 0, 1, ... under the parameters (with the bounds of
// expected_freq_rh applied in `p`). The geometric parts t^k / (1 + t)^(k + 1)
// of theta0 and theta1 bound its length: at most as many terms as they take to
// fall both to 0.001 x precision, and at most 1000. The terms end at the first
// one at most `precision` once half the probability is reached; when the
// length runs out first, "Watterson vector too small" goes to `summary`.
std::vector<double> fill_mutation_distribution(SuddenExpansionParams& p, double precision,
                                               std::ostream* summary);

// Expected frequency of i differences: the sum over k from i of P(k) H(i, k),
// ending after the first term whose P(k) is at most 1e-5, before a term that
// would turn the sum negative, or at the end of the distribution or of the
// table's columns. 0 when the table has no row i.
double expected_freq_rates(std::span<const double> distribution, const h_table& table, int i);

// Sum over i = 1 .. n - 1 of (expected frequency of class int(x[i]) - y[i])^2
// with the distribution at precision 5e-6; 10 (and a line on `summary`) when
// the table holds fewer columns than the distribution or fewer rows than n.
double ssd_rates(SuddenExpansionParams& p, const h_table& table, std::span<const double> x,
                 std::span<const double> y, int n, std::ostream* summary);

// The coordinate pattern search on ssd_rates: start steps theta1 5, theta0 1
// and tau 1, steps four times larger after a move and halved otherwise; no cap
// on theta1. Its outcome goes to `summary` only.
LeastSquareFit fit_least_square_rates(SuddenExpansionParams& p, const h_table& table, std::span<const double> x,
                                      std::span<const double> y, int n, int max_steps, double epsilon,
                                      std::ostream* summary);
