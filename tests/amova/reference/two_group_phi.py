#!/usr/bin/env python3
"""Reference values for the tests of populations in two groups
(tests/amova/test_hierarchical_amova.cpp, tests/amova/test_two_group_run.cpp).

Worked independently of the program: each gene copy is a 0/1 vector (its sequence), so
the squared Euclidean distance between two copies is their number of differences.
Sums of squares are squared deviations from the centroids (total, of each group, of
each population), with exact fractions:
  SSD_AG = SSD_T - sum_g SSD_g,  SSD_APWG = sum_g SSD_g - SSD_WP;
then the variance components of the hierarchical analysis of molecular variance:
  n   = (N - sum_g (sum_{p in g} n_p^2) / n_g) / (P - G)
  n'  = (sum_g (sum_{p in g} n_p^2) / n_g - sum_p n_p^2 / N) / (G - 1)
  n'' = (N - sum_g n_g^2 / N) / (G - 1)
  sigma2_c = MSD_WP,  sigma2_b = (MSD_APWG - sigma2_c) / n,
  sigma2_a = (MSD_AG - sigma2_c - n' sigma2_b) / n''
  Phi_CT = sigma2_a / total, Phi_SC = sigma2_b / (sigma2_b + sigma2_c),
  Phi_ST = (sigma2_a + sigma2_b) / total.
Run it with python3; it prints the values the tests hold.
"""
from fractions import Fraction as F

FIXTURES = {
    # name: groups of populations, each a list of (sequence, copies)
    "two_groups": [
        [[("0000", 2), ("1000", 1)], [("1000", 1), ("1100", 2)]],
        [[("1110", 2), ("0111", 1)], [("1111", 1), ("0111", 1)]],
    ],
}


def copies(pop):
    return [[F(int(c)) for c in seq] for seq, k in pop for _ in range(k)]


def ssd(vectors):
    n = len(vectors)
    mean = [sum(col) / n for col in zip(*vectors)]
    return sum(sum((x - m) ** 2 for x, m in zip(v, mean)) for v in vectors)


def amova(groups):
    pops = [copies(p) for g in groups for p in g]
    group_copies = [[v for p in g for v in copies(p)] for g in groups]
    everyone = [v for p in pops for v in p]
    N, P, G = len(everyone), len(pops), len(groups)
    ssd_t = ssd(everyone)
    ssd_wp = sum(ssd(p) for p in pops)
    ssd_wg = sum(ssd(g) for g in group_copies)
    ssd_ag, ssd_apwg = ssd_t - ssd_wg, ssd_wg - ssd_wp
    df_ag, df_apwg, df_wp = G - 1, P - G, N - P
    s_pg = sum(F(sum(len(copies(p)) ** 2 for p in g), len(group_copies[i])) for i, g in enumerate(groups))
    s_p = sum(len(p) ** 2 for p in pops)
    s_g = sum(len(g) ** 2 for g in group_copies)
    n = (N - s_pg) / df_apwg
    n1 = (s_pg - F(s_p, N)) / df_ag
    n2 = (N - F(s_g, N)) / df_ag
    vc = ssd_wp / df_wp
    vb = (ssd_apwg / df_apwg - vc) / n
    va = (ssd_ag / df_ag - vc - n1 * vb) / n2
    vt = va + vb + vc
    return dict(df_ag=df_ag, df_apwg=df_apwg, df_wp=df_wp, ssd_ag=ssd_ag, ssd_apwg=ssd_apwg,
                ssd_wp=ssd_wp, ssd_t=ssd_t, n=n, n1=n1, n2=n2, va=va, vb=vb, vc=vc, vt=vt,
                phi_ct=va / vt, phi_sc=vb / (vb + vc), phi_st=(va + vb) / vt)


for name, groups in FIXTURES.items():
    r = amova(groups)
    print(name)
    for key, value in r.items():
        print(f"  {key:8} = {str(value):>14} = {float(value):.17g}")
