/*
 * Turns a two-locus count table into allele frequencies and, for each cell, the expected count, D,
 * D', r and chi-square. Margins and total are summed first because the cell formulas depend on
 * them. The weighted sums of |D'| and r2 are gathered in the same loop as the cells.
 */
#include "stats/ld_values.h"

#include <algorithm>
#include <cmath>

#include "core/numerical.h"

LdTableValues disequilibrium_values(const TwoLocusTable& table) {
  LdTableValues v;
  const int rows = table.rows();
  const int cols = table.cols();
  v.cols = cols;
  v.row_sums.assign(static_cast<std::size_t>(rows), 0);
  v.col_sums.assign(static_cast<std::size_t>(cols), 0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      v.row_sums[static_cast<std::size_t>(i)] += table.at(i, j);
      v.col_sums[static_cast<std::size_t>(j)] += table.at(i, j);
      v.n += table.at(i, j);
    }
  const double n = static_cast<double>(v.n);
  for (std::int64_t r : v.row_sums) v.p.push_back(static_cast<double>(r) / n);
  for (std::int64_t c : v.col_sums) v.q.push_back(static_cast<double>(c) / n);
  v.cells.resize(static_cast<std::size_t>(rows * cols));
  for (int i = 0; i < rows; ++i) {
    const double p = v.p[static_cast<std::size_t>(i)];
    for (int j = 0; j < cols; ++j) {
      const double q = v.q[static_cast<std::size_t>(j)];
      LdCell& c = v.cells[static_cast<std::size_t>(i * cols + j)];
      c.expected = p * q * n;
      c.d = static_cast<double>(table.at(i, j)) / n - p * q;
      // The bound depends on the sign of D. With p = 0.6, q = 0.5 and a cell share of 0.4, D is
      // 0.1 and the bound is min(0.4 * 0.5, 0.5 * 0.6) = 0.2, so D' is 0.5.
      c.dmax = c.d > 0.0 ? std::min((1.0 - p) * q, (1.0 - q) * p) : std::min(p * q, (1.0 - p) * (1.0 - q));
      // An absent or fixed allele makes the bound 0; the cell then keeps D' at 0 and adds nothing
      // to the sum.
      if (c.dmax > 0.0) {
        c.dprime = c.d / c.dmax;
        v.sum_dprime += std::fabs(c.dprime) * p * q;
      }
      const double var = p * (1.0 - p) * q * (1.0 - q);
      c.r2 = c.d * c.d / var;
      c.r = c.d / std::sqrt(var);
      c.chi2 = c.d * c.d * n / var;
      // A zero margin gives 0/0: no tail probability to compute, and none to report.
      c.chi2_p = std::isfinite(c.chi2) ? Prob_of_chi_sq(1.0f, static_cast<float>(c.chi2)) : std::nan("");
      v.sum_r2 += std::fabs(c.r2) * p * q;
    }
  }
  return v;
}
