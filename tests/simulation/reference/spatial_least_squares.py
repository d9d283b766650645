#!/usr/bin/env python3
"""Independent least squares of the spatial-expansion mismatch model, for
test_spatial_expansion_fit.cpp: the two-size and constant-size fits of one mismatch
distribution, the constant-size fits of three of 10 gene copies, and the two-size fit of
one of 15 gene copies.

The expected share of pairs with i differences, deme size theta0 before the expansion
and theta1 after it (theta0 = theta1 at constant size), M migrants, age tau, with
b = theta1 + M + 1 and r = theta0 / (1 + theta0):
  theta1^i / b^(i+1)
  + e^-tau (e^-((1+M) tau/theta1) + M) / ((1+M)(1+theta0)) sum_j r^j tau^(i-j)/(i-j)!
  - (e^-(b tau/theta1) / b) sum_j tau^j/j! (theta1/b)^(i-j),     j = 0 .. i.
The sum of squared deviations from the observed shares is minimised by Nelder-Mead
(three passes from each of 40 random starts, parameters kept positive as squares).

Usage: python3 spatial_least_squares.py
"""
import math
import random


def freq(theta0, theta1, tau, M, i):
    b = theta1 + M + 1.0
    a = theta1 ** i / b ** (i + 1)
    r = theta0 / (1 + theta0)
    e1 = (1 + M) * tau / theta1
    middle = math.exp(-tau) * ((math.exp(-e1) if e1 < 300 else 0.0) + M) / ((1 + M) * (1 + theta0)) * \
        sum(r ** j * tau ** (i - j) / math.factorial(i - j) for j in range(i + 1))
    last = math.exp(-b * tau / theta1) / b * \
        sum(tau ** j / math.factorial(j) * (theta1 / b) ** (i - j) for j in range(i + 1))
    return a + middle - last


def nelder_mead(f, x0, step=0.5, iters=4000, tol=1e-14):
    n = len(x0)
    pts = [list(x0)] + [[x0[j] + (step if j == i else 0) for j in range(n)] for i in range(n)]
    vals = [f(p) for p in pts]
    for _ in range(iters):
        order = sorted(range(n + 1), key=lambda k: vals[k])
        pts = [pts[k] for k in order]
        vals = [vals[k] for k in order]
        if abs(vals[-1] - vals[0]) < tol:
            break
        c = [sum(p[j] for p in pts[:-1]) / n for j in range(n)]
        xr = [c[j] + (c[j] - pts[-1][j]) for j in range(n)]
        fr = f(xr)
        if fr < vals[0]:
            xe = [c[j] + 2 * (c[j] - pts[-1][j]) for j in range(n)]
            fe = f(xe)
            pts[-1], vals[-1] = (xe, fe) if fe < fr else (xr, fr)
        elif fr < vals[-2]:
            pts[-1], vals[-1] = xr, fr
        else:
            xc = [c[j] + 0.5 * (pts[-1][j] - c[j]) for j in range(n)]
            fc = f(xc)
            if fc < vals[-1]:
                pts[-1], vals[-1] = xc, fc
            else:
                for k in range(1, n + 1):
                    pts[k] = [pts[0][j] + 0.5 * (pts[k][j] - pts[0][j]) for j in range(n)]
                    vals[k] = f(pts[k])
    k = min(range(n + 1), key=lambda k: vals[k])
    return pts[k], vals[k]


def best_fit(ssd, dimensions, rng, starts=40):
    best = None
    for _ in range(starts):
        x = [math.sqrt(5 * rng.random()) for _ in range(dimensions)]
        for _ in range(3):
            x, v = nelder_mead(ssd, x)
        if best is None or v < best[1]:
            best = (x, v)
    return [p * p for p in best[0]], best[1]


if __name__ == "__main__":
    counts = [217, 105, 17, 84, 12]
    y = [c / sum(counts) for c in counts]

    def ssd(theta0, theta1, tau, M):
        return sum((freq(theta0, theta1, tau, M, i) - y[i]) ** 2 for i in range(len(y)))

    rng = random.Random(7)
    (t0, t1, tau, M), v = best_fit(lambda p: ssd(p[0] ** 2 + 1e-12, p[1] ** 2 + 1e-9, p[2] ** 2 + 1e-9,
                                                  p[3] ** 2 + 1e-9), 4, rng)
    print("two sizes: tau %.4f theta0 %.4f theta1 %.4f M %.4f SSD %.8f" % (tau, t0, t1, M, v))
    (t1, tau, M), v = best_fit(lambda p: ssd(0.01, p[0] ** 2 + 1e-9, p[1] ** 2 + 1e-9, p[2] ** 2 + 1e-9), 3, rng,
                               starts=10)
    print("two sizes, theta0 0.01: tau %.4f theta1 %.4f M %.4f SSD %.8f" % (tau, t1, M, v))
    (t, tau, M), v = best_fit(lambda p: ssd(p[0] ** 2 + 1e-9, p[0] ** 2 + 1e-9, p[1] ** 2 + 1e-9,
                                             p[2] ** 2 + 1e-9), 3, rng)
    print("constant size: tau %.4f theta %.4f M %.4f SSD %.8f" % (tau, t, M, v))

    # Mismatch distributions of 10 gene copies (45 pairs), constant size.
    for counts in ([8, 4, 12, 6, 5, 4, 6], [8, 12, 10, 9, 6], [6, 8, 12, 3, 7, 3, 4, 2]):
        y = [c / sum(counts) for c in counts]
        (t, tau, M), v = best_fit(lambda p: ssd(p[0] ** 2 + 1e-9, p[0] ** 2 + 1e-9, p[1] ** 2 + 1e-9,
                                                 p[2] ** 2 + 1e-9), 3, rng)
        print("%s constant size: tau %.4f theta %.4f M %.4f SSD %.10f" % (counts, tau, t, M, v))

    # Mismatch distribution of 15 gene copies (105 pairs), two sizes: the least squares
    # lies where theta1 goes to 0.
    counts = [38, 3, 22, 2, 2, 20, 0, 16, 2]
    y = [c / sum(counts) for c in counts]
    (t0, t1, tau, M), v = best_fit(lambda p: ssd(p[0] ** 2 + 1e-12, p[1] ** 2 + 1e-9, p[2] ** 2 + 1e-9,
                                                  p[3] ** 2 + 1e-9), 4, rng)
    print("%s two sizes: tau %.4f theta0 %.4f theta1 %.4f M %.4f SSD %.8f" % (counts, tau, t0, t1, M, v))
