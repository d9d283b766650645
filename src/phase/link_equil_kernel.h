#pragma once

#include <functional>
#include <span>
#include <vector>

#include "phase/em_kernel.h"

// Plain data of the maximum-likelihood allele frequencies of phenotypes under linkage
// equilibrium: alleles are indices into the frequency vector, which holds the alleles
// of every locus, locus after locus.

// One phenotype: its count and, per locus, the indices of its two alleles (-1 for a
// locus without allele, which takes no part).
struct LePhenotype {
  double count = 0.0;
  std::vector<int> first;
  std::vector<int> second;
  double prob = 0.0;  // probability under the frequencies of the last E-step
};

// The allele frequencies that maximise the likelihood under linkage equilibrium, by EM
// restarted from random frequencies: each start draws one ran3 per allele, locus by
// locus (`locus_sizes` alleles each), normalised per locus, then one for an estimated
// F. Without inbreeding the estimate is the allele counts over N; with it, the
// autozygous individuals expected among the homozygotes are taken off their alleles.
// `freqs` receives the best start's frequencies. Distinct maxima, the stop after each
// start and the result are those of em_haplotype_frequencies.
EmResult le_allele_frequencies(std::vector<LePhenotype>& phenotypes, std::vector<double>& freqs,
                               std::span<const int> locus_sizes, const EmOptions& options,
                               const std::function<bool()>& stop_after_start);
