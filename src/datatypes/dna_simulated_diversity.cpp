#include "datatypes/dna_simulated_diversity.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>

#include "simulation/mutation_state.h"
#include "simulation/my_int_vect.h"
#include "simulation/tree.h"

namespace {

// The nucleotide an allele is written as; a site beyond a shorter sequence is its own
// value.
char nucleotide_at(const myIntVect& sequence, int site) {
  if (site >= sequence.size()) return 4;
  const int allele = sequence[site];
  return static_cast<char>(allele >= 1 && allele <= 3 ? allele : 0);
}

}  // namespace

SimulatedDiversity simulated_diversity(std::span<const myIntVect* const> tips, std::span<const int> candidate_sites,
                                       double sample_size, SimulationWork& work) {
  SimulatedDiversity r;
  const std::size_t n = tips.size();
  work.columns.clear();
  if (n == 0) return r;
  for (int site : candidate_sites) {
    const char first = nucleotide_at(*tips[0], site);
    for (std::size_t i = 1; i < n; ++i) {
      if (nucleotide_at(*tips[i], site) != first) {
        work.columns.push_back(site);
        break;
      }
    }
  }
  const std::size_t S = work.columns.size();
  r.segregating_sites = static_cast<int>(S);

  // Distinct sequences: the tips grouped by their segregating nucleotides.
  work.patterns.resize(n * S);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t c = 0; c < S; ++c) work.patterns[i * S + c] = nucleotide_at(*tips[i], work.columns[c]);
  const char* rows = work.patterns.data();
  auto row_less = [rows, S](int a, int b) {
    return S > 0 && std::memcmp(rows + static_cast<std::size_t>(a) * S, rows + static_cast<std::size_t>(b) * S, S) < 0;
  };
  work.order.resize(n);
  std::iota(work.order.begin(), work.order.end(), 0);
  std::sort(work.order.begin(), work.order.end(), row_less);
  work.group_tip.clear();
  work.group_count.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const int tip = work.order[i];
    if (i == 0 || row_less(work.order[i - 1], tip)) {
      work.group_tip.push_back(tip);
      work.group_count.push_back(0);
    }
    ++work.group_count.back();
  }
  const std::size_t k = work.group_tip.size();
  r.num_haplotypes = static_cast<int>(k);
  if (sample_size <= 1.0 || S == 0) return r;

  double sum = 0.0;
  for (std::size_t g = 1; g < k; ++g) {
    const char* a = rows + static_cast<std::size_t>(work.group_tip[g]) * S;
    for (std::size_t h = 0; h < g; ++h) {
      const char* b = rows + static_cast<std::size_t>(work.group_tip[h]) * S;
      int d = 0;
      for (std::size_t c = 0; c < S; ++c) d += a[c] != b[c];
      sum += static_cast<double>(work.group_count[g]) * work.group_count[h] * d;
    }
  }
  r.mean_pairwise_differences = sum / (sample_size * (sample_size - 1.0) / 2.0);
  return r;
}

SimulatedDiversity simulated_diversity(const TTree& tree, double sample_size, SimulationWork& work) {
  const int n = tree.sample_size();
  if (n < 1 || tree.num_nodes() == 0) return {};
  const int m = tree.node(0).sequence.size();
  if (m == 0) return {};
  work.tips.clear();
  for (int i = 0; i < n; ++i) work.tips.push_back(&tree.node(i).sequence);
  work.candidates.clear();
  const bool hits_cover = site_hit_counts.count() == m;
  for (int site = 0; site < m; ++site)
    if (!hits_cover || site_hit_counts[site] > 0) work.candidates.push_back(site);
  return simulated_diversity(work.tips, work.candidates, sample_size, work);
}
