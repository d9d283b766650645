#pragma once

#include <functional>
#include <span>
#include <vector>

#include "core/numerical.h"

// Plain data of the EM estimation of haplotype frequencies from phenotypes of unknown
// gametic phase: haplotypes are indices into the frequency vector.

// One compatible genotype: two haplotype indices (equal for a homozygote) and its
// probability from the last E-step.
struct EmGenotype {
  int first = 0;
  int second = 0;
  double prob = 0.0;
};

// One phenotype: its count of individuals, its homozygous flag (exactly one genotype,
// a haplotype paired with itself) and its compatible genotypes. A phenotype without
// genotype takes no part in the estimate: its two gene copies per individual are taken
// off the sample's.
struct EmPhenotype {
  double count = 0.0;
  int homozygous = 0;
  std::vector<EmGenotype> genotypes;
  double exp_freq = 0.0;
};

struct EmOptions {
  double gene_copies = 0.0;  // N: the sample's number of gene copies, those left out included
  int initial_conditions = 1;
  int max_iterations = 1000;
  double epsilon = 1e-7;
  int inbreeding = 0;   // 0: no inbreeding coefficient
  double F = 0.0;       // with inbreeding: 0.0 = estimated, else fixed
  // An estimated F is the root of sum over the homozygous phenotypes of
  // n / ((1 - F) f + F) = T (T the individuals) by the secant method, kept above
  // -f_min / (1 - f_min) + 0.001 (f_min the start's smallest frequency) and at most 1;
  // otherwise it is S / T.
  bool F_by_secant = false;
};

struct EmResult {
  double best_log_likelihood = 0.0;  // -1000 after a stop
  double last_log_likelihood = 0.0;  // of the last start evaluated
  int distinct_maxima = 0;
  double F = 0.0;                    // inbreeding coefficient of the best start
  bool F_estimated = false;
  bool converged = true;             // the best start's change fell below epsilon within the iterations
  bool stopped = false;
};

// Maximum-likelihood haplotype frequencies by EM restarted from random frequencies
// (ran3: one draw per haplotype, none for a fixed one in every second start, then one
// for an estimated F). `freqs` has one entry per haplotype and receives the best
// start's frequencies; `fixed` marks haplotypes whose start weight is 1 in every
// second start (a recessive allele put in place of an observed one). `stop_after_start` is asked after every start; true ends the
// estimate (result -1000, freqs left as the interrupted start had them).
EmResult em_haplotype_frequencies(std::vector<EmPhenotype>& phenotypes, std::vector<double>& freqs,
                                  std::span<const int> fixed, const EmOptions& options,
                                  const std::function<bool()>& stop_after_start);

// Shuffles a locus order uniformly (Fisher-Yates): for j from the last position down to
// 1, one ran3 draw u and an exchange of the entries at j and at int(u (j + 1)).
void shuffle_locus_order(std::span<int> order);
