#!/usr/bin/env python3
"""Reference values for the selection scan's observed statistics
(tests/driver/test_selection_untested_locus.cpp).

Worked independently of the program, from the genotypes of a project file of one
group of genotypic samples: at every locus the missing gene copies ('?') are left
out; FST is the one-level analysis of molecular variance on gene copies with 0/1
distances (different alleles differ by 1):
  SSD within sample p = (1/n_p) * sum over pairs of copies of p that differ,
  SSD total likewise over all N copies, SSD among = total - within,
  n0 = (N - sum n_p^2 / N) / (P - 1), sigma2_b = SSD_within / (N - P),
  sigma2_a = (SSD_among / (P - 1) - sigma2_b) / n0, FST = sigma2_a / (sigma2_a + sigma2_b).
A locus where a sample holds an odd number of copies has no AMOVA of individuals and
is left out. HWP is the mean of the samples' unbiased gene diversities
n/(n - 1) (1 - sum p^2) over their n copies present, weighted by the samples' sizes
(twice their individuals, missing copies included); HBP = HWP / (1 - FST); the target mean FST is
sum FST HBP / sum HBP over the tested loci.
Run: python3 selection_scan_fst.py project.zep
"""
import re
import sys
from collections import Counter
from fractions import Fraction as F


def read_samples(path):
    text = open(path).read()
    samples = []
    for block in re.finditer(r'SampleName="([^"]*)".*?SampleData=\{(.*?)\}', text, re.S):
        lines = [l.split() for l in block.group(2).strip().splitlines() if l.strip()]
        copies = []
        for i in range(0, len(lines), 2):
            copies.append(lines[i][2:])
            copies.append(lines[i + 1])
        samples.append((block.group(1), copies))
    return samples


def pairs_differing(alleles):
    n = len(alleles)
    return F(n * n - sum(c * c for c in Counter(alleles).values()), 2)


def locus_stats(samples, l):
    pops = [[c[l] for c in copies if c[l] != '?'] for _, copies in samples]
    if any(len(p) % 2 for p in pops):
        return None
    N, P = sum(len(p) for p in pops), len(pops)
    everyone = [a for p in pops for a in p]
    ssd_t = pairs_differing(everyone) / N
    ssd_w = sum(pairs_differing(p) / len(p) for p in pops)
    n0 = (N - F(sum(len(p) ** 2 for p in pops), N)) / (P - 1)
    vb = ssd_w / (N - P)
    va = ((ssd_t - ssd_w) / (P - 1) - vb) / n0
    fst = va / (va + vb)
    sizes = [len(copies) for _, copies in samples]
    hwp = sum(size * F(len(p), len(p) - 1) * (1 - sum(F(c, len(p)) ** 2 for c in Counter(p).values()))
              for size, p in zip(sizes, pops)) / sum(sizes)
    return fst, hwp


def main(path):
    samples = read_samples(path)
    loci = len(samples[0][1][0])
    num = den = 0
    for l in range(loci):
        s = locus_stats(samples, l)
        if s is None:
            print(f"locus {l + 1}: not tested")
            continue
        fst, hwp = s
        hbp = hwp / (1 - fst)
        num += fst * hbp
        den += hbp
        print(f"locus {l + 1}: FST {float(fst):.17g} HBP {float(hbp):.17g}")
    print(f"target mean FST {float(num / den):.17g}")


if __name__ == "__main__":
    main(sys.argv[1])
