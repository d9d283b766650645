#!/usr/bin/env python3
"""Order of a list of phases by decreasing count, for test_kvd_sample.cpp: the first record
with the largest count moves to slot 0, then slots 1..n-1 go through the textbook 1-based
heap sort with reversed comparisons. Prints (original position, count) in the new order."""


def heap_sort(n, a, less):
    if n < 2:
        return
    l, r = n // 2 + 1, n
    while True:
        if l > 1:
            l -= 1
            v = a[l]
        else:
            v = a[r]
            a[r] = a[1]
            r -= 1
            if r == 1:
                a[1] = v
                return
        i, j = l, 2 * l
        while j <= r:
            if j < r and less(a[j], a[j + 1]):
                j += 1
            if less(v, a[j]):
                a[i] = a[j]
                i = j
                j += j
            else:
                break
        a[i] = v


def sort_by_count(counts):
    recs = list(enumerate(counts))
    best = 0
    for i in range(1, len(recs)):
        if recs[i][1] > recs[best][1]:
            best = i
    recs[0], recs[best] = recs[best], recs[0]
    heap_sort(len(recs) - 1, recs, lambda x, y: x[1] > y[1])
    return recs


for counts in ([5, 9, 9, 2], [1, 4, 4, 7, 4, 2], [3] * 7, [2, 8], [4]):
    print(counts, "->", sort_by_count(counts))
