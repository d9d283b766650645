#!/usr/bin/env python3
"""Reference values for the tests of the analyses with individuals as a level
(tests/amova/test_individual_amova.cpp, tests/amova/test_individual_run.cpp).

Worked independently of the program. Each gene copy is a 0/1 vector (its sequence of
A and C), so the squared Euclidean distance between two copies is their number of
differences; an individual is its two copies. Every sum of squares is a sum of squared
deviations from a centroid (of all copies, of each group, of each population, of each
individual), with exact fractions:
  SSD_WI = sum over individuals,  SSD_WP = sum over populations,  SSD_WG = over groups;
  among groups SSD_T - SSD_WG, among populations (within groups) SSD_WG - SSD_WP,
  among individuals within populations SSD_WP - SSD_WI.
Microsatellite haplotypes are vectors of allele sizes: the sum of squared size
differences of two haplotypes is their squared Euclidean distance.
The variance components are the classical ones of the expected mean squares, with
N gene copies, I individuals, P populations and G groups:
  within individuals         E(MS) = s2_w
  among individuals          E(MS) = s2_w + 2 s2_i
  among populations          E(MS) = s2_w + 2 s2_i + n s2_p
  among groups               E(MS) = s2_w + 2 s2_i + n' s2_p + n'' s2_g
One population:  FIS = s2_i / (s2_i + s2_w).
One group:       n = (N - sum n_p^2 / N) / (P - 1);
                 FST = s2_p / total, FIT = (s2_p + s2_i) / total, FIS = s2_i / (s2_i + s2_w).
Groups:          n, n', n'' as for gene copies in groups;
                 FCT = s2_g / total, FSC = s2_p / (s2_p + s2_i + s2_w),
                 FIT = (s2_g + s2_p + s2_i) / total, FIS = s2_i / (s2_i + s2_w).
Population-specific FIS: the one-population analysis of each population on its own.
Run it with python3; it prints the values the tests hold.
"""
from fractions import Fraction as F


def ratio(a, b):
    return a / b if b != 0 else None


def vec(seq):
    # A DNA sequence of A and C, or the allele sizes of a microsatellite haplotype (the
    # sum of squared size differences is the squared Euclidean distance of the sizes).
    if isinstance(seq, str):
        return [F({"A": 0, "C": 1}[c]) for c in seq]
    return [F(x) for x in seq]


def ssd(vectors):
    n = len(vectors)
    if n == 0:
        return F(0)
    mean = [sum(col) / n for col in zip(*vectors)]
    return sum(sum((x - m) ** 2 for x, m in zip(v, mean)) for v in vectors)


def copies(pop):
    return [vec(s) for ind in pop for s in ind]


def ssd_wi(pop):
    return sum(ssd([vec(a), vec(b)]) for a, b in pop)


def one_population(pop):
    i = len(pop)
    s_wi = ssd_wi(pop)
    s_ai = ssd(copies(pop)) - s_wi
    vw = s_wi / i
    vi = (s_ai / (i - 1) - vw) / 2 if i > 1 else F(0)
    total = vi + vw
    return dict(df_ai=i - 1, df_wi=i, ssd_ai=s_ai, ssd_wi=s_wi, va=vi, vb=vw, vt=total,
                fis=ratio(vi, total))


def one_group(pops):
    everyone = [v for p in pops for v in copies(p)]
    N, I, P = len(everyone), sum(len(p) for p in pops), len(pops)
    s_t = ssd(everyone)
    s_wp = sum(ssd(copies(p)) for p in pops)
    s_wi = sum(ssd_wi(p) for p in pops)
    s_ap, s_aiwp = s_t - s_wp, s_wp - s_wi
    a, b, c = P - 1, I - P, I
    n = (N - F(sum(len(copies(p)) ** 2 for p in pops), N)) / a
    vc = s_wi / c
    vb = (s_aiwp / b - vc) / 2
    va = (s_ap / a - s_aiwp / b) / n
    vt = va + vb + vc
    return dict(df=(a, b, c), ssd_ap=s_ap, ssd_aiwp=s_aiwp, ssd_wi=s_wi, ssd_t=s_t, n=n,
                va=va, vb=vb, vc=vc, vt=vt, fst=va / vt, fit=(va + vb) / vt, fis=vb / (vb + vc),
                pop_fis=[one_population(p)["fis"] for p in pops])


