#!/usr/bin/env python3
"""Reference values for the one-group AMOVA tests (tests/amova/test_one_group_amova.cpp).

Worked independently of the program: each gene copy is a 0/1 vector (its sequence), so
the squared Euclidean distance between two copies is their number of differences.
Sums of squares are taken as squared deviations from the centroids (not from pair
sums), with exact fractions; then the variance components of the original analysis of
molecular variance:
  MSD = SSD / d.f.,  n = (N - sum n_p^2 / N) / (P - 1),
  sigma2_b = MSD_WP,  sigma2_a = (MSD_AP - sigma2_b) / n,
  Phi_ST = sigma2_a / (sigma2_a + sigma2_b).
Population-specific values: (MSD_AP - N SSD_p / (d.f._W n_p)) / n / (sigma2_a + sigma2_b),
SSD_p being population p's sum of squared deviations from its centroid.
Run it with python3; it prints the values the tests hold.
"""
from fractions import Fraction as F

FIXTURES = {
    # name: populations, each a list of (sequence, copies)
    "hand_worked": [[("0", 3), ("1", 1)], [("0", 1), ("1", 3)]],
    "three_unbalanced": [
        [("0000", 2), ("1000", 1)],
        [("1100", 2), ("1000", 1), ("0110", 1), ("0000", 1)],
        [("1111", 1), ("0111", 1)],
    ],
    "two_unbalanced": [
        [("000", 4), ("110", 2)],
        [("110", 1), ("111", 1), ("011", 1)],
    ],
    "four_unbalanced": [
        [("10101", 1), ("00000", 1)],
        [("00000", 3), ("10000", 2), ("11000", 1), ("10101", 1)],
        [("11000", 2), ("11100", 1)],
        [("00011", 2), ("00001", 1), ("10101", 1)],
    ],
}


def copies(pop):
    return [[F(int(c)) for c in seq] for seq, k in pop for _ in range(k)]


def ssd(vectors):
    n = len(vectors)
    mean = [sum(col) / n for col in zip(*vectors)]
    return sum(sum((x - m) ** 2 for x, m in zip(v, mean)) for v in vectors)


def amova(pops):
    groups = [copies(p) for p in pops]
    everyone = [v for g in groups for v in g]
    N, P = len(everyone), len(groups)
    ssd_t = ssd(everyone)
    ssd_wp = sum(ssd(g) for g in groups)
    ssd_ap = ssd_t - ssd_wp
    df_a, df_w = P - 1, N - P
    n = (N - F(sum(len(g) ** 2 for g in groups), N)) / df_a
    vb = ssd_wp / df_w
    va = (ssd_ap / df_a - vb) / n
    vt = va + vb
    result = dict(df_a=df_a, df_w=df_w, ssd_ap=ssd_ap, ssd_wp=ssd_wp, n=n, va=va, vb=vb,
                  phi_st=va / vt)
    for p, g in enumerate(groups, 1):
        result[f"fst_{p}"] = (ssd_ap / df_a - N * ssd(g) / (df_w * len(g))) / n / vt
    return result


for name, pops in FIXTURES.items():
    r = amova(pops)
    print(name)
    for key, value in r.items():
        print(f"  {key:7} = {str(value):>14} = {float(value):.17g}")
