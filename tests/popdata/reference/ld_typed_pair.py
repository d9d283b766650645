#!/usr/bin/env python3
"""Log-likelihoods of the two-site sample with missing data of test_ld_unknown_phase.cpp,
over the individuals typed at both sites only ('?' is missing).

LE: each individual's probability is the product over the two sites of its genotype's
Hardy-Weinberg probability (p_a p_b, times 2 for a heterozygote), the allele frequencies
being the gene counts of the typed individuals.
LD: the maximum over the four haplotype frequencies, by a plain two-site EM (the double
heterozygote split between its two phases) run to convergence."""
from collections import Counter
from math import log

SAMPLE = [("AC", "GT", 2), ("AC", "AC", 1), ("AT", "GC", 2), ("GT", "GT", 1),
          ("A?", "GT", 1), ("?C", "?T", 2), ("AC", "GC", 1)]

typed = [(g1, g2, n) for g1, g2, n in SAMPLE if "?" not in g1 + g2]
left_out = sum(n for g1, g2, n in SAMPLE if "?" in g1 + g2)

freqs = []
for site in range(2):
    c = Counter()
    for g1, g2, n in typed:
        c[g1[site]] += n
        c[g2[site]] += n
    total = sum(c.values())
    freqs.append({a: k / total for a, k in c.items()})

le = 0.0
for g1, g2, n in typed:
    p = 1.0
    for site in range(2):
        a, b = g1[site], g2[site]
        p *= freqs[site][a] * freqs[site][b] * (2 if a != b else 1)
    le += n * log(p)


def phases(g1, g2):
    """Unordered pairs of haplotypes compatible with the genotype."""
    out = {tuple(sorted((g1, g2)))}
    out.add(tuple(sorted((g1[0] + g2[1], g2[0] + g1[1]))))
    return sorted(out)


haps = sorted({h for g1, g2, _ in typed for pair in phases(g1, g2) for h in pair})
f = {h: 1.0 / len(haps) for h in haps}
for _ in range(100000):
    counts = Counter()
    for g1, g2, n in typed:
        ps = phases(g1, g2)
        w = [f[x] * f[y] * (2 if x != y else 1) for x, y in ps]
        s = sum(w)
        for (x, y), wi in zip(ps, w):
            counts[x] += n * wi / s
            counts[y] += n * wi / s
    total = sum(counts.values())
    new = {h: counts[h] / total for h in haps}
    done = max(abs(new[h] - f[h]) for h in haps) < 1e-15
    f = new
    if done:
        break
ld = 0.0
for g1, g2, n in typed:
    ld += n * log(sum(f[x] * f[y] * (2 if x != y else 1) for x, y in phases(g1, g2)))

print(f"left out {left_out}")
print(f"lnL LE {le:.10f}")
print(f"lnL LD {ld:.10f}")
print(f"chi2 {abs(-2 * (ld - le)):.10f}")
