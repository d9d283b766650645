#pragma once

// Tajima's (1989) D from the sample size n, the mean number of pairwise
// differences pi and the number of segregating sites S.

struct TajimaD {
  double d = 0.0;
  bool p_not_computed = false;  // the P-value becomes -1 (not computed)
};

// D of an observed sample: 0 with the P-value cleared when S <= 0, when the
// variance is not positive or when e2 <= 0 (n = 2); 0 when pi equals S / a1.
TajimaD calc_tajima_D(int n, double pi, double S);

// D of a simulated sample: as above without the last two special cases.
TajimaD calc_tajima_D_simulated(int n, double pi, double S);
