#!/usr/bin/env python3
"""Reference values for the microsatellite end-to-end tests (tests/datatypes/test_microsat_run.cpp).

Worked independently of the program, from the project files in tests/data/datatypes/
(genotypic data, two lines per individual, the two lines taken as its two gene copies):

- per sample and locus, over the known alleles: number of alleles k, expected
  heterozygosity n/(n-1) (1 - sum p^2), allelic range r = largest - smallest size and the
  Garza-Williamson index k / (r + 1); K, H, GW and R of a sample are their means over its
  polymorphic loci; the modified index of a locus is k / (R + 1), R the range of the
  locus over all samples, averaged over all loci (NGW);
- the mean number of pairwise differences: the number of different alleles summed over
  all pairs of gene copies (loci where either allele is missing left out), divided by
  n (n - 1) / 2 for the n gene copies of the sample; divided again by the number of
  usable loci, the average gene diversity over loci;
- the Hardy-Weinberg exact test of a locus: the probability of every table of genotype
  counts with the observed allele counts, n! prod(n_a!) 2^H / ((2n)! prod(n_g!)) (H
  heterozygotes), summed over the tables no more probable than the observed one, in
  exact fractions (individuals with a missing allele left out);
- the analysis of molecular variance of the gene copies in one group:
  SSD = sum over pairs of delta^2 / (number of copies), delta^2 the number of different
  alleles (FST) or the sum of squared size differences (RST);
  n0 = (N - sum n_p^2 / N) / (P - 1), sigma2_w = SSD_w / (N - P),
  sigma2_a = (SSD_a / (P - 1) - sigma2_w) / n0, F = sigma2_a / (sigma2_a + sigma2_w);
  a pairwise value is the same analysis on the two samples alone.
Run it with python3; it prints the values the tests hold.
"""
import os
from fractions import Fraction as F
from itertools import combinations
from math import factorial

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data", "datatypes")
MISSING = "?"


def read_samples(path):
    """[(name, [(copy1, copy2), ...])] with each copy a list of allele names."""
    samples, lines = [], open(path).read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        if line.startswith("SampleName="):
            samples.append((line.split("=", 1)[1].strip('"'), []))
        elif line.startswith("SampleData={"):
            i += 1
            while lines[i].strip() != "}":
                first = lines[i].split()
                second = lines[i + 1].split()
                for _ in range(int(first[1])):
                    samples[-1][1].append((first[2:], second))
                i += 2
        i += 1
    return samples


def copies(individuals):
    return [c for ind in individuals for c in ind]


def locus_stats(individuals, k):
    known = [c[k] for c in copies(individuals) if c[k] != MISSING]
    n = len(known)
    counts = {a: known.count(a) for a in set(known)}
    he = F(n, n - 1) * (1 - sum(F(c, n) ** 2 for c in counts.values())) if n > 1 else F(0)
    sizes = [int(a) for a in counts]
    r = max(sizes) - min(sizes)
    return {"k": len(counts), "he": he, "r": r, "gw": F(len(counts), r + 1), "min": min(sizes), "max": max(sizes)}


def summary_values(samples):
    loci = len(samples[0][1][0][0])
    stats = [[locus_stats(ind, k) for k in range(loci)] for _, ind in samples]
    total_range = [max(s[k]["max"] for s in stats) - min(s[k]["min"] for s in stats) for k in range(loci)]
    out = []
    for (name, _), s in zip(samples, stats):
        poly = [x for x in s if x["k"] > 1]
        mean = lambda key: sum(F(x[key]) for x in poly) / len(poly)
        ngw = sum(F(s[k]["k"], total_range[k] + 1) for k in range(loci)) / loci
        out.append((name, mean("k"), mean("he"), mean("gw"), ngw, mean("r")))
    return out


def different_alleles(a, b):
    return sum(1 for x, y in zip(a, b) if x != MISSING and y != MISSING and x != y)


def squared_sizes(a, b):
    return sum((int(x) - int(y)) ** 2 for x, y in zip(a, b) if x != MISSING and y != MISSING)


