#!/usr/bin/env python3
"""Reference values for the RFLP runs (tests/datatypes/test_rflp_driver_run.cpp).

Worked independently of the program, straight from the definitions:
- reference: the first haplotype, a missing state taken from the first later
  haplotype that has one at the site;
- a site is usable unless its reference state is missing or more than the allowed
  fraction of the gene copies is missing there; it is polymorphic when some copy
  differs from the reference by a substitution, or (deletions counting) by '-';
- the distance of two haplotypes is their number of differences over the usable
  sites, a missing state never differing and '-' differing only when deletions count;
- pi = sum_{i<j} n_i n_j d_ij / (n(n-1)/2), Tajima's (1993) s.d.; per usable site
  pi / L with Nei's (1987) s.d.;
- H = n/(n-1) (1 - sum p_i^2); theta(S) = S_subst / a1;
- Tajima's (1989) D over the polymorphic sites; Fu's (1997) Fs = ln(S'/(1-S')),
  S' = P(K >= k | theta = pi) from the unsigned Stirling numbers of the first kind.
Run it with python3; it prints the values the tests hold.
"""
import math

FIXTURES = {
    # tests/data/datatypes/two_rflp_samples.zep
    "pop1": [("0110100", 3), ("0110101", 2), ("1110100", 1)],
    "pop2": [("0110100", 2), ("0100100", 2), ("0100110", 1)],
    # tests/data/datatypes/rflp_missing_and_deletion.zep
    "popA": [("01101001", 3), ("0110-001", 2), ("1?101001", 1), ("01001011", 1)],
    "popB": [("?1101001", 2), ("01101001", 2), ("0110100?", 1), ("11100001", 1)],
}


def analyse(entries, missing="?", level=0.2, deletions_count=True):
    defs = [d for d, _ in entries]
    counts = [c for _, c in entries]
    n = sum(counts)
    sites = len(defs[0])
    ref = list(defs[0])
    for j in range(sites):
        if ref[j] == missing:
            ref[j] = next((d[j] for d in defs[1:] if d[j] != missing), defs[-1][j])
    usable, subst, dele = [], [], []
    for j in range(sites):
        if ref[j] == missing:
            usable.append(False); subst.append(False); dele.append(False)
            continue
        miss = sum(c for d, c in entries if d[j] == missing)
        s = any(d[j] not in (ref[j], missing, "-") and ref[j] != "-" for d in defs)
        dl = deletions_count and any(d[j] != ref[j] and d[j] != missing and "-" in (d[j], ref[j]) for d in defs)
        u = miss / n <= level and (s or dl or ref[j] != "-")
        usable.append(u); subst.append(u and s); dele.append(u and dl)
    L = sum(usable)

    def dist(a, b):
        return sum(1 for j in range(sites) if usable[j] and a[j] != b[j] and missing not in (a[j], b[j])
                   and (deletions_count or "-" not in (a[j], b[j])))

    total, mismatch = 0, {}
    for i in range(len(defs)):
        mismatch[0] = mismatch.get(0, 0) + counts[i] * (counts[i] - 1) // 2
        for j in range(i):
            d = dist(defs[i], defs[j])
            total += counts[i] * counts[j] * d
            mismatch[d] = mismatch.get(d, 0) + counts[i] * counts[j]
    pi = total / (n * (n - 1) / 2)
    pi_sd = math.sqrt((3 * n * (n + 1) * pi + 2 * (n * n + n + 3) * pi * pi) / (11 * n * n - 7 * n + 6))
    pl = pi / L
    pl_sd = math.sqrt((n + 1) * pl / (3 * (n - 1) * L) + 2 * (n * n + n + 3) * pl * pl / (9 * n * (n - 1)))
    H = n / (n - 1) * (1 - sum((c / n) ** 2 for c in counts))
    a1 = sum(1 / i for i in range(1, n))
    a2 = sum(1 / i ** 2 for i in range(1, n))
    b1 = (n + 1) / (3 * (n - 1))
    b2 = 2 * (n * n + n + 3) / (9 * n * (n - 1))
    c1 = b1 - 1 / a1
    c2 = b2 - (n + 2) / (a1 * n) + a2 / a1 ** 2
    e1, e2 = c1 / a1, c2 / (a1 ** 2 + a2)
    S = sum(1 for j in range(sites) if subst[j] or dele[j])
    D = (pi - S / a1) / math.sqrt(e1 * S + e2 * S * (S - 1))
    stirling = [[0] * (n + 1) for _ in range(n + 1)]
    stirling[0][0] = 1
    for m in range(1, n + 1):
        for k in range(1, m + 1):
            stirling[m][k] = stirling[m - 1][k - 1] + (m - 1) * stirling[m - 1][k]
    rising = math.prod(pi + i for i in range(n))
    k = len(entries)
    s_prime = sum(stirling[n][i] * pi ** i for i in range(k, n + 1)) / rising
    return {
        "n": n, "K": k, "H": H, "usable": L, "polymorphic": S, "substitution": sum(subst),
        "indels": sum(dele), "pi": pi, "pi_sd": pi_sd, "pi_per_site": pl, "pi_per_site_sd": pl_sd,
        "theta_S": sum(subst) / a1, "D": D, "Fs": math.log(s_prime / (1 - s_prime)),
        "mismatch": sorted(mismatch.items()),
    }


if __name__ == "__main__":
    for deletions in (True, False):
        print("deletions count" if deletions else "deletions do not count")
        for name, entries in FIXTURES.items():
            r = analyse(entries, deletions_count=deletions)
            print(" ", name, ", ".join(f"{k} {v:.6g}" if isinstance(v, float) else f"{k} {v}" for k, v in r.items()))
