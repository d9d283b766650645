#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TAllele;

// Two-locus contingency tables of a haplotypic sample: allele counts of one locus
// (rows) against those of another (columns). Alleles are told apart by their allele
// record, never by name.

// One haplotype entry reduced to the alleles it carries at the two loci of a pair.
struct PairEntry {
  const TAllele* a = nullptr;
  const TAllele* b = nullptr;
  std::int64_t count = 0;
};

struct TwoLocusTable {
  std::vector<const TAllele*> row_alleles;  // alleles of the first locus, in order of first appearance
  std::vector<const TAllele*> col_alleles;  // alleles of the second locus
  std::vector<std::int64_t> cells;          // row-major, rows() x cols()

  int rows() const { return static_cast<int>(row_alleles.size()); }
  int cols() const { return static_cast<int>(col_alleles.size()); }
  std::int64_t& at(int i, int j) { return cells[static_cast<std::size_t>(i * cols() + j)]; }
  std::int64_t at(int i, int j) const { return cells[static_cast<std::size_t>(i * cols() + j)]; }
};

// Builds the table from the entries whose two alleles are both known. False (table
// left empty) when either locus shows fewer than two alleles among them.
bool build_two_locus_table(std::span<const PairEntry> entries, char missing, TwoLocusTable& table);

// Summed count of the second most frequent known allele of one locus (the largest
// count again when two alleles share it; 0 for a single allele). `alleles` holds the
// allele of every haplotype entry at the locus, `counts` their counts.
std::int64_t second_allele_count(std::span<const TAllele* const> alleles, std::span<const std::int64_t> counts,
                                 char missing);
