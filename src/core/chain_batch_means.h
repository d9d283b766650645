#pragma once

#include <cstddef>
#include <vector>

// The precision of a proportion P counted along one Markov chain (batch means).
// Successive steps of a chain are correlated, so neither the spread of single steps nor
// that of batches gathering every B-th step measures how far P may be from its value:
// the chain is cut instead into a few consecutive batches, each long enough to be
// nearly independent of the next, and the s.d. of P is that of the batch proportions
// p_j around P divided by the square root of their number K:
// sqrt(sum_j (p_j - P)^2 / (K (K - 1))).
class ChainBatchMeans {
 public:
  // Consecutive batches of a chain: kBatches when the chain is split into at least that
  // many progress blocks, else one per block (so a chain of one block has no s.d.).
  static constexpr long kBatches = 10;

  // A chain of `steps` counted steps, `blocks` the number of blocks it is split into.
  // Batch j holds the steps i (0-based) with i * K / steps = j.
  ChainBatchMeans(long steps, long blocks);

  // Counts step i (0-based, below `steps`) of the chain.
  void count(long i) { ++hits_[static_cast<std::size_t>(i * batches_ / steps_)]; }

  // The s.d. of P; 0 for fewer than two batches.
  double sd(double p) const;

 private:
  long steps_;
  long batches_;
  std::vector<long> hits_;
};
