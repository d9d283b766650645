#pragma once

#include "comparisons/my_float_arrays.h"

// Residuals of n equations at the point x (x[1] .. x[n], more slots may follow).
using ResidualFunction = void (*)(int n, MyFloatVector& x, MyFloatVector& f);
// Jacobian at x: row i holds the derivatives of equation i, column j those with
// respect to unknown j.
using JacobianFunction = void (*)(int n, MyFloatVector& x, MyFloatMatrix& jacobian);

// The divergence of two populations of unequal sizes from one ancestral population:
// unknowns x[1] theta0 (ancestral size), x[2] k (share of it that went to the first
// population), x[3] tau (divergence time); x[4] .. x[6] hold the mean numbers of
// pairwise differences within the first sample, within the second and between them.
void divergence_residuals(int n, MyFloatVector& x, MyFloatVector& f);
void divergence_jacobian(int n, MyFloatVector& x, MyFloatMatrix& jacobian);

// Globally convergent quasi-Newton solver in extended precision (Broyden updates of a
// QR-factorised Jacobian, backtracking line search), with a driver that restarts the
// divergence model from perturbed starting points.
class TBroyden {
 public:
  TBroyden();
  TBroyden(const TBroyden&) = delete;
  TBroyden& operator=(const TBroyden&) = delete;

  // The divergence model for the observed d1, d2, d3; nothing is computed.
  void set_problem(const my_float& d1, const my_float& d2, const my_float& d3);
  // General problems: a forward-difference Jacobian with Broyden updates between
  // recomputations, or an analytic one recomputed after every accepted step.
  void set_function(int n, MyFloatVector* x, ResidualFunction residuals);
  void set_function_and_jacobian(int n, MyFloatVector* x, ResidualFunction residuals, JacobianFunction jacobian);

  // Up to `tries` solves of the divergence model, the first from the moment estimates,
  // the others from randomly scaled ones (three ran3 draws each). 0 when a try
  // converged with theta0 not negative, 1 otherwise; the results hold the last try.
  int solve_with_restarts(int& tries);

  // One solve from x, overwritten with the final point; check 0 converged, 1 failed.
  void iterate(MyFloatVector& x, int n, int& check);

  // Forward-difference Jacobian at x, whose residuals are fvec.
  void approx_fdjac(int n, MyFloatVector& x, MyFloatVector& fvec, MyFloatMatrix& df);

  my_float theta0() const { return theta0_; }
  my_float tau() const { return tau_; }
  my_float k() const { return k_; }
  int converged() const { return converged_; }
  MyFloatVector& unknowns() { return *x_; }

  // Householder QR of a (n x n) in place; c, d and the singular flag as described in
  // the implementation.
  static void qr_decompose(MyFloatMatrix& a, int n, MyFloatVector& c, MyFloatVector& d, bool& singular);
  // Rank-one update R + u v^T, keeping QT orthogonal (u is overwritten).
  static void qr_update(MyFloatMatrix& r, MyFloatMatrix& qt, int n, MyFloatVector& u, MyFloatVector& v);
  // Givens rotation of rows i and i + 1 of R and QT.
  static void rotate(MyFloatMatrix& r, MyFloatMatrix& qt, int n, int i, my_float a, my_float b);

 private:
  // Residuals of the current problem at x into fvec_; half their sum of squares.
  my_float half_sum_squares(MyFloatVector& x);
  void line_search(int n, MyFloatVector& xold, my_float fold, MyFloatVector& g, MyFloatVector& p,
                   MyFloatVector& x, my_float& f, my_float stpmax, int& check);

  int working_count_ = 0;
  int n_ = 0;
  MyFloatVector* fvec_ = nullptr;  // residuals at the current point, during a solve
  MyFloatVector* x_ = nullptr;
  JacobianFunction jacobian_ = nullptr;
  ResidualFunction residuals_ = nullptr;
  int analytic_jacobian_ = 0;
  int converged_ = 0;
  my_float d1_ = 0.0L;
  my_float d2_ = 0.0L;
  my_float d3_ = 0.0L;
  MyFloatVector model_;  // [1] theta0, [2] k, [3] tau, [4..6] scaled inputs
  my_float theta0_ = 0.0L;
  my_float tau_ = 0.0L;
  my_float k_ = 0.0L;
  int max_tries_ = 20;
};
