#!/usr/bin/env python3
"""Independent EM of haplotype frequencies with an inbreeding coefficient, and the
bootstrap standard deviation of one dominant locus, for test_em_run.cpp.

The model: an individual is autozygous (two copies of one haplotype, identical by
descent) with probability F, else it carries two haplotypes drawn at random. The
EM's complete data are the genotype and the autozygous flag of each individual: an
autozygous individual counts one copy of its haplotype, F is the expected share of
autozygous individuals. Individuals are lists of allele pairs, one pair per locus;
with a recessive allele R, a locus showing a/a (a not R) may also be a/R.

Usage: python3 em_inbreeding.py
"""
import itertools
import math
import random


def genotypes(ind, recessive=None):
    """The unordered pairs of haplotypes an individual allows."""
    ways = []
    for (a, b) in ind:
        opts = {(a, b), (b, a)}
        if recessive is not None and a == b and a != recessive:
            opts |= {(a, recessive), (recessive, a)}
        ways.append(sorted(opts))
    out = set()
    for combo in itertools.product(*ways):
        h1 = tuple(c[0] for c in combo)
        h2 = tuple(c[1] for c in combo)
        out.add(tuple(sorted([h1, h2])))
    return sorted(out)


def loglik(gl, f, F):
    L = 0.0
    for g in gl:
        E = 0.0
        for (h1, h2) in g:
            E += F * f[h1] + (1 - F) * f[h1] ** 2 if h1 == h2 else 2 * (1 - F) * f[h1] * f[h2]
        L += math.log(E)
    return L


def em(inds, F_fixed=None, recessive=None, start=None, iters=400000, tol=1e-14):
    gl = [genotypes(i, recessive) for i in inds]
    haps = sorted({h for g in gl for pair in g for h in pair})
    f = {h: 1.0 / len(haps) for h in haps} if start is None else dict(start)
    F = 0.2 if F_fixed is None else F_fixed
    for _ in range(iters):
        cnt = {h: 0.0 for h in haps}
        S = 0.0
        for g in gl:
            parts = [(F * f[h1], (1 - F) * f[h1] ** 2) if h1 == h2 else (0.0, 2 * (1 - F) * f[h1] * f[h2])
                     for (h1, h2) in g]
            E = sum(a + b for a, b in parts)
            for (h1, h2), (auto, other) in zip(g, parts):
                cnt[h1] += auto / E + other / E
                cnt[h2] += other / E
                S += auto / E
        newF = S / len(inds) if F_fixed is None else F_fixed
        tot = sum(cnt.values())
        newf = {h: cnt[h] / tot for h in haps}
        change = sum(abs(newf[h] - f[h]) for h in haps) + abs(newF - F)
        f, F = newf, newF
        if change < tol:
            break
    return f, F, loglik(gl, f, F)


def best_of_starts(inds, starts, F_fixed=None, recessive=None, seed=1):
    rng = random.Random(seed)
    haps = sorted({h for i in inds for g in genotypes(i, recessive) for h in g})
    best = None
    for _ in range(starts):
        w = [rng.random() + 0.01 for _ in haps]
        t = sum(w)
        r = em(inds, F_fixed, recessive, {h: x / t for h, x in zip(haps, w)})
        if best is None or r[2] > best[2] + 1e-9:
            best = r
    return best


def report(title, result):
    f, F, L = result
    print(title)
    print("  F %.9f  lnL %.9f" % (F, L))
    for h, v in sorted(f.items()):
        print("  %-12s %.6f" % (" ".join(h), v))


def pairs(a, b):
    return list(zip(a, b))


if __name__ == "__main__":
    # em_inbred.zep: twelve individuals of two sites, one entry each.
    inbred = [pairs("AC", "AC")] * 3 + [pairs("GT", "GT")] * 2 + [
        pairs("AT", "AT"), pairs("AC", "AT"), pairs("AC", "GC"), pairs("AC", "GT"), pairs("AT", "GC"),
        pairs("GC", "GC"), pairs("AC", "GT")]
    report("em_inbred.zep, F estimated", best_of_starts(inbred, 10))
    report("em_inbred.zep, F = 0.3", best_of_starts(inbred, 10, F_fixed=0.3))

    # em_dominant_inbred.zep: "null" recessive at both loci.
    R = "null"
    dominant = []
    for a, b, n in [(("A", "C"), ("B", "D"), 1), (("A", "C"), ("A", "C"), 5), (("B", "D"), ("B", "D"), 4),
                    (("A", "D"), ("A", "D"), 2), (("B", "C"), ("B", "C"), 2), ((R, "C"), (R, "C"), 1),
                    (("A", "C"), ("B", "C"), 1), (("A", "C"), ("A", "D"), 1)]:
        dominant += [pairs(a, b)] * n
    report("em_dominant_inbred.zep, F estimated", best_of_starts(dominant, 6, recessive=R))
    report("em_dominant_inbred.zep, F = 0", best_of_starts(dominant, 6, F_fixed=0.0, recessive=R))
    report("em_dominant_inbred.zep, F = 0.3", best_of_starts(dominant, 6, F_fixed=0.3, recessive=R))

    # em_dominant_one_locus.zep: null at sqrt(5/20) = 0.5; a replicate of 20 individuals
    # shows k ~ binomial(20, 1/4) null/null and estimates null at sqrt(k / 20).
    n, P = 20, 0.25
    weights = [math.comb(n, k) * P ** k * (1 - P) ** (n - k) for k in range(n + 1)]
    mean = sum(w * math.sqrt(k / n) for k, w in enumerate(weights))
    second = sum(w * k / n for k, w in enumerate(weights))
    print("em_dominant_one_locus.zep: bootstrap s.d. %.6f" % math.sqrt(second - mean * mean))
