#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/rect_mat.h"
#include "core/tri_mat.h"
#include "datatypes/dna_distances.h"

// The inter-haplotypic distance matrix of a DNA sample's haplotype list.

struct DnaMatrixInput {
  std::span<const std::string_view> sequences;  // the entries of the haplotype list
  // Per entry, its row of the matrix (entries of one sequence sharing one, as
  // rows_of_texts numbers them); empty when every entry has a row of its own.
  std::span<const int> rows;
  std::span<const std::uint8_t> usable;  // usable-site flags; empty when none were built
  int method = 0;
  DnaDistanceParams params;
  double scale = 1.0;  // applied to every distance and standard deviation
};

struct DnaMatrixOutcome {
  enum Status { complete, refused, stopped };
  Status status = complete;
  DnaRefusal refusal;  // the failing pair's own reason, when refused
  int largest = 0;     // the largest scaled distance, truncated
};

// Whether entries of one sequence may share a row: the distance of two sequences must
// not depend on which is read first, as it does for a digit code against '-'.
bool dna_rows_can_be_shared(std::span<const std::string_view> sequences);

// Fills the matrix of the rows (one per entry, or `in.rows`): at (i, j), j < i, the
// distance of row i against row j; at (j, i) its standard deviation (0 for a variance
// that is negative or not a number); 0 on the diagonal. Identical sequences are compared
// once. `row_done` is called after each row; when it returns true the filling stops. A
// refused pair ends the filling (rows not reached stay as they were); the refusal given
// is that of the first pair of entries refused, in the order of a matrix with a row per
// entry.
DnaMatrixOutcome fill_dna_distance_matrix(const DnaMatrixInput& in, RectMat& matrix,
                                          const std::function<bool()>& row_done);

// The same distances alone, below the diagonal of a triangle of the same order: what a
// reader of the distances alone needs, in half the memory.
DnaMatrixOutcome fill_dna_distance_triangle(const DnaMatrixInput& in, TriMat& triangle,
                                            const std::function<bool()>& row_done);

struct DnaMismatchCounts {
  DnaMatrixOutcome outcome;
  // Per class of distance, from 0 up to the largest met: the pairs of gene copies whose
  // scaled distance truncates to it, counted in 64 bits.
  std::vector<long long> pairs;
};

// The pairs of gene copies per class of distance, counted pair of rows by pair of rows
// as fill_dna_distance_matrix meets them, with no matrix: row r holds `copies[r]` gene
// copies (the rows of `in.rows`, or one per entry). The outcome is the matrix's. Nothing
// where entries of one sequence have rows of their own, which only the matrix orders.
std::optional<DnaMismatchCounts> count_dna_mismatches(const DnaMatrixInput& in, std::span<const int> copies,
                                                      const std::function<bool()>& row_done);
