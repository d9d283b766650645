#pragma once

#include "comparisons/broyden.h"
#include "core/tri_mat.h"

// Divergence time, relative sizes and ancestral size of a pair of samples, from the
// mean numbers of pairwise differences within each sample and between them.

// The fit of one pair. A pair with a zero input is not fitted (all 0, not converged).
// The model has a solution (tau >= 0, 0 < k < 1, theta0 > 0) only where the mean number
// of differences between the samples, d3 = tau + theta0, is above the mean within each,
// d1 and d2 (each at most theta0): a pair without one has no values (not numbers).
struct DivergenceFit {
  bool fitted = false;
  bool converged = false;
  bool no_solution = false;
  double tau = 0.0;
  double k = 0.0;
  double theta0 = 0.0;
};

// Whether a converged fit lies where the model has its solutions.
bool within_model(const DivergenceFit& fit);

// Solves with up to `tries` restarts when d1, d2 and d3 are all not 0; the values are
// those of the last try, converged or not.
DivergenceFit fit_divergence(TBroyden& solver, double d1, double d2, double d3, int tries);
// The observed fit of a pair, which the tables show: as fit_divergence, but a pair
// whose d3 is not above d1 and d2 is not solved, and it and a converged fit outside the
// model have no solution.
DivergenceFit fit_observed_divergence(TBroyden& solver, double d1, double d2, double d3, int tries);

// Tries of the observed fit and of the fit of each permutation.
inline constexpr int observed_divergence_tries = 50;
inline constexpr int permuted_divergence_tries = 20;

struct DivergencePValues {
  double tau = 0.0;
  double k = 0.0;
  double theta0 = 0.0;
  bool computed = false;  // some permuted fit converged
};

// Counts of the permutation test of one pair: the converged permuted fits, and those
// of them whose value reaches the observed one.
struct DivergenceTestCounts {
  long long converged = 0;
  long long tau = 0;
  long long k = 0;
  long long theta0 = 0;

  // A permuted fit that did not converge counts in none of them.
  void add(const DivergenceFit& permuted, const DivergenceFit& observed);
  // Shares of the converged fits; all 0, and not computed, when none converged.
  DivergencePValues p_values() const;
};

// The n x n matrices of a run, zero-filled: divergence_triangles of them.
inline constexpr int divergence_triangles = 10;
struct DivergenceMatrices {
  explicit DivergenceMatrices(int n)
      : tau(n), k(n), theta0(n), not_converged(n), not_estimated(n), no_solution(n), p_tau(n), p_k(n), p_theta0(n),
        p_not_computed(n) {}

  TriMat tau;
  TriMat k;
  TriMat theta0;
  TriMat not_converged;  // 1 where the observed fit did not converge
  // 1 where the pair was not fitted (a sample without differences, or no difference
  // between them): its 0s are no estimate.
  TriMat not_estimated;
  // 1 where the model has no solution for the pair: its values and P values are not
  // numbers (N.A.), and its permutations are not refitted.
  TriMat no_solution;
  TriMat p_tau;
  TriMat p_k;
  TriMat p_theta0;
  // 1 where the P values are no result: the pair was not fitted, has no solution or no
  // permuted fit converged. The P matrices keep their 0 there, but for a pair without a
  // solution.
  TriMat p_not_computed;

  // All of dimension n (an allocation failure leaves one empty).
  bool complete(int n) const;
  // The observed fit of pair (i, j) as the tables show it.
  void store(int i, int j, const DivergenceFit& fit);
  DivergenceFit observed(int i, int j);
  void store_p_values(int i, int j, const DivergencePValues& p);
};
