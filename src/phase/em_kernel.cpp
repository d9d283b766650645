// EM estimation of haplotype frequencies over the compatible genotypes of phenotypes.
#include "phase/em_kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/ran3.h"

namespace {

struct EmState {
  std::vector<EmPhenotype>& phenotypes;
  std::vector<double>& freqs;
  const EmOptions& options;
  std::vector<double> autozygous;  // expected autozygous count per haplotype
  double autozygous_sum = 0.0;
  double F = 0.0;
  bool F_estimated = false;
  double individuals = 0.0;  // integer parts of the phenotype counts, summed

  void random_start(std::span<const int> fixed) {
    long seed = 1;
    double sum = 0.0;
    for (std::size_t h = 0; h < freqs.size(); ++h) {
      const bool is_fixed = h < fixed.size() && fixed[h] != 0;
      freqs[h] = is_fixed ? 1.0 : 1.0 + 1000.0 * ran3(&seed);
      sum += freqs[h];
    }
    for (double& f : freqs) f /= sum;
    if (F_estimated)
      F = ran3(&seed) / 3.0;
    else
      F = options.inbreeding ? options.F : 0.0;
  }

  void inbreeding_step() {
    autozygous_sum = 0.0;
    for (const EmPhenotype& p : phenotypes) {
      if (!p.homozygous || p.genotypes.empty()) continue;
      const int h = p.genotypes.front().first;
      const double x = p.count * F / ((1.0 - F) * freqs[static_cast<std::size_t>(h)] + F);
      autozygous[static_cast<std::size_t>(h)] = x;
      autozygous_sum += x;
    }
    if (F_estimated && individuals > 0.0) F = autozygous_sum / individuals;
  }

  void expectation_step() {
    const bool inbred = options.inbreeding != 0;
    for (EmPhenotype& p : phenotypes) {
      p.exp_freq = 0.0;
      for (EmGenotype& g : p.genotypes) {
        const double f1 = freqs[static_cast<std::size_t>(g.first)];
        const double f2 = freqs[static_cast<std::size_t>(g.second)];
        if (p.homozygous)
          g.prob = inbred ? (1.0 - F) * f2 * f2 + F * f2 : f2 * f2;
        else if (g.first == g.second)
          g.prob = inbred ? F * f1 + (1.0 - F) * f1 * f1 : f1 * f1;
        else
          g.prob = inbred ? 2.0 * (1.0 - F) * f1 * f2 : 2.0 * f1 * f2;
        p.exp_freq += g.prob;
      }
    }
  }

  // Returns the total absolute change of the frequencies.
  double maximisation_step() {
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
    const double n = options.gene_copies;
    double change = 0.0;
    for (std::size_t h = 0; h < freqs.size(); ++h) {
      const double f = options.inbreeding ? (counts[h] - autozygous[h]) / (n - autozygous_sum) : counts[h] / n;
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
  EmState state{phenotypes, freqs, options, std::vector<double>(freqs.size(), 0.0)};
  state.F_estimated = options.inbreeding != 0 && options.F == 0.0;
  for (const EmPhenotype& p : phenotypes) state.individuals += std::floor(p.count);

  EmResult result;
  result.F_estimated = state.F_estimated;
  result.best_log_likelihood = em_lowest_log_likelihood;
  std::vector<double> maxima;
  std::vector<double> best_freqs;
  double best_F = options.inbreeding ? options.F : 0.0;

  for (int start = 0; start < options.initial_conditions; ++start) {
    state.random_start(fixed);
    if (options.max_iterations < 1) {
      // No iteration: the start is judged by its random frequencies.
      state.expectation_step();
    }
    double change = std::numeric_limits<double>::infinity();
    for (int it = 0; change >= options.epsilon && it < options.max_iterations; ++it) {
      if (options.inbreeding) state.inbreeding_step();
      state.expectation_step();
      change = state.maximisation_step();
    }
    const double L = state.log_likelihood();
    result.last_log_likelihood = L;
    if (L > result.best_log_likelihood) {
      result.best_log_likelihood = L;
      best_freqs = freqs;
      best_F = state.F;
    }
    bool known = false;
    for (double m : maxima) known = known || std::fabs(m - L) < 1e-6;
    if (!known) maxima.push_back(L);
    result.F = state.F;
    if (stop_after_start && stop_after_start()) {
      result.stopped = true;
      result.best_log_likelihood = -1000.0;
      return result;
    }
  }
  result.distinct_maxima = static_cast<int>(maxima.size());
  if (!best_freqs.empty()) freqs = best_freqs;
  result.F = best_F;
  return result;
}

void shuffle_locus_order(std::span<int> order) {
  long seed = 1;
  for (std::size_t j = order.size(); j-- > 1;) {
    // The index may be j itself: every order, the given one included, is as likely.
    const auto k = static_cast<std::size_t>(ran3(&seed) * static_cast<double>(j + 1));
    std::swap(order[j], order[std::min(k, j)]);
  }
}