def molecular_diversity(individuals, allowed_missing):
    cs = copies(individuals)
    n = len(cs)
    loci = len(cs[0])
    usable = [k for k in range(loci) if F(sum(1 for c in cs if c[k] == MISSING), n) <= allowed_missing]
    S = sum(different_alleles([a[k] for k in usable], [b[k] for k in usable]) for a, b in combinations(cs, 2))
    pi = F(S) / (F(n * (n - 1), 2))
    return pi, pi / len(usable), len(usable), len({" ".join(c) for c in cs})


def hw_probability(genotypes, allele_counts):
    n = sum(genotypes.values())
    num = factorial(n) * 2 ** sum(c for (a, b), c in genotypes.items() if a != b)
    for c in allele_counts.values():
        num *= factorial(c)
    den = factorial(2 * n)
    for c in genotypes.values():
        den *= factorial(c)
    return F(num, den)


def tables(alleles, remaining):
    """Every genotype table (dict (a, b) -> count) using exactly the remaining allele counts."""
    left = [a for a in alleles if remaining[a] > 0]
    if not left:
        yield {}
        return
    a = left[0]

    def assign(j, rem):
        if rem[a] == 0:
            for rest in tables(alleles, rem):
                yield rest
            return
        if j == len(left):
            return
        b = left[j]
        top = rem[a] // 2 if b == a else min(rem[a], rem[b])
        for c in range(top, -1, -1):
            new = dict(rem)
            new[a] -= 2 * c if b == a else c
            if b != a:
                new[b] -= c
            for rest in assign(j + 1, new):
                table = dict(rest)
                if c:
                    table[(a, b)] = table.get((a, b), 0) + c
                yield table

    yield from assign(0, dict(remaining))


def hw_exact_p(individuals, k):
    genotypes = {}
    for c1, c2 in individuals:
        if MISSING in (c1[k], c2[k]):
            continue
        g = tuple(sorted((c1[k], c2[k])))
        genotypes[g] = genotypes.get(g, 0) + 1
    counts = {}
    for (a, b), c in genotypes.items():
        counts[a] = counts.get(a, 0) + c
        counts[b] = counts.get(b, 0) + c
    observed = hw_probability(genotypes, counts)
    total = F(0)
    p = F(0)
    for t in tables(sorted(counts), counts):
        q = hw_probability(t, counts)
        total += q
        if q <= observed:
            p += q
    assert total == 1
    return p


def amova_f(populations, distance):
    N = sum(len(p) for p in populations)
    P = len(populations)
    everyone = [c for p in populations for c in p]
    ssd_total = F(sum(distance(a, b) for a, b in combinations(everyone, 2)), N)
    ssd_within = sum(F(sum(distance(a, b) for a, b in combinations(p, 2)), len(p)) for p in populations)
    n0 = (N - F(sum(len(p) ** 2 for p in populations), N)) / (P - 1)
    s2w = ssd_within / (N - P)
    s2a = ((ssd_total - ssd_within) / (P - 1) - s2w) / n0
    return s2a / (s2a + s2w)


def main():
    small = read_samples(os.path.join(DATA, "microsat_genotypes.zep"))
    print("microsat_genotypes.zep: name, K, H, GW, NGW, R")
    for name, *values in summary_values(small):
        print(" ", name, " ".join("%.6g" % float(v) for v in values))
    for name, ind in small:
        pi, gd, usable, distinct = molecular_diversity(ind, F(1, 5))
        print("  %s: distinct gene copies %d, usable loci %d, pi %.6f, gene diversity over loci %.6f"
              % (name, distinct, usable, pi, gd))
        print("    Hardy-Weinberg exact P per locus:", " ".join("%.5f" % float(hw_exact_p(ind, k)) for k in range(3)))

    large = read_samples(os.path.join(DATA, "microsat_17_samples.zep"))
    pops = [copies(ind) for _, ind in large]
    for label, distance in (("FST", different_alleles), ("RST", squared_sizes)):
        pairs = {(2, 1): None, (9, 3): None, (17, 16): None}
        for i, j in pairs:
            pairs[(i, j)] = amova_f([pops[i - 1], pops[j - 1]], distance)
        print("microsat_17_samples.zep %s: all %.6g;" % (label, float(amova_f(pops, distance))),
              " ".join("%d_%d %.6g" % (i, j, float(v)) for (i, j), v in pairs.items()))


if __name__ == "__main__":
    main()
