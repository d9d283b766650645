#pragma once

// The pairwise FST of two samples as a one-level AMOVA between them, over the sums
// of distances between their gene copies.

// Sums of one pair: sample sizes (gene copies), the within sums (distances over all
// pairs of copies of one sample) and the between sum (one copy from each sample).
struct PairSums {
  double size_i = 0.0;
  double size_j = 0.0;
  double within_i = 0.0;
  double within_j = 0.0;
  double between = 0.0;
};

// The estimator of one pair. `n_c` is 0 when the pair has no degrees of freedom
// (a sample without gene copies); nothing else is meaningful then.
struct PairwiseFst {
  double weight = 0.0;  // 1 / (N - 2), or 100000 for N <= 2
  double n_c = 0.0;
  double va = 0.0;  // among samples
  double vb = 0.0;  // within samples
  double fst = 0.0;  // not a number when not computed
};

// The weight and n_c of a pair depend on its sizes only, so the permutations reuse them.
double pairwise_weight(double size_i, double size_j);
double pairwise_nc(double size_i, double size_j);

// Va of the sums for a weight and n_c (n_c not 0).
double pairwise_va(const PairSums& sums, double weight, double n_c);

// FST = Va / (Va + Vb); not computed (not a number) when Va + Vb is 0 or less, or when
// the sum of squares among the two samples is negative (Va is then not a number too).
PairwiseFst pairwise_fst(const PairSums& sums);

// Mean number of differences between two copies of one sample: 2 S / (n (n - 1)),
// 0 below two copies.
double pi_within(double within, double size);
// Mean number of differences between a copy of each sample; 0 when a sample is empty.
double pi_between(double between, double size_i, double size_j);
