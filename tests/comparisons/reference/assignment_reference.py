#!/usr/bin/env python3
"""Log-likelihoods of the genotypes of tests/data/comparisons/assignment_hand.zep in
each of its two samples, worked from allele counts.

Frequencies are counts among the typed gene copies of a sample (a missing copy is no
allele); an allele a sample lacks gets 1 - 0.95**(1/(2n)), n the sample's number of
individuals; a locus where the individual is untyped is left out; a heterozygous locus
contributes 2 p q, a homozygous one p**2."""
import math
from collections import Counter

samples = {
    "A": {"a1": [(100, 102), (200, 200)], "a2": [(100, 100), (200, 204)],
          "a3": [(102, 104), None], "a4": [(100, 102), (204, 200)]},
    "B": {"b1": [(104, 104), (208, 208)], "b2": [(102, 104), (200, 208)],
          "b3": [(104, 106), (208, 204)]},
}
loci = 2


def frequencies(sample):
    out = []
    for k in range(loci):
        c = Counter()
        for g in sample.values():
            if g[k] is not None:
                c.update(g[k])
        total = sum(c.values())
        out.append({a: n / total for a, n in c.items()})
    return out


freqs = {name: frequencies(s) for name, s in samples.items()}
substitute = {name: 1 - 0.95 ** (1 / (2 * len(s))) for name, s in samples.items()}

for name, s in samples.items():
    print("sample", name)
    for ind, g in s.items():
        row = []
        for other in samples:
            e = 1.0
            for k in range(loci):
                if g[k] is None:
                    continue
                a, b = g[k]
                pa = freqs[other][k].get(a, substitute[other])
                pb = freqs[other][k].get(b, substitute[other])
                e *= pa * pb * (2 if a != b else 1)
            row.append(math.log(e))
        print(ind, " ".join("%.3f" % v for v in row))

# The intra-group pass pools both samples into one group.
pooled = {**samples["A"], **samples["B"]}
f = frequencies(pooled)
print("pooled", " ".join("%s %.3f" % (ind, math.log(math.prod(
    f[k][g[k][0]] * f[k][g[k][1]] * (2 if g[k][0] != g[k][1] else 1) for k in range(loci) if g[k] is not None)))
    for ind, g in pooled.items()))

print("substitute for 10 entries: %.8f, ln of its square: %.3f"
      % (1 - 0.95 ** (1 / 20), 2 * math.log(1 - 0.95 ** (1 / 20))))
