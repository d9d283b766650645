#pragma once

#include <optional>
#include <span>

#include "comparisons/divergence.h"
#include "core/rect_mat.h"
#include "core/tri_mat.h"

// The matrices of one run of the pairwise comparisons, n x n and zero-filled; a pair
// that is never compared keeps 0 everywhere. With `fst_only` (the FSTs computed for the
// Mantel test alone) every other matrix is empty.
struct PairwiseMatrices {
  explicit PairwiseMatrices(int n, bool fst_only = false)
      : fst(n), va(others(n, fst_only)), p_fst(others(n, fst_only)), sd_fst(others(n, fst_only)),
        differences(others(n, fst_only), others(n, fst_only)), p_pi_xy(others(n, fst_only)),
        p_corrected(others(n, fst_only)), delta_mu_square(others(n, fst_only)) {}
  static int others(int n, bool fst_only) { return fst_only ? 0 : n; }

  TriMat fst;
  TriMat va;  // among-sample component
  TriMat p_fst;
  TriMat sd_fst;
  // Row i, column j (i < j): PiXY; diagonal: PiX; row j, column i: PiXY - (PiX + PiY) / 2.
  RectMat differences;
  TriMat p_pi_xy;
  TriMat p_corrected;
  TriMat delta_mu_square;
  // Only while divergence times are computed.
  std::optional<DivergenceMatrices> divergence;
};

// Mean of (a(l) - b(l))^2 over the loci where both mean allele sizes are not 0 (a
// locus beyond either vector has no size); 0 when there is no such locus.
double delta_mu_square(std::span<const double> sizes_i, std::span<const double> sizes_j);
