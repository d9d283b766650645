#pragma once

// Statistics of the Mantel test on plain numbers: the sums of squares and of products
// of the matrices' pairs go in, correlations, partial correlations and regression
// coefficients come out, and the random values of the permutations are counted.

// Mean and sum of squared deviations of one matrix's pairs.
struct MantelMoments {
  double mean = 0.0;
  double ss = 0.0;
};

// Two values of a statistic closer than this fraction of its largest possible size are
// taken equal: the same arrangement summed in another order differs by rounding only.
inline constexpr double mantel_tie_tolerance = 1e-10;

// Random values of one statistic against its observed value.
struct RandomCounts {
  int equal = 0;
  int larger = 0;
  int smaller = 0;

  // A random value within mantel_tie_tolerance x `bound` of the observed one is equal,
  // `bound` being the largest absolute value the statistic can take; else one below the
  // observed one is smaller, one above it larger, and anything else (a comparison with a
  // value that is not a number) equal.
  void add(double observed, double random, double bound);
  // Share of the `permutations` random values not below the observed one; the
  // observed arrangement itself is not counted.
  double p_value(long permutations) const;
};

// The results of one test.
struct MantelResults {
  double ZY1 = 0.0, ZY2 = 0.0, Z12 = 0.0;
  double SP_Y_X1 = 0.0, SP_Y_X2 = 0.0, SP_X1_X2 = 0.0;
  double bY1 = 0.0, bY2 = 0.0;
  double SP_X1_X2_over_SS_X2 = 0.0, SP_X1_X2_over_SS_X1 = 0.0;
  double bY1_2 = 0.0, bY2_1 = 0.0;
  double rY1 = 0.0, rY2 = 0.0, r12 = 0.0, rY1_2 = 0.0, rY2_1 = 0.0;
  double P_rY1 = 0.0, P_rY2 = 0.0, P_rY1_2 = 0.0, P_rY2_1 = 0.0;
  // Parts of the variance of Y: with one X the X1 part holds rY1; with two, the X1 and
  // X2 parts hold the standardised coefficients.
  double determination_X1 = 0.0, determination_X2 = 0.0, determination_total = 0.0, unexplained = 0.0;
  MantelMoments Y, X1, X2;
  RandomCounts ZY1_counts, ZY2_counts, rY1_2_counts, rY2_1_counts;
};

// The largest |Z| any arrangement of two matrices can give, sqrt(sum Y^2 x sum X^2) over
// their `pairs` pairs, from the mean and sum of squared deviations of each.
double z_bound(const MantelMoments& y, const MantelMoments& x, long pairs);

// Pearson correlation from a sum of products and the two sums of squares.
double mantel_correlation(double sp, double ss_a, double ss_b);
// Correlation of a and b with c held constant, from the three plain correlations.
double partial_correlation(double r_ab, double r_ac, double r_bc);

// From Y, X1 and SP_Y_X1: bY1, rY1 and the determination parts.
void two_matrix_statistics(MantelResults& r);
// From the moments of Y, X1, X2 and the three sums of products: regression and partial
// regression coefficients, correlations, partial correlations and, when X1 and X2 are
// not perfectly correlated, the determination parts (else these keep their values).
void three_matrix_statistics(MantelResults& r);
