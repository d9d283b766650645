/*
 * Tests Hardy-Weinberg proportions with a Markov chain over genotype tables that keeps the class
 * totals fixed. The class list becomes a triangular table, and each step proposes exchanging class
 * copies between two genotypes, accepting it by the probability ratio of the new table to the old.
 * The logarithms of accepted ratios are summed from the observed table on, so the sum tells
 * whether the current table is more probable than the observed one. The P-value is the share of
 * steps where it is not, taken from one long chain or from restarted batches that may end early.
 */
#include "popdata/hardy_weinberg_chain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/chain_batch_means.h"
#include "core/progress.h"
#include "core/ran3.h"

namespace {

// A table whose log-probability ratio to the observed one is at most this counts as no
// more probable than the observed table (rounding of the accumulated logarithms).
constexpr long double kNotMoreProbable = 1e-6L;

// The smaller class is the row, so a genotype has one cell whichever order its classes come in;
// the lower triangle stays unused.
int& cell(GenotypeTable& t, int x, int y) {
  return t[static_cast<std::size_t>(std::min(x, y))][static_cast<std::size_t>(std::max(x, y))];
}

int cell(const GenotypeTable& t, int x, int y) {
  return t[static_cast<std::size_t>(std::min(x, y))][static_cast<std::size_t>(std::max(x, y))];
}

// Draws again if the product reaches n, which would index past the table. It needs n of at least
// 1.
int draw_class(int n, long* seed) {
  int x = 0;
  do {
    x = static_cast<int>(ran3(seed) * n);
  } while (x >= n);
  return x;
}

// One step, adding ln(ratio) to the running log-probability ratio.
void step(GenotypeTable& table, long* seed, long double& log_ratio) {
  const double r = hw_chain_step(table, seed);
  if (r != 1.0) log_ratio += std::log(static_cast<long double>(r));
}

}  // namespace

// The standard error of the mean over batches. Hits of 4 and 6 in two batches of 10, with p = 0.5,
// give deviations of 0.1 each and a result of sqrt(0.02 / 2) = 0.1.
double batch_sd(const std::vector<long>& hits, std::size_t batches, double batch_length, double p) {
  if (batches < 2) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < batches; ++i) {
    const double d = static_cast<double>(hits[i]) / batch_length - p;
    sum += d * d;
  }
  const double b = static_cast<double>(batches);
  return std::sqrt(sum / (b * (b - 1.0)));
}

GenotypeTable make_genotype_table(const GenotypeClasses& classes) {
  const auto n = static_cast<std::size_t>(classes.num_classes);
  GenotypeTable table(n, std::vector<int>(n, 0));
  for (std::size_t k = 0; k < classes.count.size(); ++k)
    cell(table, classes.first[k], classes.second[k]) += static_cast<int>(classes.count[k]);
  return table;
}

// Observed share of heterozygotes, and the expected one with the small-sample factor 2n / (2n -
// 1). Genotype counts AA 1, AB 2, BB 1 give 4 copies of each class, observed 0.5 and expected 4 /
// 7. With nothing genotyped it returns before the divisions.
Heterozygosity heterozygosity_of(const GenotypeClasses& classes) {
  Heterozygosity h;
  std::vector<long> copies(static_cast<std::size_t>(classes.num_classes), 0);
  for (std::size_t k = 0; k < classes.count.size(); ++k) {
    const long c = classes.count[k];
    h.genotyped += c;
    if (classes.first[k] != classes.second[k])
      h.heterozygotes += c;
    else
      h.homozygotes += c;
    copies[static_cast<std::size_t>(classes.first[k])] += c;
    copies[static_cast<std::size_t>(classes.second[k])] += c;
  }
  if (h.genotyped == 0) return h;
  const double n = static_cast<double>(h.genotyped);
  double sum_sq = 0.0;
  for (long x : copies) sum_sq += static_cast<double>(x) * static_cast<double>(x);
  h.observed = static_cast<double>(h.heterozygotes) / n;
  h.expected = n * 2.0 * (1.0 - sum_sq / (4.0 * n * n)) / (2.0 * n - 1.0);
  return h;
}

// Probability ratio for replacing genotypes a/c and e/g by a/g and c/e. It stays 0 when the
// genotypes to take away are not there, which keeps counts from going negative.
double hw_move_ratio(const GenotypeTable& t, int a, int c, int e, int g) {
  // Products of counts in 64 bits: genotype counts above 46340 would overflow 32 bits.
  double o = 0.0;
  // Both genotypes are the same heterozygote, so two must be present. With h = 2 and no
  // homozygotes, 2 / 1 is halved twice below, giving 0.5.
  if (a == g && c == e) {
    const std::int64_t h = cell(t, a, c);
    if (h >= 2) o = static_cast<double>(h * (h - 1)) / ((cell(t, a, a) + 1.0) * (cell(t, c, c) + 1.0));
  } else if (a == c && e == g) {
    // The reverse move: two different homozygotes become two equal heterozygotes, hence the
    // product of two successive counts in the divisor. One of each and no heterozygote gives 1 /
    // 2, doubled twice to 2.
    const std::int64_t x = cell(t, a, a);
    const std::int64_t y = cell(t, e, e);
    const double het = cell(t, a, e);
    if (x >= 1 && y >= 1) o = static_cast<double>(x * y) / ((het + 1.0) * (het + 2.0));
  } else {
    const std::int64_t x = cell(t, a, c);
    const std::int64_t y = cell(t, e, g);
    if (x >= 1 && y >= 1) o = static_cast<double>(x * y) / ((cell(t, a, g) + 1.0) * (cell(t, c, e) + 1.0));
  }
  // Each heterozygote weighs 2 in the table probability: a homozygote taken away turns
  // into a heterozygote, a homozygote made removes one.
  if (a == c) o *= 2.0;
  if (e == g) o *= 2.0;
  if (a == g) o *= 0.5;
  if (c == e) o *= 0.5;
  return o;
}

