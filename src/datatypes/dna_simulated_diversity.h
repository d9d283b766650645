#pragma once

#include <vector>

struct SimulatedSample;

// What the neutrality tests need of a sample simulated under neutrality: its
// segregating sites, its mean number of pairwise differences over `sample_size`
// gene copies, and its number of distinct sequences. Only the segregating columns
// are compared; `columns` is working storage kept between replicates.
struct SimulatedDiversity {
  int segregating_sites = 0;
  double mean_pairwise_differences = 0.0;
  int num_haplotypes = 0;
};

SimulatedDiversity simulated_diversity(const SimulatedSample& sample, double sample_size,
                                       std::vector<int>& columns);
