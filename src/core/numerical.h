#pragma once

// Log-gamma and log-factorials, the incomplete gamma function, chi-square tail
// probabilities and a bracketing root finder. The incomplete gamma family and
// the root finder work in float: later P-values depend on that precision.

// ln Γ(x) for x > 0 (Lanczos series).
double log_gamma(double x);
long double log_gamma_ld(long double x);

// ln(n!); values for n <= 100 are cached for the process. n < 0 reports and gives 0.
double factln(int n);
long double factlnl(int n);

// Sum of ln k for k = 2 .. (integer part of x + 0.1).
double log_factorial_sum(const float& x);

// Regularised lower incomplete gamma P(a, x) by its series; *gln receives ln Γ(a).
void gser(float* gamser, float a, float x, float* gln);
// Regularised upper incomplete gamma Q(a, x) by its continued fraction; *gln receives ln Γ(a).
void gcf(float* gammcf, float a, float x, float* gln);

// Regularised incomplete beta function I_x(a, b) for a, b > 0 (continued fraction, in
// double precision): 0 for x <= 0, 1 for x >= 1.
double incomplete_beta(double a, double b, double x);

// Upper-tail probability of a chi-square value with df degrees of freedom;
// -1 when the arguments are invalid.
float Prob_of_chi_sq(float df, float chi2);

// Root of func in [x1, x2] to within tol (Brent's method); 0 after a reported failure.
float zbrent(float (*func)(float), float x1, float x2, float tol);

// The lowest float, the log-likelihood of an impossible start of the EM estimates.
inline constexpr double em_lowest_log_likelihood = -3.4028234663852886e38;
