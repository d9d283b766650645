#pragma once

#include <span>
#include <vector>

// The observed mismatch distribution as the expansion fits read it: 1-based
// arrays where index k + 1 holds class k (k differences); index 0 is unused.

// Classes 0 .. 499: the fits never look beyond this.
constexpr int kMismatchClassLimit = 500;

struct ObservedMismatch {
  std::vector<double> x;  // class value at each index: x[i] = i - 1
  std::vector<double> y;  // pairs of each class
  int n = 0;              // number of classes plus one: K + 2 for classes 0 .. K
  long T = 0;             // total number of pairs
  int sample_size_from_pairs = 0;  // integer part of (1 + sqrt(8T + 1)) / 2
};

// The classes 0 .. K of `counts` (pairs per class) with the empty top classes
// dropped. K is `class_bound` (the last class of non-negligible expectation), or
// `largest_difference` when that is not positive, cut to limit - 1. The arrays
// hold limit + 10 entries; those past class K hold y = 0 and x = index - 1.
ObservedMismatch compute_observed_mismatch(std::span<const long long> counts, int class_bound,
                                           int largest_difference,
                                           int limit = kMismatchClassLimit);

// The n of a simulated distribution, whose 1-based frequencies y[1 .. limit - 1] hold
// classes 0 .. limit - 2: K + 2 for its last non-empty class K, as the observed data's
// n is for theirs; 2 when every class is empty.
int simulated_class_count(std::span<const double> y, int limit);

// Harpending's raggedness index of the 1-based frequencies v[1..n]: the squared
// changes between successive classes, the fall after the last one included,
// over the squared total (when positive). The rise of the first class from
// nothing is not counted.
double raggedness(std::span<const double> v, int n);

// Sum of x[i] y[i] for i = 1 .. n - 1: the mean number of pairwise differences
// of a distribution of relative frequencies. 0 when n < 2.
double mean_pairwise_diff(std::span<const double> x, std::span<const double> y, int n);
