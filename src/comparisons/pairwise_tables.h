#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "comparisons/divergence.h"
#include "core/rect_mat.h"
#include "core/tri_mat.h"

// Which tables of a run are kept: those that the report, its batch rows, the divergence
// fits and the Mantel test read.
struct PairTablesKept {
  bool fst = true;
  bool va = false;
  bool p_fst = false;  // with its standard deviations
  bool differences = false;
  bool p_differences = false;  // of PiXY and of the corrected PiXY
  bool delta_mu_square = false;
  bool divergence = false;
  // Every table but the divergence model's.
  static PairTablesKept every_table() { return {true, true, true, true, true, true, false}; }
};

// The matrices of one run of the pairwise comparisons, n x n and zero-filled; a pair
// that is never compared keeps 0 everywhere. A table not kept is empty (of order 0).
struct PairwiseMatrices {
  PairwiseMatrices() = default;
  explicit PairwiseMatrices(int n) { allocate(n, PairTablesKept::every_table()); }

  // What the tables of `kept` take for n samples, in bytes.
  static std::uint64_t bytes(int n, const PairTablesKept& kept);
  // Zero-filled tables of `kept`, the others empty; false when one could not be had
  // (after its own report).
  bool allocate(int n, const PairTablesKept& kept);

  TriMat fst;
  TriMat va;  // among-sample component
  TriMat p_fst;
  TriMat sd_fst;
  // Row i, column j (i < j): PiXY; diagonal: PiX; row j, column i: PiXY - (PiX + PiY) / 2.
  RectMat differences{0, 0};
  TriMat p_pi_xy;
  TriMat p_corrected;
  TriMat delta_mu_square;
  // Only while divergence times are computed.
  std::optional<DivergenceMatrices> divergence;
};

// Mean of (a(l) - b(l))^2 over the loci where both mean allele sizes are not 0 (a
// locus beyond either vector has no size); 0 when there is no such locus.
double delta_mu_square(std::span<const double> sizes_i, std::span<const double> sizes_j);
