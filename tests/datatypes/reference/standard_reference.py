#!/usr/bin/env python3
"""Reference values for the standard-data and allele-frequency tests
(tests/datatypes/test_popul_standard.cpp, test_standard_test_methods.cpp and
test_standard_run.cpp).

Worked independently of the program:

- distance of two haplotypes: the number of loci at which both carry an allele and the
  two alleles differ; an allele whose name is the missing-data character "?" alone is
  missing (a name that only begins with it is an allele);
- mean number of pairwise differences pi = S / (n (n - 1) / 2), S the distance summed
  over all pairs of the n gene copies; its variance (Tajima 1993)
  (3 n (n + 1) pi + 2 (n^2 + n + 3) pi^2) / (11 n^2 - 7 n + 6); the average gene
  diversity over L usable loci pi / L with the variance (Nei 1987)
  (n + 1) H / (3 (n - 1) L) + 2 (n^2 + n + 3) H^2 / (9 n (n - 1));
- haplotype-level gene diversity n / (n - 1) (1 - sum p^2);
- the analysis of molecular variance of the gene copies in one group, SSD = sum over
  pairs of delta^2 / (number of copies), delta^2 the distance above (for allele
  frequencies 1 between different haplotypes);
  n0 = (N - sum n_p^2 / N) / (P - 1), sigma2_w = SSD_w / (N - P),
  sigma2_a = (SSD_a / (P - 1) - sigma2_w) / n0, F = sigma2_a / (sigma2_a + sigma2_w);
  a pairwise value is the same analysis on the two samples alone;
- haplotype frequencies of genotypes of unknown phase by EM: every phase of every
  individual (2^(h-1) for h heterozygous loci), iterated from 30 random starts to a
  change below 1e-13; the log-likelihood is the sum over individuals of the log of
  sum over its phases of p1 p2 (2 p1 p2 for two different haplotypes).
Run it with python3; it prints the values the tests hold.
"""
import itertools
import math
import os
import random
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data", "datatypes")
MISSING = "?"


def read_blocks(path):
    """[(name, [data line split in words])] of every sample block."""
    samples, name, lines = [], None, open(path).read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        if line.startswith("SampleName="):
            name = line.split("=", 1)[1].strip('"')
        elif line.startswith("SampleData={"):
            rows = []
            i += 1
            while lines[i].strip() != "}":
                rows.append(lines[i].split())
                i += 1
            samples.append((name, rows))
        i += 1
    return samples


def haplotypic(path):
    """[(name, [(count, alleles)])] of a haplotypic project (id, count, alleles)."""
    return [(n, [(int(r[1]), tuple(r[2:])) for r in rows]) for n, rows in read_blocks(path)]


def distance(a, b):
    return sum(1 for x, y in zip(a, b) if x != MISSING and y != MISSING and x != y)


def diversity(entries, usable):
    n = sum(c for c, _ in entries)
    S = sum(ci * cj * distance(hi, hj) for (ci, hi), (cj, hj) in itertools.combinations(entries, 2))
    pi = S / (n * (n - 1) / 2)
    var_pi = (3 * n * (n + 1) * pi + 2 * (n * n + n + 3) * pi * pi) / (11 * n * n - 7 * n + 6)
    h = pi / usable
    var_h = (n + 1) * h / (3 * (n - 1) * usable) + 2 * (n * n + n + 3) * h * h / (9 * n * (n - 1))
    return pi, math.sqrt(var_pi), h, math.sqrt(var_h)


def gene_diversity(entries):
    counts = {}
    for c, h in entries:
        counts[h] = counts.get(h, 0) + c
    n = sum(counts.values())
    return n / (n - 1) * (1 - sum((c / n) ** 2 for c in counts.values()))


def amova_fst(pops, dist):
    """pops: [[(count, haplotype)]]; exact fractions."""
    def ssd(entries):
        n = sum(c for c, _ in entries)
        return F(sum(ci * cj * dist(hi, hj) for (ci, hi), (cj, hj) in itertools.combinations(entries, 2)), n)
    N = sum(sum(c for c, _ in p) for p in pops)
    P = len(pops)
    ssw = sum(ssd(p) for p in pops)
    ssa = ssd([e for p in pops for e in p]) - ssw
    n0 = (N - F(sum(sum(c for c, _ in p) ** 2 for p in pops), N)) / (P - 1)
    sw = ssw / (N - P)
    sa = (ssa / (P - 1) - sw) / n0
    return sa / (sa + sw)


