#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Distances between haplotypes that add over loci (microsatellite and standard data, and
// DNA sites under the pairwise difference), kept as each haplotype's allele at every
// locus instead of a matrix between all haplotypes. The distance of two haplotypes is the
// sum, over the loci where both are typed, of 1 for different alleles, of the squared
// difference of their sizes, or of the distance of their alleles' symbols.
struct LocusAlleleTable {
  int haplotypes = 0;
  int loci = 0;
  bool squared_sizes = false;
  // With symbol distances (symbols > 0): per slot its symbol, and the distance of two
  // symbols a and b at symbol_distance[a * symbols + b], whole and symmetric.
  int symbols = 0;
  std::vector<std::uint8_t> slot_symbol;
  std::vector<std::int64_t> symbol_distance;
  // Per locus its first allele slot, then the number of slots: loci + 1 entries.
  std::vector<int> first_slot;
  // Haplotype by locus: the slot of the haplotype's allele, -1 where it is not typed
  // (missing, or at a locus left out).
  std::vector<int> slots;
  // Per slot, with squared sizes: the allele's size less the smallest size of its locus.
  std::vector<std::int64_t> sizes;
  // Where at most half the entries differ from their locus's common slot
  // (by_differences): per locus the slot most haplotypes hold (-1: most are not typed
  // there), and per haplotype a bit per locus where it holds another slot
  // (difference_words words a row) and those slots in locus order, from
  // difference_first[haplotype]. A sample's counts and a distance then read only these,
  // the other loci holding their common slot; otherwise they read the rows. Set by
  // index_common_slots.
  bool by_differences = false;
  std::vector<int> common_slot;
  std::size_t difference_words = 0;
  std::vector<std::uint64_t> differences;
  std::vector<std::size_t> difference_first;  // haplotypes + 1 entries
  std::vector<int> difference_slots;
  std::int64_t common_distance = 0;  // what two rows of the common slots add

  std::span<const int> row(int haplotype) const {
    return std::span<const int>(slots).subspan(static_cast<std::size_t>(haplotype) * static_cast<std::size_t>(loci),
                                               static_cast<std::size_t>(loci));
  }
  std::span<const std::uint64_t> difference_row(int haplotype) const {
    return std::span<const std::uint64_t>(differences)
        .subspan(static_cast<std::size_t>(haplotype) * difference_words, difference_words);
  }
  std::int64_t symbol_distance_of(int slot_a, int slot_b) const {
    return symbol_distance[static_cast<std::size_t>(slot_symbol[static_cast<std::size_t>(slot_a)]) *
                               static_cast<std::size_t>(symbols) +
                           slot_symbol[static_cast<std::size_t>(slot_b)]];
  }
  // What slots x and y (-1: not typed) add at their locus.
  std::int64_t locus_distance(int x, int y) const;
  std::int64_t distance(int a, int b) const;
};

// Sets the common slots and the difference bits of a table whose slots are filled.
void index_common_slots(LocusAlleleTable& table);

// The table of `haplotypes` x `loci` allele keys (haplotype by locus; none where the
// haplotype is not typed), the alleles of a locus told apart by their keys. With
// `squared_sizes` the keys are the allele sizes. None when a sum of these distances
// over the pairs of `gene_copies` copies might not be a whole number that a double
// holds exactly (2^53): sums over the table are then those of a matrix of the same
// distances, whatever their order.
std::optional<LocusAlleleTable> locus_allele_table(int haplotypes, int loci,
                                                   std::span<const std::optional<std::int64_t>> keys,
                                                   bool squared_sizes, double gene_copies);
