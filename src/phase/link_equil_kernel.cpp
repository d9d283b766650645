// EM estimation of allele frequencies under linkage equilibrium.
#include "phase/link_equil_kernel.h"

#include "phase/em_starts.h"

#include <cmath>

#include "core/ran3.h"

namespace {

// A locus missing on both sides has -1 twice and compares equal, so it does not make the phenotype
// heterozygous. A phenotype with no typed locus at all counts as homozygous.
bool homozygous(const LePhenotype& p) {
  for (std::size_t l = 0; l < p.first.size(); ++l) {
    if (p.first[l] != p.second[l]) return false;
  }
  return true;
}

struct LeState {
  std::vector<LePhenotype>& phenotypes;
  std::vector<double>& freqs;
  std::span<const int> locus_sizes;
  const EmOptions& options;
  std::vector<double> counts;      // allele copies of the sample
  std::vector<double> autozygous;  // copies taken off by the inbreeding step
  double autozygous_sum = 0.0;
  double F = 0.0;
  bool F_estimated = false;
  double individuals = 0.0;

  void count_alleles() {
    // Indexed like freqs. The counts depend on the phenotypes alone, so they are computed once,
    // before the starts.
    counts.assign(freqs.size(), 0.0);
    for (const LePhenotype& p : phenotypes) {
      for (std::size_t l = 0; l < p.first.size(); ++l) {
        // One missing side drops the whole locus here, as it does in the product of
        // expectation_step.
        if (p.first[l] < 0 || p.second[l] < 0) continue;
        counts[static_cast<std::size_t>(p.first[l])] += p.count;
        counts[static_cast<std::size_t>(p.second[l])] += p.count;
      }
    }
  }

  void random_start() {
    long seed = 1;
    std::size_t a = 0;
    for (int size : locus_sizes) {
      double sum = 0.0;
      for (int k = 0; k < size; ++k) sum += freqs[a + static_cast<std::size_t>(k)] = ran3(&seed);
      // With a sum of zero the division is skipped, and the frequencies of that locus stay at zero
      // instead of becoming NaN.
      for (int k = 0; k < size && sum > 0.0; ++k) freqs[a + static_cast<std::size_t>(k)] /= sum;
      a += static_cast<std::size_t>(size);
    }
    if (F_estimated)
      F = ran3(&seed) / 3.0;
    else
      F = options.inbreeding ? options.F : 0.0;
  }

  // Product of the frequencies of the first gamete's alleles.
  double gamete_freq(const LePhenotype& p) const {
    double f = 1.0;
    for (int a : p.first) {
      if (a >= 0) f *= freqs[static_cast<std::size_t>(a)];
    }
    return f;
  }

  // Splits the homozygotes into those expected to carry two copies by descent and the rest. It
  // reads the current freqs and F, and leaves the totals that update subtracts.
  void inbreeding_step() {
    autozygous.assign(freqs.size(), 0.0);
    autozygous_sum = 0.0;
    for (const LePhenotype& p : phenotypes) {
      if (!homozygous(p)) continue;
      const double f = gamete_freq(p);
      // The count times the share of F * f in F * f + (1 - F) * f * f, with one f cancelled. For a
      // count of 10, F = 0.1 and f = 0.2 this is 1 / (0.18 + 0.1), about 3.57 individuals.
      const double x = p.count * F / ((1.0 - F) * f + F);
      // One copy per locus is taken off, not two: the two copies of an autozygous individual stand
      // for a single draw of the allele.
      for (int a : p.first) {
        if (a >= 0) autozygous[static_cast<std::size_t>(a)] += x;
      }
      autozygous_sum += x;
    }
    // The new F is the autozygous share of the individuals. It is set after the loop so that all
    // phenotypes are weighed with the same old F.
    if (F_estimated && individuals > 0.0) F = autozygous_sum / individuals;
  }

  void expectation_step() {
    const bool inbred = options.inbreeding != 0;
    for (LePhenotype& p : phenotypes) {
      if (inbred && homozygous(p)) {
        const double f = gamete_freq(p);
        // With F = 0.1 and f = 0.2 this gives 0.02 + 0.9 * 0.04 = 0.056.
        p.prob = F * f + (1.0 - F) * f * f;
        continue;
      }
      double P = 1.0;
      for (std::size_t l = 0; l < p.first.size(); ++l) {
        if (p.first[l] < 0 || p.second[l] < 0) continue;
        P *= freqs[static_cast<std::size_t>(p.first[l])] * freqs[static_cast<std::size_t>(p.second[l])];
        // A heterozygous locus can arise in two orders, and under equilibrium the loci are
        // independent, so the factor applies per locus: two heterozygous loci give 4.
        if (p.first[l] != p.second[l]) P *= 2.0;
      }
      p.prob = inbred ? (1.0 - F) * P : P;
    }
  }

  // Returns the total absolute change of the frequencies.
  double update() {
    const bool inbred = options.inbreeding != 0;
    // The divisor loses the same autozygous copies as the numerators do. With 20 gene copies and a
    // sum of 3.57, the counts are divided by 16.43.
    const double n = inbred ? options.gene_copies - autozygous_sum : options.gene_copies;
    // Nothing to divide by: the frequencies stay, which ends the iterations.
    if (!(n > 0.0)) return 0.0;
    double change = 0.0;
    for (std::size_t a = 0; a < freqs.size(); ++a) {
      const double f = ((inbred ? counts[a] - autozygous[a] : counts[a])) / n;
      change += std::fabs(f - freqs[a]);
      freqs[a] = f;
    }
    return change;
  }

  // Reads the prob fields, so it describes the frequencies of the last expectation_step, not those
  // of a later update. One phenotype of probability zero makes the whole sample impossible, and
  // the lowest value replaces the log of zero.
  double log_likelihood() const {
    double sum = 0.0;
    for (const LePhenotype& p : phenotypes) {
      if (!(p.prob > 0.0)) return em_lowest_log_likelihood;
      sum += p.count * std::log(p.prob);
    }
    return sum;
  }
};

}  // namespace

EmResult le_allele_frequencies(std::vector<LePhenotype>& phenotypes, std::vector<double>& freqs,
                               std::span<const int> locus_sizes, const EmOptions& options,
                               const std::function<bool()>& stop_after_start) {
  // The state refers to the caller's phenotypes and freqs, so the probabilities and frequencies of
  // the run are written straight into them.
  LeState state{phenotypes, freqs, locus_sizes, options, {}, {}};
  // With inbreeding switched on, a given F of exactly 0.0 asks for an estimate; another value is
  // held fixed.
  state.F_estimated = options.inbreeding != 0 && options.F == 0.0;
  for (const LePhenotype& p : phenotypes) state.individuals += std::floor(p.count);
  state.count_alleles();
  state.autozygous.assign(freqs.size(), 0.0);
  return run_em_starts(state, freqs, options, stop_after_start);
}
