#!/usr/bin/env python3
"""Independent re-computation of short pseudo-Gibbs (KVD) chains for test_kvd_chain.cpp.

Each individual is a pair of allele-code lists over the sites (-1 = missing). The chain is
written from the algorithm's description: random initial phases, ordinary updates with
adaptive windows, recombination updates, sampling and modal phases. It prints, per case,
the modal phase of every individual with its count and the next value of the generator,
which pins how many draws the chain made.

Usage: python3 kvd_chain.py
"""
import math

# --- the subtractive generator (55-entry table, lags 24 and 55, modulus 1e9) ---
MBIG, MSEED = 1000000000, 161803398


class Ran3:
    def __init__(self, seed):
        mj = (MSEED - abs(seed)) % MBIG
        ma = [0] * 56
        ma[55] = mj
        mk = 1
        for i in range(1, 55):
            ii = (21 * i) % 55
            ma[ii] = mk
            mk = mj - mk
            if mk < 0:
                mk += MBIG
            mj = ma[ii]
        for _ in range(4):
            for i in range(1, 56):
                ma[i] -= ma[1 + (i + 30) % 55]
                if ma[i] < 0:
                    ma[i] += MBIG
        self.ma, self.inext, self.inextp = ma, 0, 31

    def __call__(self):
        self.inext = 1 if self.inext == 55 else self.inext + 1
        self.inextp = 1 if self.inextp == 55 else self.inextp + 1
        mj = self.ma[self.inext] - self.ma[self.inextp]
        if mj < 0:
            mj += MBIG
        self.ma[self.inext] = mj
        return mj * 1e-9


class Ind:
    def __init__(self, a, b):
        self.h = [list(a), list(b)]
        n = len(a)
        self.L = [-1] * n
        self.M = 0
        self.hp = []          # list position of each heterozygous site
        self.flag = [0] * n   # heterozygous flag by list position
        self.lw = {}          # k -> [start, length, het]
        self.rw = {}
        self.ls = {}
        self.rs = {}
        self.order = list(range(n))
        self.missing = False

    def setup(self, zone):
        A, B = self.h
        n = len(A)
        het = [i for i in range(n) if A[i] != -1 and B[i] != -1 and A[i] != B[i]]
        self.missing = any(A[i] == -1 or B[i] == -1 for i in range(n))
        if zone < 0:
            self.L = [(-1 if A[i] == -1 or B[i] == -1 else i) for i in range(n)]
            self.M = n
            self.hp = het[:]
            self.flag = [1 if i in het else 0 for i in range(n)]
        else:
            marked = set(het)
            if zone > 0:
                for i in het:
                    for rng in (range(i - 1, -1, -1), range(i + 1, n)):
                        c = 0
                        for j in rng:
                            if c >= zone:
                                break
                            if A[j] == -1 and B[j] == -1:
                                continue
                            marked.add(j)
                            c += 1
            lst = sorted(marked)
            self.M = len(lst)
            self.L = lst + [-1] * (n - len(lst))
            self.hp = [lst.index(i) for i in het]
            self.flag = [1 if j < len(lst) and lst[j] in het else 0 for j in range(n)]
        return len(het) > 1

    def swap(self, s):
        self.h[0][s], self.h[1][s] = self.h[1][s], self.h[0][s]


