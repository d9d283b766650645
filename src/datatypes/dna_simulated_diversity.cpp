#include "datatypes/dna_simulated_diversity.h"

#include <cstddef>

#include "stats/simulated_sample.h"

SimulatedDiversity simulated_diversity(const SimulatedSample& sample, double sample_size,
                                       std::vector<int>& columns) {
  SimulatedDiversity r;
  const auto& h = sample.haplotypes;
  r.num_haplotypes = static_cast<int>(h.size());
  columns.clear();
  if (h.size() < 2) return r;
  const std::size_t length = h.front().definition.size();
  for (std::size_t site = 0; site < length; ++site) {
    const char first = h.front().definition[site];
    for (std::size_t i = 1; i < h.size(); ++i) {
      if (site < h[i].definition.size() && h[i].definition[site] != first) {
        columns.push_back(static_cast<int>(site));
        break;
      }
    }
  }
  r.segregating_sites = static_cast<int>(columns.size());
  if (sample_size <= 1.0 || columns.empty()) return r;
  double sum = 0.0;
  for (std::size_t i = 1; i < h.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      int d = 0;
      for (int site : columns) d += h[i].definition[static_cast<std::size_t>(site)] != h[j].definition[static_cast<std::size_t>(site)];
      sum += static_cast<double>(h[i].count) * h[j].count * d;
    }
  }
  r.mean_pairwise_differences = sum / (sample_size * (sample_size - 1.0) / 2.0);
  return r;
}
