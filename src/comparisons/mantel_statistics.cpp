/*
 * Turns sums of squares and products into the coefficients of a Mantel test, and ranks random
 * values against the observed one. The two matrix functions work in place on MantelResults, whose
 * moments and sums of products must be filled first.
 */
#include "comparisons/mantel_statistics.h"

#include <cmath>

void RandomCounts::add(double observed, double random, double bound) {
  if (std::fabs(random - observed) <= mantel_tie_tolerance * bound)
    ++equal;
  else if (observed > random)
    ++smaller;
  else if (random > observed)
    ++larger;
  else
    ++equal;
}

// Equal and larger values both count towards P. The number of permutations must not be 0, which
// would divide 0 by 0.
double RandomCounts::p_value(long permutations) const {
  return 1.0 - static_cast<double>(smaller) / static_cast<double>(permutations);
}

double z_bound(const MantelMoments& y, const MantelMoments& x, long pairs) {
  // Recovers the raw sum of squares from the centred one: values 1 and 3 have mean 2 and ss 2, and
  // 2 + 2 * 4 = 10 = 1 + 9.
  const auto squares = [pairs](const MantelMoments& m) {
    return m.ss + static_cast<double>(pairs) * m.mean * m.mean;
  };
  return std::sqrt(squares(y) * squares(x));
}

double mantel_correlation(double sp, double ss_a, double ss_b) { return sp / std::sqrt(ss_a * ss_b); }

double partial_correlation(double r_ab, double r_ac, double r_bc) {
  return (r_ab - r_bc * r_ac) / std::sqrt((1.0 - r_bc * r_bc) * (1.0 - r_ac * r_ac));
}

void two_matrix_statistics(MantelResults& r) {
  r.bY1 = r.SP_Y_X1 / r.X1.ss;
  r.rY1 = mantel_correlation(r.SP_Y_X1, r.Y.ss, r.X1.ss);
  r.determination_X1 = r.rY1;
  r.determination_total = r.rY1 * r.rY1;
  r.unexplained = 1.0 - r.rY1 * r.rY1;
}

void three_matrix_statistics(MantelResults& r) {
  // The plain slopes come first because the partial slopes below subtract them.
  r.bY1 = r.SP_Y_X1 / r.X1.ss;
  r.bY2 = r.SP_Y_X2 / r.X2.ss;
  r.SP_X1_X2_over_SS_X2 = r.SP_X1_X2 / r.X2.ss;
  r.SP_X1_X2_over_SS_X1 = r.SP_X1_X2 / r.X1.ss;
  const double sp12_squared = r.SP_X1_X2 * r.SP_X1_X2;
  r.bY1_2 = (r.SP_Y_X1 - r.bY2 * r.SP_X1_X2) / (r.X1.ss - sp12_squared / r.X2.ss);
  r.bY2_1 = (r.SP_Y_X2 - r.bY1 * r.SP_X1_X2) / (r.X2.ss - sp12_squared / r.X1.ss);
  r.rY1 = mantel_correlation(r.SP_Y_X1, r.Y.ss, r.X1.ss);
  r.rY2 = mantel_correlation(r.SP_Y_X2, r.Y.ss, r.X2.ss);
  r.r12 = mantel_correlation(r.SP_X1_X2, r.X1.ss, r.X2.ss);
  r.rY1_2 = partial_correlation(r.rY1, r.rY2, r.r12);
  r.rY2_1 = partial_correlation(r.rY2, r.rY1, r.r12);
  // The test below is negated so that a value that is not a number returns too.
  const double shared = 1.0 - r.r12 * r.r12;
  // With X1 and X2 perfectly correlated the two parts cannot be told apart.
  if (!(shared > 0.0)) return;
  // For rY1 = 0.7, rY2 = 0.5 and r12 = 0.5, shared is 0.75, b1 0.6, b2 0.2, and the total 0.36 +
  // 0.04 + 0.12 = 0.52.
  const double b1 = (r.rY1 - r.r12 * r.rY2) / shared;
  const double b2 = (r.rY2 - r.rY1 * r.r12) / shared;
  r.determination_X1 = b1;
  r.determination_X2 = b2;
  r.determination_total = b1 * b1 + b2 * b2 + 2.0 * b1 * b2 * r.r12;
  r.unexplained = 1.0 - r.determination_total;
}
