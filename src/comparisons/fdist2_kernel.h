#pragma once

#include "core/my_vector.h"

// The distribution of FST conditional on a heterozygosity, estimated from
// simulated loci (pairs H_j, F_j): loci within hH of the heterozygosity are
// weighted by an Epanechnikov kernel, their FST values smoothed by a Gaussian
// kernel of standard deviation bF/2.

// Tail probability of `Fobs` among the simulated loci near `Hobs`, integrated on
// n cells: the upper-tail mass U, or, when U exceeds 0.95, the lower-tail mass
// normalised by both. `quantile` receives U (or 1 minus the lower mass). A
// result of 0 means no simulated locus lies near Hobs, or Fobs is 1.
double FDist2_kernel_pvalue(const double& Fobs, const my_vector<double>& H, const my_vector<double>& F,
                            const double& bF, const double& Hobs, const double& hH, const int& n,
                            double& quantile);

// Appends to `out` one quantile of the conditional FST distribution at `Hq` per
// probability of `probabilities` (increasing), read on n cells covering -0.1 to
// 1.0: 0 for every probability when no simulated locus lies near Hq, 2.0 for a
// probability the grid does not reach. Returns 1.
int FDist2_kernel_quantiles(const my_vector<double>& H, const my_vector<double>& F, const double& bF,
                            const double& Hq, const double& hH, const int& n,
                            const my_vector<double>& probabilities, my_vector<double>& out);
