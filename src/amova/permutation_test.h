#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <vector>

// Permutation tests of the AMOVA: how many permutations run, how the permuted values
// are counted against the observed one, the P-value with its standard deviation, and
// the histogram of the null distribution.

// A requested count R runs k (R / k + 1) permutations, k = (int) sqrt(R) taken in single
// precision, so that the runs fall into k interleaved subsets of equal size.
struct PermutationPlan {
  long long requested = 0;
  long long subsets = 0;     // k
  long long per_subset = 0;  // R / k + 1
  // k (R / k + 1), at most R + k: in unsigned 64 bits it never wraps round.
  std::uint64_t runs = 0;
  long long count = 0;       // permutations run: runs, or the largest long long below it
  int bins = 0;              // histogram bins: (int) sqrt(count), within 3 .. 20
};

// The plan of a positive request.
PermutationPlan plan_permutations(long long requested);

// The side of the observed value on which permuted values count as extreme.
enum class Tail { upper, lower };

// Permuted values counted against the observed one: within 1e-10 they are equal,
// otherwise those beyond it on the test's side are extreme. Permutation i belongs to
// subset i mod k. An observed value that is not a number (not computed) has no P-value:
// the P-value and its s.d. are not numbers then.
class PermutationTally {
 public:
  explicit PermutationTally(const PermutationPlan& plan, Tail tail = Tail::upper);

  void add(long long permutation, double permuted, double observed);

  long long extreme() const { return extreme_; }
  long long equal() const { return equal_; }
  long long count() const { return plan_.count; }
  // (extreme + equal) / count.
  double p_value() const;
  // From the spread of the subsets' P-values, in single precision; 0 with one subset.
  double p_value_sd() const;

 private:
  PermutationPlan plan_;
  Tail tail_;
  long long extreme_ = 0;
  long long equal_ = 0;
  bool observed_not_computed_ = false;
  std::vector<long long> subset_counts_;
};

// Histogram of a null distribution sorted in ascending order: bins - 1 classes of
// equal width from the smallest to the largest value, and a last bin that stays empty.
struct NullHistogram {
  std::vector<float> bounds;
  std::vector<long long> counts;
  // The value written for bin j: its lower bound plus half a class width.
  double midpoint(std::size_t j) const;
};

NullHistogram build_histogram(std::span<const double> sorted_values, int bins);

// Ascending order of a null distribution: the smallest value to the front, the rest
// heap-sorted.
void sort_null_values(std::vector<double>& values);
