#pragma once

#include <optional>
#include <span>

#include "stats/gene_diversity.h"

// theta(Hom): the theta whose expected homozygosity under the infinite-allele
// model, 1 / (1 + f(theta)) with f(t) = t (1 + 2 (t + 1) / ((t + 2)(t + 3))),
// equals the observed one.

// Solves f(t) = 1 / homozygosity - 1 by false position (homozygosity in (0, 1)).
double solve_theta_hom(double homozygosity);

// Standard deviation of theta(Hom) t from the homozygosity and the s.d. of H.
double theta_hom_sd_of(double t, double homozygosity, double gene_diversity_sd);

struct ThetaHom {
  double theta = 0.0;
  std::optional<double> theta_sd;             // none: left as it was
  std::optional<GeneDiversity> diversity;     // gene diversity recomputed on the way
  std::optional<double> sum_sq_freq;          // from the s.d. of H
  std::optional<double> gene_diversity_sd;    // none: left as it was
  std::optional<double> list_sum_sq_freq;     // list variant only
};

// theta(Hom) of a sample of n gene copies with k distinct haplotypes and the given
// counts. `previous_gene_diversity_sd` stands in when the s.d. of H cannot be computed.
ThetaHom calc_theta_hom(double n, int k, std::span<const double> counts,
                        double previous_gene_diversity_sd);

// theta(Hom) of a value list (merged frequencies); the s.d. of H still comes from
// the sample's own `counts`.
ThetaHom calc_theta_hom_list(double n, std::span<const double> list, std::span<const double> counts,
                             double previous_gene_diversity_sd);
