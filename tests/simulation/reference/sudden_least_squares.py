#!/usr/bin/env python3
"""Independent least squares of the sudden-expansion mismatch model, for
test_sudden_expansion_fit.cpp: two mismatch distributions of 20 gene copies, the second
a Poisson one whose least squares lies where theta1 grows without bound (searched with
theta1 at most 99999, the fit's range).

The expected share of pairs with i differences, population theta0 before the expansion,
theta1 after it, age tau, with F_i(t) = t^i / (1 + t)^(i + 1):
  F_i(theta1) + e^-(tau (theta1 + 1) / theta1) sum_j tau^j / j! (F_(i-j)(theta0) - F_(i-j)(theta1)),
j = 0 .. i (the equilibrium F_i(theta0) when theta0 > theta1). The sum of squared
deviations from the observed shares is minimised by Nelder-Mead (three passes from each
of 30 random starts, parameters kept positive as squares).

Usage: python3 sudden_least_squares.py
"""
import math
import random

from spatial_least_squares import nelder_mead


def F(t, i):
    return t ** i / (1 + t) ** (i + 1)


def freq(theta0, theta1, tau, i):
    if theta0 > theta1:
        return F(theta0, i)
    s = sum(tau ** j / math.factorial(j) * (F(theta0, i - j) - F(theta1, i - j)) for j in range(i + 1))
    return F(theta1, i) + math.exp(-tau * (theta1 + 1) / theta1) * s


if __name__ == "__main__":
    counts = [22, 10, 6, 5, 25, 6, 18, 2, 24, 8] + [0] * 11 + [3, 9, 7, 23, 10, 12]
    y = [c / sum(counts) for c in counts]

    def ssd(p):
        t0, t1, tau = p[0] ** 2 + 1e-12, p[1] ** 2 + 1e-9, p[2] ** 2 + 1e-9
        return sum((freq(t0, t1, tau, i) - y[i]) ** 2 for i in range(len(y)))

    rng = random.Random(3)
    best = None
    for _ in range(30):
        x = [math.sqrt(30 * rng.random()) for _ in range(3)]
        for _ in range(3):
            x, v = nelder_mead(ssd, x)
        if best is None or v < best[1]:
            best = (x, v)
    t0, t1, tau = (p * p for p in best[0])
    print("tau %.4f theta0 %.4f theta1 %.4f SSD %.8f" % (tau, t0, t1, best[1]))
    # The constant size, where the search from the start point alone ended.
    x, v = nelder_mead(lambda p: sum((F(p[0] ** 2 + 1e-9, i) - y[i]) ** 2 for i in range(len(y))), [3.0])
    print("constant size: theta %.4f SSD %.8f" % (x[0] ** 2, v))

    # Pairs at Poisson(6) shares: an expansion from a population near 0 to one of no
    # bound, 6 units ago. theta1 is kept at most 99999.
    counts = [0, 3, 8, 17, 25, 31, 32, 26, 20, 13, 8, 4, 2, 1]
    y = [c / sum(counts) for c in counts]

    def bounded_ssd(p):
        t0, t1, tau = p[0] ** 2 + 1e-12, min(p[1] ** 2 + 1e-9, 99999.0), p[2] ** 2 + 1e-9
        return sum((freq(t0, t1, tau, i) - y[i]) ** 2 for i in range(len(y)))

    best = None
    for _ in range(30):
        x = [math.sqrt(30 * rng.random()), math.sqrt(200000 * rng.random()), math.sqrt(30 * rng.random())]
        for _ in range(3):
            x, v = nelder_mead(bounded_ssd, x)
        if best is None or v < best[1]:
            best = (x, v)
    t0, t1, tau = (p * p for p in best[0])
    print("%s: tau %.4f theta0 %.4f theta1 %.1f SSD %.10f" % (counts, tau, t0, min(t1, 99999.0), best[1]))
