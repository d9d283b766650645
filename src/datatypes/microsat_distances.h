#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/rect_mat.h"
#include "stats/locus_allele_table.h"

// Distances between the haplotypes of a microsatellite sample: the number of loci
// with different alleles, or the sum of squared allele-size differences, over the
// used loci where neither allele is missing.

// The allele size an allele name writes: the whole name as a decimal number; none
// for any other text and for a value beyond the finite doubles.
std::optional<double> allele_size_value(std::string_view name);

// The allele names of a haplotype list, haplotype by haplotype, `num_loci` names
// each; an absent allele is an empty name.
struct AlleleSizeInput {
  std::span<const std::string_view> names;
  int num_haplotypes = 0;
  int num_loci = 0;
  std::span<const std::uint8_t> usable;  // per-locus flags; a locus without a flag is used
  char missing = '?';           // the name made of this character alone is missing data
};

// Allele sizes of every haplotype at every locus, read once; an allele that is
// missing, absent or at an unused locus holds no size (not a number).
struct AlleleSizeTable {
  int num_haplotypes = 0;
  int num_loci = 0;
  std::vector<double> sizes;  // haplotype by locus
  std::span<const double> row(int h) const {
    return std::span<const double>(sizes).subspan(static_cast<std::size_t>(h) * static_cast<std::size_t>(num_loci),
                                                  static_cast<std::size_t>(num_loci));
  }
};

// The table, or the first allele (in haplotype, then locus order) of a used locus
// whose name is no allele size.
struct AlleleSizeReading {
  AlleleSizeTable table;
  bool refused = false;
  int haplotype = -1;
  int locus = -1;
};
AlleleSizeReading read_allele_sizes(const AlleleSizeInput& in);

// Distance kind 0: loci where the sizes differ; any other kind: sum of squared size
// differences. Loci where either haplotype has no size add nothing.
double microsat_distance(std::span<const double> a, std::span<const double> b, int kind);

struct MicrosatMatrixOutcome {
  bool stopped = false;
  int largest = 0;  // largest distance, truncated (saturating at the int range)
};

// Fills the lower triangle of the k x k `matrix` (k haplotypes of `table`): (i, j),
// j < i, the distance of haplotype i against j; the diagonal 0; the upper triangle is
// left alone. `row_done` is called after each row; when it returns true the filling
// stops.
MicrosatMatrixOutcome fill_microsat_distance_matrix(const AlleleSizeTable& table, int kind, RectMat& matrix,
                                                    const std::function<bool()>& row_done);

// The same distances as an allele table: the alleles of a locus told apart by their
// sizes. None with squared size differences where a size is not a whole number of at
// most 2^31 in magnitude, or where the sums over `gene_copies` copies might not be exact.
std::optional<LocusAlleleTable> microsat_locus_table(const AlleleSizeTable& table, int kind, double gene_copies);
