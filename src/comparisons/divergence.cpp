#include "comparisons/divergence.h"

DivergenceFit fit_divergence(TBroyden& solver, double d1, double d2, double d3, int tries) {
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

void DivergenceTestCounts::add(const DivergenceFit& permuted, const DivergenceFit& observed) {
  if (!permuted.fitted || !permuted.converged) return;
  ++converged;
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
  for (const TriMat* m : {&tau, &k, &theta0, &not_converged, &not_estimated, &p_tau, &p_k, &p_theta0, &p_not_computed})
    if (m->dim != n) return false;
  return true;
}

void DivergenceMatrices::store(int i, int j, const DivergenceFit& fit) {
  tau(i, j) = fit.tau;
  k(i, j) = fit.k;
  theta0(i, j) = fit.theta0;
  not_converged(i, j) = fit.fitted && !fit.converged ? 1.0 : 0.0;
  not_estimated(i, j) = fit.fitted ? 0.0 : 1.0;
}

DivergenceFit DivergenceMatrices::observed(int i, int j) {
  DivergenceFit fit;
  fit.tau = tau(i, j);
  fit.k = k(i, j);
  fit.theta0 = theta0(i, j);
  return fit;
}

void DivergenceMatrices::store_p_values(int i, int j, const DivergencePValues& p) {
  p_tau(i, j) = p.tau;
  p_k(i, j) = p.k;
  p_theta0(i, j) = p.theta0;
  p_not_computed(i, j) = p.computed && not_estimated(i, j) == 0.0 ? 0.0 : 1.0;
}
