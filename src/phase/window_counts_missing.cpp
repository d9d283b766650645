// Window counts with missing data: each haplotype weighs the share of the window's
// positions it is compared at (listed, and missing on neither side). Sums of such
// weights depend on the order of their terms: the counts are those of adding the weights
// one at a time in sample order, worked out in whole numbers wherever no addition can
// round.
#include <array>
#include <bit>
#include <cstdint>

#include "phase/genot_sample.h"
#include "phase/window_scan.h"

namespace {

using window_scan::Word;
using window_scan::WordScan;

// The eight counts in the order n(hap0), m(hap0), n(hap0'), m(hap0'), weighed by the
// sites compared with x's haplotype 0, then n(hap1), m(hap1), n(hap1'), m(hap1'), weighed
// by those compared with its haplotype 1.
constexpr int tallies = 8;
constexpr int side_size = 4;

// The haplotypes of a word each count takes: those with the focal allele of the
// candidate (a missing one counts for either) and no, or one, mismatch.
std::array<Word, tallies> tally_sets(const WordScan& scan) {
  const Word a = scan.candidates & (scan.focal_a | scan.focal_missing);
  const Word b = scan.candidates & (~scan.focal_a | scan.focal_missing);
  return {a & scan.m0.none(), a & scan.m0.one(), b & scan.m0.none(), b & scan.m0.one(),
          b & scan.m1.none(), b & scan.m1.one(), a & scan.m1.none(), a & scan.m1.one()};
}

// w where `bit` is 1, else 0: adding the 0 leaves a count unchanged, without a branch.
double masked(double w, Word bit) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(w) & (Word{0} - bit)); }

}  // namespace

WindowCounts TGenotSample::countWindowHaplotypesWithMissing(const GibbsWindow& w, int x, int p) const {
  const TGenotIndividual& X = current[static_cast<std::size_t>(x)];
  const int* A = X.hap[0].comparison().data();
  const int* B = X.hap[1].comparison().data();
  const int f = X.site_list[static_cast<std::size_t>(p)];
  // Sites compared: the window less its unlisted positions and the sites where either
  // side is missing. Here the sites where x's side is missing.
  int unlisted = 0, missing_a = 0, missing_b = 0;
  for (int pos = w.start; pos < w.start + w.length; ++pos) {
    const int s = X.site_list[static_cast<std::size_t>(pos)];
    if (s < 0) {
      ++unlisted;
    } else if (s != f) {
      missing_a += A[s] == -1;
      missing_b += B[s] == -1;
    }
  }
  const std::array<int, 2> sites = {w.length - unlisted - missing_a, w.length - unlisted - missing_b};
  const double* weight = weights.of(w.length);
  // With a power-of-two length every weight and partial sum is a multiple of 1/length,
  // held exactly: the sums are the numbers of compared sites over the length.
  const bool dyadic = std::has_single_bit(static_cast<unsigned>(w.length));
  std::array<long long, tallies> compared{};
  std::array<double, tallies> sum{};
  // While only weights of 1 were added the sums are whole numbers, exact.
  bool whole = true;
  const bool x_complete = sites[0] == w.length && sites[1] == w.length;
  for (int word = 0; word < index.words(); ++word) {
    const WordScan scan = window_scan::scan_word(index, X, x, w, f, word, true);
    if (scan.candidates == 0) continue;
    const std::array<Word, tallies> sets = tally_sets(scan);
    if (dyadic) {
      for (int k = 0; k < tallies; ++k) {
        const Word set = sets[static_cast<std::size_t>(k)];
        const window_scan::SlicedCount& missed = k < side_size ? scan.missing0 : scan.missing1;
        compared[static_cast<std::size_t>(k)] += static_cast<long long>(sites[k < side_size ? 0 : 1]) * window_scan::count_bits(set) -
                                                 window_scan::count_bits(set & scan.focal_missing) - missed.sum(set);
      }
      continue;
    }
    Word counted = 0;
    for (const Word set : sets) counted |= set;
    if (whole && x_complete && (counted & (scan.focal_missing | scan.missing0.any() | scan.missing1.any())) == 0) {
      for (int k = 0; k < tallies; ++k) sum[static_cast<std::size_t>(k)] += window_scan::count_bits(sets[static_cast<std::size_t>(k)]);
      continue;
    }
    whole = false;
    for (Word left = counted; left != 0; left &= left - 1) {
      const int b = std::countr_zero(left);
      const int focal_missing = static_cast<int>((scan.focal_missing >> b) & 1);
      const double w0 = weight[sites[0] - focal_missing - scan.missing0.of(b)];
      const double w1 = weight[sites[1] - focal_missing - scan.missing1.of(b)];
      for (int k = 0; k < tallies; ++k)
        sum[static_cast<std::size_t>(k)] += masked(k < side_size ? w0 : w1, (sets[static_cast<std::size_t>(k)] >> b) & 1);
    }
  }
  if (dyadic) {
    for (int k = 0; k < tallies; ++k) sum[static_cast<std::size_t>(k)] = static_cast<double>(compared[static_cast<std::size_t>(k)]) / w.length;
  }
  WindowCounts c;
  c.n = {sum[0], sum[4], sum[2], sum[6]};
  c.m = {sum[1], sum[5], sum[3], sum[7]};
  return c;
}
