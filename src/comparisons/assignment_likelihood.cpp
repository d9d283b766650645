/*
 * Scores a genotype as a sum of logs over loci, with a substitute for absent alleles so that no
 * log of 0 arises from them.
 */
#include "comparisons/assignment_likelihood.h"

#include <cmath>
#include <numbers>

double assignment_substitute_frequency(double individuals) {
  constexpr double ln_095 = -0.05129329438755058;
  // Solves (1 - p)^(2n) = 0.95 for p: 10 individuals give about 0.00256.
  return 1.0 - std::exp(ln_095 / (2.0 * individuals));
}

double genotype_log_likelihood(std::span<const AssignmentLocus> loci, double substitute) {
  const auto present_or = [substitute](double p) { return p < assignment_absent_below ? substitute : p; };
  double sum = 0.0;
  for (const AssignmentLocus& l : loci) {
    sum += std::log(present_or(l.p1)) + std::log(present_or(l.p2) + 2.0 * l.recessive);
    if (l.heterozygous) sum += std::numbers::ln2;
  }
  return sum;
}
