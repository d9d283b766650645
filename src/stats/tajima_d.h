#pragma once

#include <cstdint>
#include <optional>

// Tajima's (1989) D from the sample size n, the mean number of pairwise
// differences pi and the number of segregating sites S.

struct TajimaD {
  double d = 0.0;
  std::optional<double> p;  // the P-value to store (-1: not computed); none: leave it
};

// The fewest gene copies whose D is defined.
inline constexpr std::int64_t tajima_min_copies = 4;

// D of an observed sample with the two-sided P-value of Tajima's beta approximation:
// not a number with P-value -1 below tajima_min_copies; 0 with P-value -1 when S <= 0,
// when the variance is not positive or when e2 <= 0; 0 when pi equals S / a1.
TajimaD calc_tajima_D(std::int64_t n, double pi, double S);

// D of a simulated sample: as above without the last two special cases; the P-value
// becomes -1 when D is not computed and is left alone otherwise.
TajimaD calc_tajima_D_simulated(std::int64_t n, double pi, double S);

// Two-sided P-value of D under Tajima's beta distribution: D lies between
// Dmin = (2/n - 1/a1) / sqrt(e2) and Dmax = (n/(2(n-1)) or (n+1)/(2n), for n even or
// odd, - 1/a1) / sqrt(e2), with mean 0 and variance 1. -1 when the distribution does
// not exist (n < 4, where every D is 0).
double tajima_beta_p_value(std::int64_t n, double d);