class Chain:
    def __init__(self, inds, seed, alpha, eps, gamma, zone, rec):
        self.inds, self.alpha, self.eps, self.gamma, self.zone, self.rec = inds, alpha, eps, gamma, zone, rec
        self.u = Ran3(seed)
        self.u()  # seeding takes the first value
        self.missing = False

    # counts of hap0, hap1, hap0', hap1' (exact n, near m) in window (start, length) of x
    def count(self, x, start, length, p):
        X = self.inds[x]
        A, B = X.h
        f = X.L[p]
        a, b = A[f], B[f]
        n = [0.0] * 4
        m = [0.0] * 4
        for y, Y in enumerate(self.inds):
            if y == x:
                continue
            for H in Y.h:
                if self.missing:
                    if H[f] != -1 and H[f] != a and H[f] != b:
                        continue
                    c0 = c1 = float(length)
                    m0 = m1 = 0
                    for pos in range(start, start + length):
                        s = X.L[pos]
                        if s == -1:
                            c0 -= 1
                            c1 -= 1
                            continue
                        if s == f:
                            continue
                        if H[s] == -1:
                            c0 -= 1
                            c1 -= 1
                            continue
                        if A[s] != H[s]:
                            if A[s] == -1:
                                c0 -= 1
                            else:
                                m0 += 1
                        if B[s] != H[s]:
                            if B[s] == -1:
                                c1 -= 1
                            else:
                                m1 += 1
                    if H[f] == -1:
                        w0, w1 = (c0 - 1) / length, (c1 - 1) / length
                        targets = [(m0, w0, (0, 2)), (m1, w1, (1, 3))]
                    elif H[f] == a:
                        targets = [(m0, c0 / length, (0,)), (m1, c1 / length, (3,))]
                    else:
                        targets = [(m0, c0 / length, (2,)), (m1, c1 / length, (1,))]
                else:
                    if H[f] != a and H[f] != b:
                        continue
                    m0 = sum(1 for pos in range(start, start + length) if X.L[pos] != f and A[X.L[pos]] != H[X.L[pos]])
                    m1 = sum(1 for pos in range(start, start + length) if X.L[pos] != f and B[X.L[pos]] != H[X.L[pos]])
                    targets = [(m0, 1.0, (0,) if H[f] == a else (2,)), (m1, 1.0, (3,) if H[f] == a else (1,))]
                for mm, w, slots in targets:
                    for sl in slots:
                        if mm == 0:
                            n[sl] += w
                        elif mm == 1:
                            m[sl] += w
        c = [n[k] + self.alpha + self.eps * m[k] for k in range(4)]
        cur, alt = c[0] * c[1], c[2] * c[3]
        S = math.sqrt(sum(c))
        r = (cur + self.gamma) / (self.gamma + alt) if cur > alt else (alt + self.gamma) / (self.gamma + cur)
        return cur, alt, S, r - 1

    def shuffle(self, X):
        K = len(X.hp)
        for mm in range(K, 0, -1):
            j = int(self.u() * mm)
            X.order[j], X.order[mm - 1] = X.order[mm - 1], X.order[j]

    def first(self, x, k):
        X = self.inds[x]
        K = len(X.hp)
        p = X.hp[k]
        if k == 0:
            lw = [p, X.hp[1] - p + 1, 2]
        else:
            lw = [X.hp[k - 1], p - X.hp[k - 1] + 1, 2]
        tl = self.count(x, lw[0], lw[1], p)
        X.lw[k] = lw
        X.ls[k] = tl[2]
        if k == 0 or k == K - 1:
            X.rs[k] = 0.0
            return tl
        rw = [p, X.hp[k + 1] - p + 1, 2]
        tr = self.count(x, rw[0], rw[1], p)
        X.rw[k] = rw
        X.rs[k] = tr[2]
        sm = tl[3] + tr[3]
        pl = tl[3] / sm if sm > 0 else 0.5
        return tl if self.u() < pl else tr

    def decide(self, X, t, f):
        if t[0] / (t[1] + t[0]) < self.u():
            X.swap(f)

    def side(self, X, k):
        left = X.ls[k] / (X.rs.get(k, 0.0) + X.ls[k]) > self.u()
        return left or k not in X.rw

    def update(self, x):
        X = self.inds[x]
        self.shuffle(X)
        M = X.M
        for k in X.order[:len(X.hp)]:
            p = X.hp[k]
            f = X.L[p]
            if k not in X.lw:
                self.decide(X, self.first(x, k), f)
                continue
            use_left = self.side(X, k)
            w = list(X.lw[k] if use_left else X.rw[k])
            t = self.count(x, w[0], w[1], p)
            propose = True
            if p == 0 and self.u() < 0.5:
                propose = False
                if p == M - 1:
                    self.u()
            if propose and p == M - 1 and self.u() < 0.5:
                propose = False
            side = None
            if propose:
                cl, cr = w[0] > 0, w[0] + w[1] < M
                if cl and cr:
                    side = 'L' if int(2 * self.u()) == 1 else 'R'
                elif cl:
                    side = 'L'
                elif cr:
                    side = 'R'
            dp, ok, prop, tp = 0.0, False, None, None
            if side == 'L':
                prop = [w[0] - 1, w[1] + 1, w[2] + X.flag[w[0] - 1]]
            elif side == 'R':
                prop = [w[0], w[1] + 1, w[2] + X.flag[w[0] + w[1]]]
            if prop:
                tp = self.count(x, prop[0], prop[1], p)
                if tp[2] >= 1.0:
                    ok, dp = True, tp[3]
            q = t[3] / (t[3] + dp) if t[3] + dp > 0 else 1.0
            u = self.u()
            ext = None
            if side and not u < q and ok:
                w, t, ext = prop, tp, side
            end = w[0] + w[1] - 1
            dr = end != p and ext != 'R' and (not X.flag[end] or w[2] > 2)
            dl = w[0] != p and ext != 'L' and (not X.flag[w[0]] or w[2] > 2)
            if dl or dr:
                left_end = (int(2 * self.u()) == 0) if (dl and dr) else dl
                sh = list(w)
                if left_end:
                    sh[2] -= X.flag[sh[0]]
                    sh[0] += 1
                else:
                    sh[2] -= X.flag[end]
                sh[1] -= 1
                ts = self.count(x, sh[0], sh[1], p)
                sm = ts[3] + t[3]
                qk = t[3] / sm if sm > 0 else 0.0
                if qk <= self.u():
                    w, t = sh, ts
            if use_left:
                X.lw[k], X.ls[k] = w, t[2]
            else:
                X.rw[k], X.rs[k] = w, t[2]
            self.decide(X, t, f)

    def recombine(self, x):
        X = self.inds[x]
        K = len(X.hp)
        nsites = len(X.h[0])
        self.shuffle(X)
        for k in X.order[:K]:
            p = X.hp[k]
            f = X.L[p]
            if k not in X.lw:
                self.decide(X, self.first(x, k), f)
                continue
            use_left = self.side(X, k)
            w = list(X.lw[k] if use_left else X.rw[k])
            t0 = self.count(x, w[0], w[1], p)
            if k == 0:
                t = f + 1
            elif k == K - 1:
                t = f
            else:
                t = f + 1 if self.u() >= 0.5 else f
            for s in range(t, nsites):
                X.swap(s)
            t1 = self.count(x, w[0], w[1], p)
            sup = t1[2]
            if t1[0] / (t1[0] + t0[0]) <= self.u() or t1[0] == t0[0]:
                for s in range(t, nsites):
                    X.swap(s)
                sup = t0[2]
            if use_left:
                X.ls[k] = sup
            else:
                X.rs[k] = sup
            X.lw[k] = list(w)
            X.rw[k] = list(w)

    def step(self, amb):
        x = amb[int(self.u() * len(amb))]
        if self.rec > 0 and self.u() < self.rec:
            self.recombine(x)
        else:
            self.update(x)

    def run(self, burn, interval, ns):
        amb = []
        for i, X in enumerate(self.inds):
            if X.setup(self.zone):
                amb.append(i)
            if X.missing:
                self.missing = True
            for s in range(len(X.h[0])):
                if int(2 * self.u()) != 0:
                    X.swap(s)
        lists = [[] for _ in self.inds]
        for _ in range(burn):
            self.step(amb)
        for _ in range(ns):
            for _ in range(interval):
                self.step(amb)
            for i, X in enumerate(self.inds):
                for d in lists[i]:
                    if same_phase(d[0], X.h):
                        d[1] += 1
                        break
                else:
                    lists[i].append([[list(X.h[0]), list(X.h[1])], 1])
        modal = []
        for lst in lists:
            best = 0
            for j in range(1, len(lst)):
                if lst[j][1] > lst[best][1]:
                    best = j
            modal.append(lst[best])  # first of the largest count
        return modal


