#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TTree;

// What the neutrality tests need of a sample simulated under neutrality: its
// segregating sites, its mean number of pairwise differences over `sample_size`
// gene copies, and its number of distinct sequences.
struct SimulatedDiversity {
  int segregating_sites = 0;
  double mean_pairwise_differences = 0.0;
  int num_haplotypes = 0;
};

// Integer counts behind those values.
struct SiteTallies {
  int segregating_sites = 0;
  std::int64_t differing_pairs = 0;  // pairs of gene copies, summed over the sites
  int num_haplotypes = 0;
};

// Working storage kept between replicates, so that a replicate allocates nothing
// once the buffers have grown.
struct SimulationWork {
  std::vector<int> hits;            // per site; zero again after each use
  std::vector<int> column_of_site;  // per site, -1 when no column; again after each use
  std::vector<int> columns;         // the sites hit more than once
  std::vector<char> current;        // nucleotides at those sites along the walk
  std::vector<std::pair<int, char>> saved;
  std::vector<char> rows;           // one row per tip
  std::vector<int> groups;          // per tip
  std::vector<int> counts;          // four per column
  std::vector<int> order;
};

// Tallies of sequences given as rows of `width` nucleotide codes (0 to 3) in `rows`,
// one row per entry of `groups`. Pairwise differences are counted column by column
// from the number of copies of each nucleotide; two sequences are the same haplotype
// when their rows and their groups are equal.
SiteTallies tally_rows(std::span<const char> rows, std::span<const int> groups, int width, SimulationWork& work);

// The diversity of the tips of the last simulated genealogy, from the root's
// sequence and the mutations of each branch. A site hit once separates the tips
// below its branch from all others; the tips' nucleotides are laid out only at the
// sites hit more than once. Alleles are read as the nucleotides they stand for
// (1 G, 2 C, 3 T, any other A), which also reads the binary model's alleles as the
// two restriction-site states (1 present, any other absent).
SimulatedDiversity simulated_diversity(const TTree& tree, double sample_size, SimulationWork& work);
