/*
 * Measures one permutation step with Google Benchmark at 100, 1000 and 5000 haplotypes. All data
 * is built before the timed loop, which then runs three steps in order: shuffle, rebuild each
 * population from its slice, add up the sums.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "amova/amova_permutation.h"
#include "core/tri_mat.h"
#include "popdata/population.h"

namespace {

// One permutation of a one-group AMOVA test: shuffle the gene copies, recount every
// population's slice and form the within-population sums. 20 populations of 50 gene
// copies over a distance matrix of `haplotypes` rows.
void BM_AmovaPermutation(benchmark::State& state) {
  const int haplotypes = static_cast<int>(state.range(0));
  const int pops = 20;
  const int copies = 50;
  // The fixed seed gives the same distances and gene copies on every run, so timings can be
  // compared.
  std::mt19937 rng(7);
  TriMat d(haplotypes);
  // Fills only the entries with j < i, with whole distances from 0 to 39.
  for (int i = 0; i < haplotypes; ++i)
    for (int j = 0; j < i; ++j) d(i, j) = static_cast<double>(rng() % 40);
  std::vector<int> vector(static_cast<std::size_t>(pops * copies));
  for (int& h : vector) h = static_cast<int>(rng() % static_cast<unsigned>(haplotypes));

  std::vector<std::unique_ptr<Population>> populations;
  const std::vector<double> sizes(pops, copies);
  for (int p = 0; p < pops; ++p) {
    populations.push_back(std::make_unique<Population>());
    populations.back()->sample_size = copies;
    populations.back()->CreatePermutationVectors(&haplotypes);
  }
  const std::vector<double> group_sizes{static_cast<double>(pops * copies)};
  const std::vector<double> first_sizes{static_cast<double>(copies)};
  AmovaLayout layout;
  layout.gene_copy_total = pops * copies;
  layout.population_sizes = sizes;
  layout.group_sizes = group_sizes;
  layout.first_population_sizes = first_sizes;

  for (auto _ : state) {
    permute_gene_copies_within_groups(vector, layout);
    double within = 0.0;
    for (int p = 0; p < pops; ++p) {
      Population& pop = *populations[static_cast<std::size_t>(p)];
      // Population p starts at entry p * 50, so population 3 starts at entry 150.
      pop.SetUpVectorsAfterPermutation(vector.data() + p * copies);
      within += pop.GetMeanWithinPopSSD(d);
    }
    // Keeps the compiler from dropping the sums as unused work.
    benchmark::DoNotOptimize(within);
  }
}
BENCHMARK(BM_AmovaPermutation)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
