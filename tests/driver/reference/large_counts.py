#!/usr/bin/env python3
"""Values of samples past the int range of gene copies, worked out with 40-digit
arithmetic, for LargeCounts.CountsPastTheIntRangeGiveTheStatisticsOfTheirSize and
LargeCounts.ASampleOf2To31GeneCopiesGivesThetaSAndTajimasDOfItsSize."""
from mpmath import mp, mpf, harmonic, zeta, sqrt, psi, findroot

mp.dps = 40


def a1_a2(n):
    return harmonic(n - 1), zeta(2) - zeta(2, n)


def tajima_d(n, S, pi):
    a1, a2 = a1_a2(n)
    n = mpf(n)
    b1 = (n + 1) / (3 * (n - 1))
    b2 = 2 * (n * n + n + 3) / (9 * n * (n - 1))
    c1 = b1 - 1 / a1
    c2 = b2 - (n + 2) / (a1 * n) + a2 / a1**2
    e1, e2 = c1 / a1, c2 / (a1 * a1 + a2)
    return (pi - S / a1) / sqrt(e1 * S + e2 * S * (S - 1))


def mean_differences(pairs, n):
    """pairs: (copies of one line, copies of another, sites between them)."""
    return sum(mpf(a) * b * d for a, b, d in pairs) / (mpf(n) * (n - 1) / 2)


def theta_k(n, k):
    return findroot(lambda t: t * (psi(0, t + n) - psi(0, t)) - k, mpf("0.1"))


n = 4000000001
pi = mean_differences([(4000000000, 1, 1)], n)
print("twice: pi", pi, "theta(S)", 1 / a1_a2(n)[0], "D", tajima_d(n, 1, pi), "theta(k)", theta_k(n, 2))
n = 3000000006
pi = mean_differences([(3000000000, 3, 1), (3000000000, 3, 1), (3, 3, 2)], n)
print("group: pi", pi, "theta(S)", 2 / a1_a2(n)[0], "D", tajima_d(n, 2, pi))
print("2^31: theta(k)", theta_k(2**31, 2))
