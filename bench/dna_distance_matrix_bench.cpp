/*
 * Times the distance matrix of one fixed set of sequences, through fill_dna_distance_matrix for
 * three method codes and pair by pair as a baseline. Both runners take the sequences from
 * sample(), which builds them once, outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/rect_mat.h"
#include "datatypes/dna_distance_matrix.h"
#include "datatypes/dna_diversity.h"

namespace {

// 100 distinct haplotypes of 10,000 sites: mutated copies of one ancestor with a
// little missing data and a few gaps.
struct Sample {
  std::vector<std::string> owned;
  // These views point into the strings of owned, so they are taken only after the last push_back;
  // a later reallocation could leave them dangling.
  std::vector<std::string_view> seqs;
  std::vector<std::uint8_t> usable;

  Sample() {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const std::string bases = "ACGT";
    std::string ancestor;
    for (int i = 0; i < 10000; ++i) ancestor += bases[rng() % 4];
    for (int k = 0; k < 100; ++k) {
      std::string s = ancestor;
      for (char& c : s) {
        const double x = u(rng);
        // One draw decides the site: a random base below 0.02, which is the old base a quarter of
        // the time, so about 1.5% of sites really change.
        if (x < 0.02) c = bases[rng() % 4];
        else if (x < 0.025) c = '?';
        else if (x < 0.027) c = '-';
      }
      owned.push_back(s);
    }
    seqs.assign(owned.begin(), owned.end());
    usable.assign(10000, 1);
  }
};

const Sample& sample() {
  static const Sample s;
  return s;
}

void run_matrix(benchmark::State& state, int method) {
  const Sample& s = sample();
  DnaMatrixInput in;
  in.sequences = s.seqs;
  in.usable = s.usable;
  in.method = method;
  const std::vector<int> counts(s.seqs.size(), 1);
  const NucleotideComposition comp = nucleotide_composition(s.seqs, counts);
  in.params.composition = comp.freq;
  in.params.gc_content = comp.gc_content;
  const int n = static_cast<int>(s.seqs.size());
  for (auto _ : state) {
    // Made inside the loop, so building the matrix counts in the time.
    RectMat m(n, n);
    benchmark::DoNotOptimize(fill_dna_distance_matrix(in, m, {}));
  }
}

// The same matrix counted site by site, for comparison.
void run_per_site(benchmark::State& state) {
  const Sample& s = sample();
  DnaDistanceParams params;
  const int n = static_cast<int>(s.seqs.size());
  for (auto _ : state) {
    RectMat m(n, n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < i; ++j) {
        // Method code 0 is that of the pairwise_difference run, the one to compare with.
        m(i, j) = dna_distance(0, count_pair_sites(s.seqs[i], s.seqs[j], s.usable, '?'), params).distance;
      }
    }
    benchmark::DoNotOptimize(m(1, 0));
  }
}

}  // namespace

BENCHMARK_CAPTURE(run_matrix, pairwise_difference, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_matrix, proportion_of_difference, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_matrix, tamura_nei, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(run_per_site)->Unit(benchmark::kMillisecond);
