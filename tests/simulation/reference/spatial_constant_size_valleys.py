#!/usr/bin/env python3
"""Independent least squares of the constant-size spatial-expansion mismatch model, for
test_spatial_expansion_fit.cpp: mismatch distributions of 20 gene copies (190 pairs)
whose sum of squared deviations has a valley at a small number of migrants M and another
at a large one.

The model and the minimisation are those of spatial_least_squares.py (theta0 = theta1 =
theta): Nelder-Mead, three passes from each of 40 random starts, parameters kept positive
as squares. M is searched in [0, 99999], the range of the fit under test.

Usage: python3 spatial_constant_size_valleys.py
"""
import random

from spatial_least_squares import best_fit, freq

SAMPLES = (
    [2, 1, 9, 3, 10, 3, 6, 10, 8, 7, 7, 5, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 4, 0, 0, 0, 1, 1,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 13, 7, 27, 9, 17, 6, 2, 10, 2, 3, 0, 0, 1],
    [8, 0, 2, 1, 0, 3, 0, 2, 16, 16, 8, 3, 0, 8, 3, 0, 3, 0, 0, 8, 5, 1, 0, 0, 4, 12, 6, 3, 0, 0, 3, 0, 0, 0,
     0, 0, 0, 0, 1, 4, 3, 1, 2, 3, 16, 12, 5, 10, 10, 4, 3, 1],
    [5, 42, 5, 20, 3, 19, 29, 19, 23, 25],
)

if __name__ == "__main__":
    rng = random.Random(11)
    for counts in SAMPLES:
        y = [c / 190.0 for c in counts]

        def ssd(p):
            theta = p[0] ** 2 + 1e-9
            tau = p[1] ** 2 + 1e-9
            M = min(p[2] ** 2 + 1e-9, 99999.0)
            return sum((freq(theta, theta, tau, M, i) - y[i]) ** 2 for i in range(len(y)))

        (theta, tau, M), v = best_fit(ssd, 3, rng)
        print("%s: tau %.4f theta %.4f M %.4f SSD %.10f" % (counts[:6], tau, theta, min(M, 99999.0), v))