// A Metropolis step; returns the ratio applied, or 1 when the table stays as it was. The table
// needs at least two classes, or the redraws below never end. Excluding e == a and g == c leaves
// out exchanges that would change nothing.
double hw_chain_step(GenotypeTable& table, long* seed) {
  const int n = static_cast<int>(table.size());
  const int a = draw_class(n, seed);
  const int c = draw_class(n, seed);
  int e = 0;
  do {
    e = draw_class(n, seed);
  } while (e == a);
  int g = 0;
  do {
    g = draw_class(n, seed);
  } while (g == c);
  const double ratio = hw_move_ratio(table, a, c, e, g);
  if (ran3(seed) < ratio) {
    // Two genotypes go and two come, with a, c, e and g each used once on both sides, so sample
    // size and class totals are kept.
    --cell(table, a, c);
    --cell(table, e, g);
    ++cell(table, a, g);
    ++cell(table, c, e);
    return ratio;
  }
  return 1.0;
}

// The whole square root of the chain length, 3 for a length of 10, so that batches are about as
// many as they are long.
long hw_batch_count(long chain_length) {
  if (chain_length < 1) return 0;
  auto b = static_cast<long>(std::sqrt(static_cast<double>(chain_length)));
  // The double square root may miss by one for very long chains.
  while (b * b > chain_length) --b;
  while ((b + 1) * (b + 1) <= chain_length) ++b;
  return b;
}

HwChainResult hw_single_chain(GenotypeTable& table, const HwChainSettings& chain) {
  HwChainResult result;
  const long batches = hw_batch_count(chain.chain_length);
  if (batches < 1) {
    result.p_value = -1.0;
    return result;
  }
  // Rounded up past the division, so at least the requested steps are run: 1000 gives 31 batches
  // of 33, 1023 steps.
  const long batch_length = chain.chain_length / batches + 1;
  const long steps = batches * batch_length;
  ChainBatchMeans means(steps, batches);
  long seed = 1;
  // Summed through the burn-in too, since it must stay relative to the observed table the chain
  // starts from.
  long double log_ratio = 0.0L;
  for (long i = 0; i < chain.burn_in; ++i) step(table, &seed, log_ratio);

  long total = 0;
  long i = 0;
  // Each round runs as many steps as there are batches, then reports progress and looks at the
  // stop flag; i numbers the steps straight through.
  for (long round = 0; round < batch_length; ++round) {
    for (long k = 0; k < batches; ++k, ++i) {
      step(table, &seed, log_ratio);
      if (log_ratio <= kNotMoreProbable) {
        ++total;
        means.count(i);
      }
    }
    progress_done += static_cast<double>(batches) * 0.001;
    update_progress();
    if (*chain.stop_flag) {
      result.stopped = true;
      return result;
    }
  }
  result.p_value = static_cast<double>(total) / static_cast<double>(steps);
  result.steps_done = steps;
  result.sd = means.sd(result.p_value);
  return result;
}

// Each batch restarts from the observed table with its own burn-in, while the seed runs on across
// batches. The observed table itself is left unchanged, unlike in the single chain.
HwChainResult hw_batch_chains(const GenotypeTable& observed, const HwChainSettings& chain) {
  HwChainResult result;
  const long batches = hw_batch_count(chain.chain_length);
  if (batches < 1) {
    result.p_value = -1.0;
    return result;
  }
  const long batch_length = chain.chain_length / batches + 1;
  std::vector<long> hits(static_cast<std::size_t>(batches), 0);
  GenotypeTable table = observed;
  long seed = 1;
  long total = 0;
  result.sd = 1.0;
  for (std::size_t k = 0; k < hits.size(); ++k) {
    table = observed;
    // Reset together with the table: a sum left from the last batch would no longer refer to the
    // observed one.
    long double log_ratio = 0.0L;
    for (long i = 0; i < chain.burn_in; ++i) step(table, &seed, log_ratio);
    for (long i = 0; i < batch_length; ++i) {
      step(table, &seed, log_ratio);
      if (log_ratio <= kNotMoreProbable) {
        ++total;
        ++hits[k];
      }
    }
    result.steps_done += batch_length;
    result.p_value = static_cast<double>(total) / static_cast<double>(result.steps_done);
    bool precise_enough = false;
    // The first check comes in the third batch, when two are complete before it; until then the
    // deviation stays at 1.
    if (k >= 2) {
      // Over the batches before the current one, around the P-value that includes it.
      result.sd = batch_sd(hits, k, static_cast<double>(batch_length), result.p_value);
      precise_enough = chain.required_precision > result.sd;
    }
    progress_done += static_cast<double>(batch_length) * 0.001;
    update_progress();
    if (*chain.stop_flag) {
      result.stopped = true;
      // A stopped run reports no steps, though the P-value so far remains in the result.
      result.steps_done = 0;
      return result;
    }
    if (precise_enough) break;
  }
  return result;
}
