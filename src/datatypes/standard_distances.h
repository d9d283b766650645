#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/rect_mat.h"
#include "stats/locus_allele_table.h"

class HaploDef;
class TAllele;

// Distances between the haplotypes of a standard-data sample: the number of used loci
// at which two haplotypes hold different allele records. A missing allele on either
// side adds nothing.

// The allele record of every haplotype at every locus, haplotype by haplotype; null
// where the allele is missing (its name is the missing-data character alone), absent,
// or at an unused locus.
struct AlleleRecordTable {
  int num_haplotypes = 0;
  int num_loci = 0;
  std::vector<const TAllele*> alleles;
  std::span<const TAllele* const> row(int h) const {
    return std::span<const TAllele* const>(alleles).subspan(
        static_cast<std::size_t>(h) * static_cast<std::size_t>(num_loci), static_cast<std::size_t>(num_loci));
  }
};

// The table of the definitions over `num_loci` loci; a locus beyond `usable` (per-locus
// flags, 0 for an unused locus) is used; a null definition holds no allele.
AlleleRecordTable read_allele_records(std::span<const HaploDef* const> defs, int num_loci,
                                      std::span<const std::uint8_t> usable, char missing);

// The number of loci where both haplotypes hold an allele and the two differ.
int allele_record_distance(std::span<const TAllele* const> a, std::span<const TAllele* const> b);

struct AlleleMatrixOutcome {
  bool stopped = false;
  int largest = 0;
};

// Fills the lower triangle of the k x k `matrix` (k haplotypes of `table`): (i, j),
// j < i, the distance of haplotype i against j; the diagonal 0; the upper triangle is
// left alone. `row_done` is called after each row; when it returns true the filling
// stops.
AlleleMatrixOutcome fill_allele_distance_matrix(const AlleleRecordTable& table, RectMat& matrix,
                                                const std::function<bool()>& row_done);

// The same distances as an allele table: the alleles of a locus told apart by their
// records. None where the sums over `gene_copies` copies might not be exact.
std::optional<LocusAlleleTable> standard_locus_table(const AlleleRecordTable& table, double gene_copies);
