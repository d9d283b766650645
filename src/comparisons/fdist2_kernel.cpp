/*
 * Estimates the distribution of FST around one heterozygosity and reads a tail probability or a
 * list of quantiles from it. Both public functions first pick and weight the loci with
 * select_nearby_loci, then evaluate fst_density at the midpoints of n equal cells and add up the
 * results. When no locus carries weight, the density is 0 everywhere and the results are zeros.
 */
#include "comparisons/fdist2_kernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The simulated loci near one heterozygosity with their Epanechnikov weights.
struct NearbyLoci {
  std::vector<double> fst;
  std::vector<double> weight;
  double total_weight = 0.0;
};

NearbyLoci select_nearby_loci(const my_vector<double>& H, const my_vector<double>& F, const double& h,
                              const double& hH) {
  NearbyLoci near;
  const long count = std::min(H.count(), F.count());
  for (long j = 0; j < count; ++j) {
    // The negated comparison also skips a locus whose heterozygosity is not a number.
    if (!(std::fabs(H[j] - h) <= hH)) continue;
    const double u = (H[j] - h) / hH;
    // With H[j] 0.30, h 0.25 and hH 0.1, u is 0.5 and the weight 0.75 * 0.75 / 0.1 = 5.625. An
    // exact match under an hH of 0 makes u not a number and gets weight 0.
    const double w = u * u <= 1.0 ? 0.75 * (1.0 - u * u) / hH : 0.0;
    near.fst.push_back(F[j]);
    near.weight.push_back(w);
    near.total_weight += w;
  }
  return near;
}

// The smoothed FST density at x (0 when the loci carry no weight).
double fst_density(const NearbyLoci& near, const double& x, const double& sd) {
  if (near.total_weight <= 0.0) return 0.0;
  double sum = 0.0;
  for (std::size_t j = 0; j < near.fst.size(); ++j) {
    const double z = (near.fst[j] - x) / sd;
    sum += near.weight[j] * 0.398942280401 * std::exp(-z * z / 2.0) / sd;
  }
  return sum / near.total_weight;
}

}  // namespace

double FDist2_kernel_pvalue(const double& Fobs, const my_vector<double>& H, const my_vector<double>& F,
                            const double& bF, const double& Hobs, const double& hH, const int& n,
                            double& quantile) {
  const NearbyLoci near = select_nearby_loci(H, F, Hobs, hH);
  const double sd = bF / 2.0;
  const double d = n > 0 ? (1.0 - Fobs) / n : 0.0;
  double upper = 0.0;
  for (int k = 0; k < n; ++k) upper += fst_density(near, 1.0 - d / 2.0 - k * d, sd) * d;
  // Here the smaller tail is returned while quantile keeps the upper mass: an upper of 0.8 returns
  // 0.2. An n of 0 leaves upper at 0 and so returns before the division by n below.
  if (1.0 - upper >= 0.05) {
    quantile = upper;
    return upper > 0.5 ? 1.0 - upper : upper;
  }
  // Fobs lies low in the distribution: the lower tail is the better measure.
  const double lo = Fobs <= -0.1 ? Fobs - 0.1 : -0.1;
  const double e = (Fobs - lo) / n;
  const double lower_sd = sd <= 0.0 ? 0.05 : sd;
  double lower = 0.0;
  for (int k = 0; k < n; ++k) lower += fst_density(near, lo + e / 2.0 + k * e, lower_sd) * e;
  // An upper of 0.96 and a lower of 0.03 give 0.03 / 0.99, about 0.030.
  if (upper + lower != 0.0) lower /= upper + lower;
  quantile = 1.0 - lower;
  return lower;
}

int FDist2_kernel_quantiles(const my_vector<double>& H, const my_vector<double>& F, const double& bF,
                            const double& Hq, const double& hH, const int& n,
                            const my_vector<double>& probabilities, my_vector<double>& out) {
  const NearbyLoci near = select_nearby_loci(H, F, Hq, hH);
  const double sd = bF / 2.0;
  // For n = 11 the cells are 0.1 wide, with midpoints from -0.05 to 0.95.
  const double step = n > 0 ? 1.1 / n : 0.0;
  std::vector<double> density(static_cast<std::size_t>(std::max(n, 0)));
  double total = 0.0;
  for (int k = 0; k < n; ++k) {
    density[static_cast<std::size_t>(k)] = fst_density(near, step / 2.0 - 0.1 + k * step, sd);
    total += density[static_cast<std::size_t>(k)];
  }
  const long wanted = probabilities.count();
  if (total <= 0.0) {
    for (long j = 0; j < wanted; ++j) out.add(0.0);
    return 1;
  }
  long j = 0;
  double cumulative = 0.0;
  // One grid point serves at most one probability.
  for (int k = 0; k < n && j < wanted; ++k) {
    cumulative += density[static_cast<std::size_t>(k)];
    // Dividing by the total makes the cell width cancel out. The comparison is strict, so a
    // probability of 1 is never passed and gets 2.0 below.
    if (cumulative / total > probabilities[j]) {
      out.add(step / 2.0 - 0.1 + k * step);
      ++j;
    }
  }
  for (; j < wanted; ++j) out.add(2.0);
  return 1;
}
