/*
 * Turns the solver's output for a pair into estimates, P values and the marks that say which of
 * them count. The observed fit goes into the matrices through store; permuted fits are compared
 * with it in DivergenceTestCounts::add, and their shares go in through store_p_values. For each
 * pair store must come first, because store_p_values reads the marks it sets.
 */
#include "comparisons/divergence.h"

#include <limits>

namespace {

constexpr double not_a_value = std::numeric_limits<double>::quiet_NaN();

void no_solution(DivergenceFit& fit) {
  fit.no_solution = true;
  fit.tau = fit.k = fit.theta0 = not_a_value;
}

}  // namespace

bool within_model(const DivergenceFit& fit) {
  // A value that is not a number fails its comparison, so such a fit is outside the model.
  return fit.tau >= 0.0 && fit.k > 0.0 && fit.k < 1.0 && fit.theta0 > 0.0;
}

DivergenceFit fit_divergence(TBroyden& solver, double d1, double d2, double d3, int tries) {
  // Set even for a pair that is not fitted, so the solver does not keep the previous pair's
  // inputs.
  solver.set_problem(d1, d2, d3);
  DivergenceFit fit;
  if (d1 == 0.0 || d2 == 0.0 || d3 == 0.0) return fit;
  fit.fitted = true;
  fit.converged = solver.solve_with_restarts(tries) == 0;
  fit.tau = static_cast<double>(solver.tau());
  fit.k = static_cast<double>(solver.k());
  fit.theta0 = static_cast<double>(solver.theta0());
  return fit;
}

DivergenceFit fit_observed_divergence(TBroyden& solver, double d1, double d2, double d3, int tries) {
  // A zero input goes this way too, to come back as not fitted and not as without a solution. With
  // d1 = 2, d2 = 3 and d3 = 2.5 the pair is not solved, as d3 is below d2.
  if (d1 == 0.0 || d2 == 0.0 || d3 == 0.0 || (d3 > d1 && d3 > d2)) {
    DivergenceFit fit = fit_divergence(solver, d1, d2, d3, tries);
    // A fit that did not converge keeps its last values, which the tables mark with a star.
    if (fit.converged && !within_model(fit)) no_solution(fit);
    return fit;
  }
  // Any root of the equations lies outside the model, and restarts find a different one
  // each time: none is an estimate.
  solver.set_problem(d1, d2, d3);
  DivergenceFit fit;
  fit.fitted = true;
  no_solution(fit);
  return fit;
}

void DivergenceTestCounts::add(const DivergenceFit& permuted, const DivergenceFit& observed) {
  if (!permuted.fitted || !permuted.converged) return;
  ++converged;
  // Ties count: against an observed 1.2, permuted values of 0.9, 1.2 and 1.5 add 2 to tau, a P
  // value of 2/3.
  if (permuted.tau >= observed.tau) ++tau;
  if (permuted.k >= observed.k) ++k;
  if (permuted.theta0 >= observed.theta0) ++theta0;
}

DivergencePValues DivergenceTestCounts::p_values() const {
  DivergencePValues p;
  if (converged == 0) return p;
  const auto runs = static_cast<double>(converged);
  p.tau = static_cast<double>(tau) / runs;
  p.k = static_cast<double>(k) / runs;
  p.theta0 = static_cast<double>(theta0) / runs;
  p.computed = true;
  return p;
}

bool DivergenceMatrices::complete(int n) const {
  // A matrix added to the struct must be added to this list as well, or its failed allocation goes
  // unnoticed.
  for (const TriMat* m :
       {&tau, &k, &theta0, &not_converged, &not_estimated, &no_solution, &p_tau, &p_k, &p_theta0, &p_not_computed})
    if (m->dim != n) return false;
  return true;
}

void DivergenceMatrices::store(int i, int j, const DivergenceFit& fit) {
  tau(i, j) = fit.tau;
  k(i, j) = fit.k;
  theta0(i, j) = fit.theta0;
  // A pair without a solution may also be unconverged; it is left out here so that it gets N.A.
  // without a star.
  not_converged(i, j) = fit.fitted && !fit.converged && !fit.no_solution ? 1.0 : 0.0;
  not_estimated(i, j) = fit.fitted ? 0.0 : 1.0;
  no_solution(i, j) = fit.no_solution ? 1.0 : 0.0;
}

DivergenceFit DivergenceMatrices::observed(int i, int j) {
  // Only the three values are restored; the flags keep their defaults, and add does not read them
  // from the observed fit.
  DivergenceFit fit;
  fit.tau = tau(i, j);
  fit.k = k(i, j);
  fit.theta0 = theta0(i, j);
  return fit;
}

void DivergenceMatrices::store_p_values(int i, int j, const DivergencePValues& p) {
  const bool solved = no_solution(i, j) == 0.0;
  p_tau(i, j) = solved ? p.tau : not_a_value;
  p_k(i, j) = solved ? p.k : not_a_value;
  p_theta0(i, j) = solved ? p.theta0 : not_a_value;
  p_not_computed(i, j) = p.computed && solved && not_estimated(i, j) == 0.0 ? 0.0 : 1.0;
}