def groups_of_pops(groups):
    pops = [p for g in groups for p in g]
    group_copies = [[v for p in g for v in copies(p)] for g in groups]
    everyone = [v for g in group_copies for v in g]
    N, I, P, G = len(everyone), sum(len(p) for p in pops), len(pops), len(groups)
    s_t = ssd(everyone)
    s_wg = sum(ssd(g) for g in group_copies)
    s_wp = sum(ssd(copies(p)) for p in pops)
    s_wi = sum(ssd_wi(p) for p in pops)
    s_ag, s_apwg, s_aiwp = s_t - s_wg, s_wg - s_wp, s_wp - s_wi
    d1, d2, d3, d4 = G - 1, P - G, I - P, I
    s_pg = sum(F(sum(len(copies(p)) ** 2 for p in g), len(group_copies[k])) for k, g in enumerate(groups))
    s_p = sum(len(copies(p)) ** 2 for p in pops)
    s_g = sum(len(g) ** 2 for g in group_copies)
    n = (N - s_pg) / d2
    n1 = (s_pg - F(s_p, N)) / d1
    n2 = (N - F(s_g, N)) / d1
    vd = s_wi / d4
    vc = (s_aiwp / d3 - vd) / 2
    vb = (s_apwg / d2 - s_aiwp / d3) / n
    va = (s_ag / d1 - s_aiwp / d3 - n1 * vb) / n2
    vt = va + vb + vc + vd
    return dict(df=(d1, d2, d3, d4), ssd_ag=s_ag, ssd_apwg=s_apwg, ssd_aiwp=s_aiwp, ssd_wi=s_wi,
                ssd_t=s_t, n=n, n1=n1, n2=n2, va=va, vb=vb, vc=vc, vd=vd, vt=vt,
                fct=ratio(va, vt), fsc=ratio(vb, vb + vc + vd), fit=ratio(va + vb + vc, vt),
                fis=ratio(vc, vc + vd),
                pop_fis=[one_population(p)["fis"] for p in pops])


# Populations as lists of individuals, each the pair of its two sequences.
WEST = [("AAAA", "CAAA"), ("AAAA", "AAAA"), ("CCAA", "CAAA")]
EAST = [("CCCA", "CCCC"), ("ACCC", "CCCA")]
MONO = [("CCCC", "CCCC"), ("CCCC", "CCCC")]
NORTH = [("CAAA", "CCAA"), ("CCAA", "CCAA")]
SOUTH = [("CCCC", "ACCC"), ("CCCA", "CCCC"), ("CCCC", "CCCC")]


def show(name, result):
    print(name)
    for key, value in result.items():
        if isinstance(value, (list, tuple)):
            print(f"  {key:8} = {[str(v) for v in value]} = {[None if v is None else float(v) for v in value]}")
        elif value is None:
            print(f"  {key:8} = not available (no variance)")
        else:
            print(f"  {key:8} = {str(value):>14} = {float(value):.17g}")


show("one population (west)", one_population(WEST))
show("one group (west, east, mono)", one_group([WEST, EAST, MONO]))
show("two groups ((west, north), (east, south))", groups_of_pops([[WEST, NORTH], [EAST, SOUTH]]))

# Microsatellite genotypes (allele sizes at two loci), one group of two samples.
MS_NORTH = [((10, 20), (12, 20)), ((10, 22), (10, 20)), ((12, 20), (12, 22)), ((14, 20), (10, 20))]
MS_SOUTH = [((16, 24), (14, 24)), ((16, 22), (16, 24)), ((14, 26), (16, 24))]
show("microsatellites, one group (north, south)", one_group([MS_NORTH, MS_SOUTH]))


def site(pop, k):
    return [(a[k], b[k]) for a, b in pop]


# The locus-by-locus analysis of DNA takes each site as a locus.
for k in range(4):
    r = groups_of_pops([[site(WEST, k), site(NORTH, k)], [site(EAST, k), site(SOUTH, k)]])
    show(f"two groups, site {k + 1}", dict(fis=r["fis"], pop_fis=r["pop_fis"]))
