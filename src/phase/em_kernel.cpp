// EM estimation of haplotype frequencies over the compatible genotypes of phenotypes.
#include "phase/em_kernel.h"

#include "phase/em_starts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/ran3.h"

namespace {

// The secant search for F: steps, tolerance on the homozygote balance, first step.
constexpr int kSecantSteps = 100;
constexpr double kBalanceTolerance = 1e-5;
constexpr double kSecantStep = 0.01;

struct EmState {
  std::vector<EmPhenotype>& phenotypes;
  std::vector<double>& freqs;
  const EmOptions& options;
  std::span<const int> fixed;     // haplotypes whose start weight is 1 in every second start
  std::vector<double> autozygous;  // expected autozygous count per haplotype
  double autozygous_sum = 0.0;
  double F = 0.0;
  bool F_estimated = false;
  double individuals = 0.0;  // integer parts of the counts of the phenotypes kept, summed
  double gene_copies = 0.0;  // of the phenotypes kept
  double smallest_start = 1.0;  // the smallest frequency of the current start
  int starts_drawn = 0;

  // A haplotype that puts a hidden recessive allele in place of a shown one starts at
  // weight 1 in every second start (the second, the fourth, ...), near 0 beside the
  // others, which suits a rare hidden allele; in the other starts it draws its weight as
  // they do, so that the maxima where such haplotypes are common are reached as well.
  void random_start() {
    long seed = 1;
    double sum = 0.0;
    const bool hidden_small = starts_drawn++ % 2 == 1;
    for (std::size_t h = 0; h < freqs.size(); ++h) {
      const bool is_fixed = hidden_small && h < fixed.size() && fixed[h] != 0;
      freqs[h] = is_fixed ? 1.0 : 1.0 + 1000.0 * ran3(&seed);
      sum += freqs[h];
    }
    smallest_start = 1.0;
    for (double& f : freqs) {
      f /= sum;
      smallest_start = std::min(smallest_start, f);
    }
    if (F_estimated)
      F = ran3(&seed) / 3.0;
    else
      F = options.inbreeding ? options.F : 0.0;
  }

  // The probability of genotype `g` of phenotype `p` at the current frequencies and F.
  double genotype_probability(const EmPhenotype& p, const EmGenotype& g) const {
    const bool inbred = options.inbreeding != 0;
    const double f1 = freqs[static_cast<std::size_t>(g.first)];
    const double f2 = freqs[static_cast<std::size_t>(g.second)];
    if (p.homozygous) return inbred ? (1.0 - F) * f2 * f2 + F * f2 : f2 * f2;
    if (g.first == g.second) return inbred ? F * f1 + (1.0 - F) * f1 * f1 : f1 * f1;
    return inbred ? 2.0 * (1.0 - F) * f1 * f2 : 2.0 * f1 * f2;
  }

  // The expected autozygous individuals of each haplotype, summed over the phenotypes:
  // every genotype of a haplotype paired with itself takes its share n F f / P of its
  // phenotype's n individuals (P the phenotype's probability). Beside the homozygotes,
  // an apparent homozygote of dominant data lists such a genotype among its others.
  void inbreeding_step() {
    std::fill(autozygous.begin(), autozygous.end(), 0.0);
    autozygous_sum = 0.0;
    const auto add = [this](int h, double x) {
      autozygous[static_cast<std::size_t>(h)] += x;
      autozygous_sum += x;
    };
    const auto paired_with_itself = [](const EmGenotype& g) { return g.first == g.second; };
    for (const EmPhenotype& p : phenotypes) {
      if (p.genotypes.empty()) continue;
      if (p.homozygous) {
        const int h = p.genotypes.front().first;
        add(h, p.count * F / ((1.0 - F) * freqs[static_cast<std::size_t>(h)] + F));
        continue;
      }
      if (std::none_of(p.genotypes.begin(), p.genotypes.end(), paired_with_itself)) continue;
      double probability = 0.0;
      for (const EmGenotype& g : p.genotypes) probability += genotype_probability(p, g);
      if (!(probability > 0.0)) continue;
      for (const EmGenotype& g : p.genotypes)
        if (paired_with_itself(g)) add(g.first, p.count * F * freqs[static_cast<std::size_t>(g.first)] / probability);
    }
    if (F_estimated && individuals > 0.0) F = options.F_by_secant ? secant_F() : autozygous_sum / individuals;
  }

