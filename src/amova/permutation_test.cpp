/*
 * Carries one test from plan to histogram: plan_permutations fixes runs and subsets, a
 * PermutationTally built on that plan counts the permuted values, and the null values are binned.
 * The interleaved subsets serve to estimate how far the P-value varies. build_histogram takes its
 * range from the two ends, so sort_null_values must come first.
 */
#include "amova/permutation_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/my_vector.h"

// A request of 1000 gives k = 31, 1000 / 31 + 1 = 33 per subset and 1023 runs; the root 31.98 is
// capped to 20 bins.
PermutationPlan plan_permutations(long long requested) {
  PermutationPlan plan;
  plan.requested = requested;
  plan.subsets = static_cast<long long>(std::sqrt(static_cast<float>(requested)));
  if (plan.subsets < 1) plan.subsets = 1;
  plan.per_subset = requested / plan.subsets + 1;
  plan.runs = static_cast<std::uint64_t>(plan.subsets) * static_cast<std::uint64_t>(plan.per_subset);
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
  plan.count = static_cast<long long>(std::min(plan.runs, largest));
  // Capped before it is made an int: the root of the largest counts is past the int range.
  const float root = std::sqrt(static_cast<float>(plan.count));
  int bins = root > 20.0f ? 20 : static_cast<int>(root);
  if (bins <= 2) bins = 3;
  plan.bins = bins;
  return plan;
}

PermutationTally::PermutationTally(const PermutationPlan& plan, Tail tail)
    : plan_(plan), tail_(tail), subset_counts_(static_cast<std::size_t>(plan.subsets), 0) {}

void PermutationTally::add(long long permutation, double permuted, double observed) {
  // Remembered for the whole test: comparisons with NaN are false, so nothing would be counted and
  // the P-value would come out as 0.
  if (std::isnan(observed)) observed_not_computed_ = true;
  auto& subset = subset_counts_[static_cast<std::size_t>(permutation % plan_.subsets)];
  if (std::fabs(permuted - observed) < 1e-10) {
    ++equal_;
    ++subset;
  } else if (tail_ == Tail::upper ? permuted > observed : permuted < observed) {
    ++extreme_;
    ++subset;
  }
}

double PermutationTally::p_value() const {
  if (observed_not_computed_) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(extreme_ + equal_) / static_cast<double>(plan_.count);
}

double PermutationTally::p_value_sd() const {
  if (observed_not_computed_) return std::numeric_limits<double>::quiet_NaN();
  const long long k = plan_.subsets;
  if (k <= 1) return 0.0;
  const float p = static_cast<float>(p_value());
  float sum = 0.0f;
  for (const long long c : subset_counts_) {
    const float pj = static_cast<float>(c) / static_cast<float>(plan_.per_subset);
    sum += (pj - p) * (pj - p);
  }
  return std::sqrt(sum / static_cast<float>((k - 1) * k));
}

double NullHistogram::midpoint(std::size_t j) const {
  return static_cast<double>(bounds[1] - bounds[0]) * 0.5 + bounds[j];
}

NullHistogram build_histogram(std::span<const double> sorted_values, int bins) {
  NullHistogram h;
  const auto b = static_cast<std::size_t>(bins);
  h.bounds.assign(b, 0.0f);
  h.counts.assign(b, 0);
  if (sorted_values.empty()) return h;
  const double min = sorted_values.front();
  const double max = sorted_values.back();
  // Dividing by bins - 2 makes the maximum a lower bound, so a half-open class still holds it: 5
  // bins over 0 to 3 have the bounds 0, 1, 2, 3, 4, and the value 3 counts in bin 3.
  const float step = static_cast<float>((max - min) / (bins - 2));
  for (std::size_t j = 0; j < b; ++j)
    h.bounds[j] = static_cast<float>(static_cast<float>(j) * step + min);
  for (const double v : sorted_values)
    for (std::size_t j = 0; j + 1 < b; ++j)
      if (h.bounds[j] <= v && v < h.bounds[j + 1]) {
        ++h.counts[j];
        break;
      }
  return h;
}

void sort_null_values(std::vector<double>& values) {
  if (values.empty()) return;
  // The heap sort gets one element fewer and leaves the front alone, so the minimum must be there
  // first.
  std::iter_swap(values.begin(), std::min_element(values.begin(), values.end()));
  heapsort_doubles(static_cast<long>(values.size()) - 1, values.data());
}
