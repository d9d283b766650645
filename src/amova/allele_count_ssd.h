#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct LocusAlleleTable;

// Sums of squared deviations of the AMOVA from the alleles of the gene copies, locus by
// locus, for distances that add over loci: no matrix between haplotypes, and a sample
// costs its gene copies times the loci, plus the alleles of the loci. Every sum is the
// whole number the pairs of gene copies add up to.

// A sample's gene copies counted per allele slot and, per locus, the copies typed there
// and (squared sizes) the sum of their sizes and of their squares.
struct AlleleCounts {
  std::vector<std::int64_t> copies;
  std::vector<std::int64_t> typed;
  std::vector<std::int64_t> size_sum;
  std::vector<std::int64_t> size_square_sum;
  // The table entries count_alleles has read, over all its calls: a copy's row, or by
  // differences only its loci where its allele is not the locus's common one.
  std::int64_t entries_read = 0;
};

// Counts the gene copies of `haplotypes` (table rows, one per copy) into `counts`.
// Returns -1, or the position of the first row outside the table (never counted).
int count_alleles(const LocusAlleleTable& table, std::span<const int> haplotypes, AlleleCounts& counts);

// Sets every count of `counts` to 0, its sizes kept.
void clear_allele_counts(AlleleCounts& counts);

// Adds the counts of `from` to `into` (which takes from's sizes when it has none): the
// counts of the two samples' copies together.
void add_allele_counts(AlleleCounts& into, const AlleleCounts& from);

// The sum of the distances over the pairs of copies of one sample.
std::int64_t within_allele_ssd(const LocusAlleleTable& table, const AlleleCounts& counts);

// The sum of the distances over the pairs of one copy of each sample.
std::int64_t between_allele_ssd(const LocusAlleleTable& table, const AlleleCounts& a, const AlleleCounts& b);