  // Homozygous individuals expected under F, less the individuals of the sample.
  double homozygote_balance(double f_value, bool& any) const {
    double sum = 0.0;
    any = false;
    for (const EmPhenotype& p : phenotypes) {
      if (!p.homozygous || p.genotypes.empty()) continue;
      const double f = freqs[static_cast<std::size_t>(p.genotypes.front().first)];
      sum += p.count / ((1.0 - f_value) * f + f_value);
      any = true;
    }
    return sum - individuals;
  }

  double secant_F() const {
    // Below this bound a homozygote of the rarest haplotype would have no probability.
    const double lower = smallest_start < 1.0 ? -smallest_start / (1.0 - smallest_start) + 0.001 : 0.0;
    const auto inside = [lower](double x) { return std::clamp(x, lower, 1.0); };
    bool any = false;
    double x0 = inside(F);
    double g0 = homozygote_balance(x0, any);
    // Without homozygotes the balance never vanishes: the heterozygote excess is largest.
    if (!any) return lower;
    if (std::fabs(g0) < kBalanceTolerance) return x0;
    double x1 = inside(x0 + kSecantStep);
    if (x1 == x0) x1 = inside(x0 - kSecantStep);
    for (int step = 0; step < kSecantSteps; ++step) {
      const double g1 = homozygote_balance(x1, any);
      if (std::fabs(g1) < kBalanceTolerance || g1 == g0) break;
      const double x2 = inside(x1 - g1 * (x1 - x0) / (g1 - g0));
      x0 = x1;
      g0 = g1;
      x1 = x2;
    }
    return x1;
  }

  void expectation_step() {
    for (EmPhenotype& p : phenotypes) {
      p.exp_freq = 0.0;
      for (EmGenotype& g : p.genotypes) {
        g.prob = genotype_probability(p, g);
        p.exp_freq += g.prob;
      }
    }
  }

  // The M-step; returns the total absolute change of the frequencies.
  double update() {
    std::vector<double> counts(freqs.size(), 0.0);
    for (const EmPhenotype& p : phenotypes) {
      if (p.genotypes.empty()) continue;
      const EmGenotype& first = p.genotypes.front();
      if (p.homozygous) {
        counts[static_cast<std::size_t>(first.first)] += 2.0 * p.count;
      } else if (p.genotypes.size() == 1) {
        counts[static_cast<std::size_t>(first.first)] += p.count;
        counts[static_cast<std::size_t>(first.second)] += p.count;
      } else {
        for (const EmGenotype& g : p.genotypes) {
          const double share = p.count * g.prob / p.exp_freq;
          counts[static_cast<std::size_t>(g.first)] += share;
          counts[static_cast<std::size_t>(g.second)] += share;
        }
      }
    }
    const double n = gene_copies;
    double change = 0.0;
    for (std::size_t h = 0; h < freqs.size(); ++h) {
      double f = 0.0;
      if (n > 0.0) f = options.inbreeding ? (counts[h] - autozygous[h]) / (n - autozygous_sum) : counts[h] / n;
      change += std::fabs(f - freqs[h]);
      freqs[h] = f;
    }
    return change;
  }

  double log_likelihood() const {
    double sum = 0.0;
    for (const EmPhenotype& p : phenotypes) {
      if (p.genotypes.empty()) continue;
      if (!(p.exp_freq > 0.0)) return em_lowest_log_likelihood;
      sum += p.count * std::log(p.exp_freq);
    }
    return sum;
  }
};

}  // namespace

EmResult em_haplotype_frequencies(std::vector<EmPhenotype>& phenotypes, std::vector<double>& freqs,
                                  std::span<const int> fixed, const EmOptions& options,
                                  const std::function<bool()>& stop_after_start) {
  EmState state{phenotypes, freqs, options, fixed, std::vector<double>(freqs.size(), 0.0)};
  state.F_estimated = options.inbreeding != 0 && options.F == 0.0;
  // A phenotype without genotype is left out: neither its individuals nor its gene
  // copies count, so the frequencies of the others still sum to 1.
  state.gene_copies = options.gene_copies;
  for (const EmPhenotype& p : phenotypes) {
    if (p.genotypes.empty())
      state.gene_copies -= 2.0 * p.count;
    else
      state.individuals += std::floor(p.count);
  }
  return run_em_starts(state, freqs, options, stop_after_start);
}

void shuffle_locus_order(std::span<int> order) {
  long seed = 1;
  for (std::size_t j = order.size(); j-- > 1;) {
    // The index may be j itself: every order, the given one included, is as likely.
    const auto k = static_cast<std::size_t>(ran3(&seed) * static_cast<double>(j + 1));
    std::swap(order[j], order[std::min(k, j)]);
  }
}
