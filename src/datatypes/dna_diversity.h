#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class AlleleRecords;
class RectMat;

// Nucleotide composition and molecular diversity of a DNA sample.

struct NucleotideComposition {
  std::array<double, 4> freq{};  // relative frequencies of C, T, A, G
  double gc_content = 0.0;       // C plus G
  // The characters looked at one by one: those of the first sequence, and of each other
  // one where it differs from the first or is longer or shorter.
  std::size_t characters_read = 0;
};

// Frequencies of C, T, A and G over all gene copies, made to add up to 1 over
// the four bases (other characters are left out); all 0 when nothing is counted.
// `decoded` holds the alleles each sequence was decoded into, or is empty: where all of
// them were decoded together, only the loci of several records are read.
NucleotideComposition nucleotide_composition(std::span<const std::string_view> sequences,
                                             std::span<const std::int64_t> counts,
                                             std::span<const AlleleRecords* const> decoded = {});

struct MolecularDiversity {
  double mean_pairwise_differences = 0.0;  // pi
  double mean_pairwise_differences_sd = 0.0;
  double nucleotide_diversity = 0.0;  // pi per usable site
  double nucleotide_diversity_sd = 0.0;
};

// From the sum S of the differences over all pairs of the n gene copies and the L
// usable sites: pi = S / (n(n-1)/2) with Tajima's (1993) variance, and pi / L with
// Nei's (1987) variance. All 0 when n <= 1 or L = 0.
MolecularDiversity molecular_diversity(double S, double n, int L);

// The sum over all pairs i > j of counts[i] counts[j] matrix(i, j): the S above, from a
// distance matrix of the haplotypes and their counts.
double pairwise_difference_sum(RectMat& matrix, std::span<const double> counts);