def phases(g1, g2):
    het = [i for i in range(len(g1)) if g1[i] != g2[i]]
    out = set()
    for bits in itertools.product([0, 1], repeat=len(het)):
        h1, h2 = list(g1), list(g2)
        for b, i in zip(bits, het):
            if b:
                h1[i], h2[i] = g2[i], g1[i]
        out.add(tuple(sorted([tuple(h1), tuple(h2)])))
    return sorted(out)


def em(individuals, start):
    p = dict(start)
    n = sum(c for c, _ in individuals)

    def loglik(freqs):
        return sum(c * math.log(sum(freqs[a] * freqs[b] * (1 if a == b else 2) for a, b in ph))
                   for c, ph in individuals)
    for _ in range(200000):
        new = {h: 0.0 for h in p}
        for c, ph in individuals:
            probs = [p[a] * p[b] * (1 if a == b else 2) for a, b in ph]
            s = sum(probs)
            for (a, b), q in zip(ph, probs):
                new[a] += c * q / s
                new[b] += c * q / s
        new = {h: x / (2 * n) for h, x in new.items()}
        change = max(abs(new[h] - p[h]) for h in p)
        p = new
        if change < 1e-13:
            break
    return loglik(p), p


def em_reference(path):
    rows = read_blocks(path)[0][1]
    individuals = []
    for k in range(0, len(rows), 2):
        individuals.append((int(rows[k][1]), phases(tuple(rows[k][2:]), tuple(rows[k + 1]))))
    haps = sorted({h for _, ph in individuals for pair in ph for h in pair})
    rng = random.Random(1)
    results = []
    for _ in range(30):
        w = [rng.random() for _ in haps]
        results.append(em(individuals, {h: x / sum(w) for h, x in zip(haps, w)}))
    results.sort(key=lambda r: -r[0])
    best = results[0]
    # Every start reaches the same maximum: the frequencies are those of the data.
    assert all(abs(r[0] - best[0]) < 1e-9 for r in results)
    assert all(max(abs(r[1][h] - best[1][h]) for h in haps) < 1e-8 for r in results)
    return best


def main():
    print("the small table of test_popul_standard.cpp")
    table = [(3, ("a", "1", "x")), (2, ("b", "1", "?")), (1, ("a", "2", "?x")), (2, ("b", "?", "x"))]
    for (i, (_, hi)), (j, (_, hj)) in itertools.combinations(enumerate(table), 2):
        print(f"  d({j + 1},{i + 1}) = {distance(hj, hi)}")
    for usable, loci in ((3, (0, 1, 2)), (1, (0,))):
        kept = [(c, tuple(h[k] for k in loci)) for c, h in table]
        print(f"  {usable} usable: pi %.12f +/- %.12f, H_L %.12f +/- %.12f" % diversity(kept, usable))

    print("standard_three_samples.zep (4 usable loci in every sample)")
    pops = haplotypic(os.path.join(DATA, "standard_three_samples.zep"))
    for name, entries in pops:
        pi, pi_sd, h, h_sd = diversity(entries, 4)
        print(f"  {name}: K {len(entries)} H {gene_diversity(entries):.6f} pi {pi:.6f} +/- {pi_sd:.6f} "
              f"H_L {h:.6f} +/- {h_sd:.6f}")
    samples = [e for _, e in pops]
    print(f"  FST {float(amova_fst(samples, distance)):.6g}")
    for i, j in [(1, 0), (2, 0), (2, 1)]:
        print(f"  FST_{i + 1}_{j + 1} {float(amova_fst([samples[i], samples[j]], distance)):.6g}")

    print("frequency_three_samples.zep")
    freq = [[(int(r[1]), r[0]) for r in rows] for _, rows in read_blocks(os.path.join(DATA, "frequency_three_samples.zep"))]
    same = lambda a, b: 0 if a == b else 1
    for i, j in [(1, 0), (2, 0), (2, 1)]:
        print(f"  FST_{i + 1}_{j + 1} {float(amova_fst([freq[i], freq[j]], same)):.6g}")

    for name in ("hla_two_loci.zep", "hla_three_loci.zep"):
        ll, p = em_reference(os.path.join(DATA, name))
        print(f"{name}: LogLHood {ll:.8f}")
        for h in sorted(p):
            if p[h] > 1e-7:
                print(f"  {' '.join(h)} {p[h]:.6f}")


if __name__ == "__main__":
    main()
