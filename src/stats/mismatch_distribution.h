#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <vector>

// Mismatch distribution: the numbers of differences between all pairs of gene
// copies of a sample, its moments, raggedness index, sudden-expansion moment
// estimates (Rogers and Harpending 1992), expected distribution and chi-square
// goodness of fit with pooled classes.

// Pairs per class 0..2L: the distance of a pair, truncated to an int, is its class;
// distances outside the classes are not counted. Haplotype i has counts[i] copies
// and distance(i, j) to haplotype j; copies of one haplotype are at distance(i, i).
// When `listing` is a good stream, each gene copy in list order gets a line with
// its distances to all earlier copies and then to its own haplotype. Pairs are counted
// in 64 bits: 70,000 copies of one haplotype make 2,449,965,000 pairs.
std::vector<long long> count_mismatches(std::span<const int> counts,
                                  const std::function<double(int, int)>& distance, int L,
                                  std::ostream& listing);

struct MismatchMoments {
  double pairs = 0.0;  // N
  double mean = 0.0;
  double variance = 0.0;
  double theta0 = 0.0;
  double tau = 0.0;
  double raggedness = 0.0;
};

// Moments over classes 0..L.
MismatchMoments mismatch_moments(std::span<const long long> observed, int L);

// Expected pairs per class (as many classes as `classes`) under the sudden-expansion
// estimates; `last_class` receives the last class whose expectation exceeds 1e-5 (0 when none).
std::vector<double> expected_mismatch(const MismatchMoments& m, int classes, int& last_class);

struct MismatchFit {
  double chi2 = 0.0;
  int df = 0;
  double p = 0.0;
};

// Chi-square of the observed against the expected classes 0..last_class, after
// pooling neighbouring classes until each pool expects at least 5 pairs.
MismatchFit mismatch_chi_square(std::span<const long long> observed, std::span<const double> expected,
                                int last_class);

struct MismatchResult {
  std::vector<long long> observed;
  std::vector<double> expected;
  MismatchMoments moments;
  int last_class = 0;
  MismatchFit fit;
};

// The analysis of the pairs per class `observed` (classes 0..2L) for a largest pairwise
// distance L > 0.
MismatchResult mismatch_from_observed(std::vector<long long> observed, int L);