def same_phase(a, b):
    def same(x0, x1):
        return all(a[0][s] == x0[s] and a[1][s] == x1[s] for s in range(len(a[0])) if a[0][s] != -1 and a[1][s] != -1)
    return same(b[0], b[1]) or same(b[1], b[0])


CASES = {
    # two individuals of three sites, all heterozygous, influence zone -1
    "two_by_three": dict(inds=[([0, 0, 0], [1, 1, 1]), ([0, 1, 0], [1, 0, 1])], seed=-12345, alpha=0.01, eps=0.01,
                         gamma=0.0, zone=-1, rec=0.0, burn=20, interval=3, ns=10),
    # four individuals of five sites with missing alleles, zone 1 and recombination steps
    "missing_and_recombination": dict(
        inds=[([0, 1, 0, 1, 0], [1, 0, 1, 0, 0]), ([0, 1, -1, 1, 1], [1, 0, 1, 1, 0]),
              ([0, 0, 0, 1, 1], [1, 1, 0, 1, 0]), ([1, -1, 0, 0, 1], [0, -1, 1, 1, 1])],
        seed=-777, alpha=0.05, eps=0.1, gamma=0.5, zone=1, rec=0.3, burn=40, interval=2, ns=15),
    # the same with the all-sites zone, where missing sites stay out of the list
    "missing_all_sites": dict(
        inds=[([0, 1, 0, 1, 0], [1, 0, 1, 0, 0]), ([0, 1, -1, 1, 1], [1, 0, 1, 1, 0]),
              ([0, 0, 0, 1, 1], [1, 1, 0, 1, 0]), ([1, -1, 0, 0, 1], [0, -1, 1, 1, 1])],
        seed=-4242, alpha=0.01, eps=0.01, gamma=0.0, zone=-1, rec=0.0, burn=30, interval=2, ns=12),
}

if __name__ == "__main__":
    for name, c in CASES.items():
        inds = [Ind(a, b) for a, b in c["inds"]]
        ch = Chain(inds, c["seed"], c["alpha"], c["eps"], c["gamma"], c["zone"], c["rec"])
        modal = ch.run(c["burn"], c["interval"], c["ns"])
        print(name)
        for (h0, h1), cnt in modal:
            print("  ", h0, h1, cnt)
        print("   next draw: %.9f" % ch.u())
