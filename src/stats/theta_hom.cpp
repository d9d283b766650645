/*
 * Turns a homozygosity into an estimate of theta and its standard deviation. Both public variants
 * first set aside the cases where theta is 0 or infinite, then hand the rest to one helper that
 * solves for theta and propagates the s.d. of H. That helper takes the s.d. from the sample's own
 * counts, even when the homozygosity came from a merged list.
 */
#include "stats/theta_hom.h"

#include <cmath>

namespace {

double f_hom(double t) { return t * (1 + 2 * (t + 1) / ((t + 2) * (t + 3))); }

// Steps shared by the sample and list variants once the homozygosity is known.
void finish_theta_hom(ThetaHom& r, double n, double homozygosity, std::span<const double> counts,
                      double previous_gene_diversity_sd) {
  r.theta = solve_theta_hom(homozygosity);
  r.sum_sq_freq = sum_square_freqs(counts, n);
  r.gene_diversity_sd = calc_gene_diversity_sd(n, counts);
  const double sd_h = r.gene_diversity_sd ? *r.gene_diversity_sd : previous_gene_diversity_sd;
  r.theta_sd = theta_hom_sd_of(r.theta, homozygosity, sd_h);
}

}  // namespace

double solve_theta_hom(double homozygosity) {
  const double e = 1 / homozygosity - 1;
  // f(t) exceeds t, so f(e + 1) is above e and hi starts beyond the root. Homozygosity 0.5 gives e
  // = 1, lo = 0.001 and hi = 2; f(hi) is 2.6 and the first x about 0.77.
  double lo = e > 1 ? e - 1 : 0.001;
  double hi = e + 1;
  double f_lo = f_hom(lo);
  double f_hi = f_hom(hi);
  double x = lo;
  for (int evaluations = 0; evaluations < 1000; ++evaluations) {
    x = hi - (hi - lo) * (f_hi - e) / (f_hi - f_lo);
    const double fx = f_hom(x);
    if (std::fabs(fx - e) <= 1e-7) break;
    if (fx > e) {
      hi = x;
      f_hi = fx;
    } else {
      lo = x;
      f_lo = fx;
    }
  }
  return x;
}

double theta_hom_sd_of(double t, double homozygosity, double gene_diversity_sd) {
  // The s.d. of H divided by homozygosity^2 f'(t), the size of the slope of 1 / (1 + f(t)); the
  // polynomial is f'(t) times ((t + 2)(t + 3))^2.
  return gene_diversity_sd * (2 + t) * (2 + t) * (3 + t) * (3 + t) /
         (homozygosity * homozygosity * (1 + t) *
          ((3 + t) * (2 + t) * (t + 4) + 10 * (2 + t) + 4));
}

ThetaHom calc_theta_hom(double n, int k, std::span<const double> counts,
                        double previous_gene_diversity_sd) {
  ThetaHom r;
  if (static_cast<double>(k) == n) {
    r.theta = infinite_theta;
    return r;
  }
  r.diversity = gene_diversity_of_counts(n, counts);
  const double hom = r.diversity->homozygosity;
  if (n <= 1 || hom == 1) {
    r.theta = 0.0;
    r.theta_sd = 0.0;
  } else if (hom <= 0) {
    r.theta = infinite_theta;
    r.theta_sd = infinite_theta;
  } else {
    finish_theta_hom(r, n, hom, counts, previous_gene_diversity_sd);
  }
  return r;
}

ThetaHom calc_theta_hom_list(double n, std::span<const double> list, std::span<const double> counts,
                             double previous_gene_diversity_sd) {
  ThetaHom r;
  if (static_cast<double>(list.size()) == n) {
    r.theta = infinite_theta;
    r.theta_sd = infinite_theta;
    return r;
  }
  if (n <= 1) {
    r.theta = 0.0;
    r.theta_sd = 0.0;
    return r;
  }
  const double s2 = sum_square_freqs(list, n);
  r.list_sum_sq_freq = s2;
  // n / (n - 1) corrects for sample size: n = 10 and s2 = 0.46 give h = 0.6 and hom = 0.4.
  const double h = n / (n - 1) * (1 - s2);
  const double hom = 1 - h;
  // H = 1 exactly has no finite estimate either.
  if (hom <= 0) {
    r.theta = infinite_theta;
    r.theta_sd = infinite_theta;
  } else if (hom == 1) {
    r.theta = 0.0;
    r.theta_sd = 0.0;
  } else {
    finish_theta_hom(r, n, hom, counts, previous_gene_diversity_sd);
  }
  return r;
}
