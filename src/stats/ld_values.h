#pragma once

#include <cstdint>
#include <vector>

#include "stats/ld_table.h"

// Disequilibrium statistics of every cell of a two-locus table.

struct LdCell {
  double expected = 0.0;  // p_i q_j N
  double d = 0.0;         // n_ij / N - p_i q_j
  double dmax = 0.0;      // bound of D for its sign; D' exists only when it is positive
  double dprime = 0.0;    // D / Dmax
  double r2 = 0.0;        // D^2 / (p_i (1 - p_i) q_j (1 - q_j))
  double r = 0.0;         // D / sqrt(p_i (1 - p_i) q_j (1 - q_j))
  double chi2 = 0.0;      // r2 N
  double chi2_p = 0.0;    // upper tail, 1 d.f., single precision
};

struct LdTableValues {
  std::int64_t n = 0;  // gametes in the table
  std::vector<std::int64_t> row_sums, col_sums;
  std::vector<double> p, q;  // allele frequencies of the rows and columns
  std::vector<LdCell> cells;  // row-major
  int cols = 0;
  // Sums over the cells of |D'| p_i q_j (cells with a positive Dmax only) and of |r2| p_i q_j.
  double sum_dprime = 0.0;
  double sum_r2 = 0.0;

  const LdCell& at(int i, int j) const { return cells[static_cast<std::size_t>(i * cols + j)]; }
};

// A zero margin leaves r2, r and chi-square non-finite, as their formulas give them.
LdTableValues disequilibrium_values(const TwoLocusTable& table);

// The values of a table's last cell (last allele of each locus) that stand for the
// pair in the batch file, with the table's weighted sums.
struct LdLastCell {
  double d = 0.0;
  bool dprime_defined = false;
  double dprime = 0.0;
  double sum_dprime = 0.0;
  double r = 0.0;
  double r2 = 0.0;
  double sum_r2 = 0.0;
};
