#include "core/chain_batch_means.h"

#include <algorithm>
#include <cmath>

ChainBatchMeans::ChainBatchMeans(long steps, long blocks)
    : steps_(std::max(steps, 1L)),
      batches_(std::clamp(std::min(blocks, kBatches), 1L, steps_)),
      hits_(static_cast<std::size_t>(batches_), 0) {}

double ChainBatchMeans::sd(double p) const {
  if (batches_ < 2) return 0.0;
  double sum = 0.0;
  // Batch j starts at step ceil(j * steps / K), the first i with i * K / steps = j; the
  // lengths differ by at most one step when K does not divide the chain.
  const auto first_step = [this](long j) { return (j * steps_ + batches_ - 1) / batches_; };
  for (long j = 0; j < batches_; ++j) {
    const long length = first_step(j + 1) - first_step(j);
    const double d = static_cast<double>(hits_[static_cast<std::size_t>(j)]) / static_cast<double>(length) - p;
    sum += d * d;
  }
  const double k = static_cast<double>(batches_);
  return std::sqrt(sum / (k * (k - 1.0)));
}
