#pragma once

#include <vector>

// Genotype counts over n allele classes: cell [i][j] with i <= j counts the individuals
// whose genotype is the unordered pair of classes i and j (a homozygote of class i counts
// in [i][i]); the cells below the diagonal are not used.
using GenotypeTable = std::vector<std::vector<int>>;

// The genotyped individuals of a sample at one level (a locus, or whole haplotypes): for
// every entry its two classes and its number of individuals. Classes are numbered
// 0 .. num_classes - 1 in order of first appearance.
struct GenotypeClasses {
  int num_classes = 0;
  std::vector<int> first;
  std::vector<int> second;
  std::vector<long> count;
};

// The most individuals the exact test's genotype table may hold: its cells are int, and
// a chain step may add one individual to a cell.
inline constexpr long hw_individuals_limit = 2147483646L;

// The n x n table of the entries (n = num_classes), zeros elsewhere.
GenotypeTable make_genotype_table(const GenotypeClasses& classes);

struct Heterozygosity {
  long genotyped = 0;      // individuals N
  long heterozygotes = 0;  // individuals whose two classes differ
  long homozygotes = 0;
  double observed = 0.0;   // heterozygotes / N
  double expected = 0.0;   // unbiased gene diversity of the classes; 0 when N = 0
};

Heterozygosity heterozygosity_of(const GenotypeClasses& classes);

// Ratio P(T') / P(T) of the Hardy-Weinberg probabilities of two tables with the same
// allele counts, where T' is T with one individual of genotype (a, c) and one of (e, g)
// replaced by one (a, g) and one (c, e). Requires e != a and g != c; 0 when a source
// genotype is missing from T.
double hw_move_ratio(const GenotypeTable& table, int a, int c, int e, int g);

// One Metropolis step on a table of at least two classes, with five or more ran3 draws
// (the classes a, c, e, g, then the acceptance). Returns the ratio of an accepted move,
// 1.0 when the table is left unchanged.
double hw_chain_step(GenotypeTable& table, long* seed);

// Number of batches of a chain of `chain_length` counted steps: the integer part of its
// square root.
long hw_batch_count(long chain_length);

// The s.d. of a P-value p estimated from batches of `batch_length` steps, the first
// `batches` of `hits` counting each batch's hits: sqrt(sum (h_b / length - p)^2 /
// (B (B - 1))); 0 for fewer than two batches.
double batch_sd(const std::vector<long>& hits, std::size_t batches, double batch_length, double p);

struct HwChainSettings {
  long chain_length = 0;            // L
  long burn_in = 0;                 // D: steps made before counting
  double required_precision = 0.0;  // batch chains: no further batch once the s.d. is below it
  const int* stop_flag = nullptr;   // checked after each batch; never null
};

struct HwChainResult {
  double p_value = 1.0;  // -1 when the chain length allows no batch
  double sd = 0.0;
  long steps_done = 0;
  bool stopped = false;  // the stop flag ended the chain; the other values are then unset
};

// The proportion of visited tables no more probable than the starting (observed) table,
// by one chain of B * (L / B + 1) counted steps, made in blocks of B steps; its s.d. is
// that of consecutive batches of the chain (ChainBatchMeans). The table is left in the
// last state visited. Advances the progress counters.
HwChainResult hw_single_chain(GenotypeTable& table, const HwChainSettings& chain);

// The same proportion by consecutive independent chains of L / B + 1 counted steps, each
// starting from the observed table after its own burn-in; stops early once the s.d. of
// the batch P-values falls below the required precision. Advances the progress counters.
HwChainResult hw_batch_chains(const GenotypeTable& observed, const HwChainSettings& chain);
