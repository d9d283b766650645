/*
 * Pools the allele frequencies of each group, weighted by sample size, and averages gene diversity
 * both within samples and within groups.
 */
#include "comparisons/locus_heterozygosity.h"

LocusHeterozygosities locus_heterozygosities(const std::vector<std::vector<SampleAtLocus>>& groups,
                                             std::size_t num_alleles, std::vector<std::vector<double>>& pooled) {
  double N = 0.0;
  double S = 0.0;
  double SG = 0.0;
  pooled.assign(groups.size(), std::vector<double>(num_alleles, 0.0));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<double>& p = pooled[g];
    double Ng = 0.0;
    for (const SampleAtLocus& s : groups[g]) {
      N += s.size;
      Ng += s.size;
      S += s.size * s.diversity;
      for (std::size_t a = 0; a < num_alleles && a < s.freqs.size(); ++a) p[a] += s.size * s.freqs[a];
    }
    if (Ng != 0.0)
      for (double& f : p) f /= Ng;
    double sum_sq = 0.0;
    for (double f : p) sum_sq += f * f;
    // For 10 copies with two alleles at 0.5 this adds 10 * (10 / 9) * 0.5, about 5.56. An empty
    // group adds 0.
    SG += Ng * (Ng / (Ng - 1.0)) * (1.0 - sum_sq);
  }
  if (N == 0.0) return {};
  return {S / N, SG / N};
}
