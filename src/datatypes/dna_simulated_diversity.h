#pragma once

#include <span>
#include <vector>

class TTree;
class myIntVect;

// What the neutrality tests need of a sample simulated under neutrality: its
// segregating sites, its mean number of pairwise differences over `sample_size`
// gene copies, and its number of distinct sequences. Alleles are compared as the
// nucleotides they stand for (1 G, 2 C, 3 T, any other A).
struct SimulatedDiversity {
  int segregating_sites = 0;
  double mean_pairwise_differences = 0.0;
  int num_haplotypes = 0;
};

// Working storage kept between replicates, so that a replicate allocates nothing
// once the buffers have grown.
struct SimulationWork {
  std::vector<const myIntVect*> tips;
  std::vector<int> candidates;
  std::vector<int> columns;
  std::vector<char> patterns;  // one row of segregating nucleotides per tip
  std::vector<int> order;
  std::vector<int> group_tip;
  std::vector<int> group_count;
};

// The diversity of the tip sequences `tips` (one per gene copy) when only the sites
// in `candidate_sites` can differ between them: the segregating sites are found among
// those, and only their columns are compared.
SimulatedDiversity simulated_diversity(std::span<const myIntVect* const> tips, std::span<const int> candidate_sites,
                                       double sample_size, SimulationWork& work);

// The same for the tips of the last simulated genealogy: a site no mutation hit in
// the last placement holds the root's nucleotide in every tip, so only the hit sites
// are candidates (every site when the hit counts do not cover the sequences).
SimulatedDiversity simulated_diversity(const TTree& tree, double sample_size, SimulationWork& work);
