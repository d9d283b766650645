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

using window_scan::count_bits;
using window_scan::Word;
using window_scan::WordScan;

// The eight counts in the order n(hap0), m(hap0), n(hap0'), m(hap0'), weighed by the
// sites compared with x's haplotype 0, then n(hap1), m(hap1), n(hap1'), m(hap1'), weighed
// by those compared with its haplotype 1.
constexpr int tallies = 8;
constexpr int side_size = 4;
int side(int k) { return k < side_size ? 0 : 1; }

// The haplotypes of a word each count takes: those with the focal allele of the
// candidate (a missing one counts for either) and no, or one, mismatch.
std::array<Word, tallies> tally_sets(const WordScan& scan) {
  const Word a = scan.candidates & (scan.focal_a | scan.focal_missing);
  const Word b = scan.candidates & (~scan.focal_a | scan.focal_missing);
  return {a & scan.m0.none(), a & scan.m0.one(), b & scan.m0.none(), b & scan.m0.one(),
          b & scan.m1.none(), b & scan.m1.one(), a & scan.m1.none(), a & scan.m1.one()};
}

// By bit of a word, for each of x's haplotypes: the window sites other than the focal
// one where the haplotype is missing and x's is not.
using MissingSites = std::array<std::array<int, HaplotypeIndex::word_bits>, 2>;

// The missing sites of the haplotypes in `bits`.
void count_missing_sites(const HaplotypeIndex& index, const TGenotIndividual& X, const GibbsWindow& w, int p, int word,
                         Word bits, MissingSites& missing) {
  for (Word left = bits; left != 0; left &= left - 1) {
    const auto b = static_cast<std::size_t>(std::countr_zero(left));
    missing[0][b] = missing[1][b] = 0;
  }
  const int* A = X.hap[0].comparison().data();
  const int* B = X.hap[1].comparison().data();
  window_scan::for_other_sites(X, w, p, [&](int s) {
    for (Word left = bits & index.missing(s, word); left != 0; left &= left - 1) {
      const auto b = static_cast<std::size_t>(std::countr_zero(left));
      missing[0][b] += A[s] != -1;
      missing[1][b] += B[s] != -1;
    }
  });
}

// w where `bit` is 1, else 0: adding the 0 leaves a count unchanged, without a branch.
double masked(double w, Word bit) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(w) & (Word{0} - bit)); }

}  // namespace

WindowCounts TGenotSample::countWindowHaplotypesWithMissing(const GibbsWindow& w, int x, int p) const {
  const TGenotIndividual& X = current[static_cast<std::size_t>(x)];
  // Sites compared: the window less its unlisted positions and the sites where either
  // side is missing. Here the sites where x's side is missing.
  std::array<int, 2> sites = {w.length, w.length};
  if (!X.list_complete) {
    const int* A = X.hap[0].comparison().data();
    const int* B = X.hap[1].comparison().data();
    for (int pos = w.start; pos < w.start + w.length; ++pos) {
      const int s = X.site_list[static_cast<std::size_t>(pos)];
      sites[0] -= s < 0 || (pos != p && A[s] == -1);
      sites[1] -= s < 0 || (pos != p && B[s] == -1);
    }
  }
  const double* weight = weights.of(w.length);
  // With a power-of-two length every weight and partial sum is a multiple of 1/length,
  // held exactly: the sums are the numbers of compared sites over the length.
  const bool dyadic = std::has_single_bit(static_cast<unsigned>(w.length));
  std::array<long long, tallies> compared{};
  std::array<double, tallies> sum{};
  // While only weights of 1 were added the sums are whole numbers, exact.
  bool whole = sites[0] == w.length && sites[1] == w.length;
  MissingSites missed;
  for (int word = 0; word < index.words(); ++word) {
    const WordScan scan = window_scan::scan_word(index, X, x, w, p, word, true);
    if (scan.candidates == 0) continue;
    const std::array<Word, tallies> sets = tally_sets(scan);
    Word counted = 0;
    for (const Word set : sets) counted |= set;
    const Word missing_bits = counted & scan.window_missing;
    if (missing_bits != 0) count_missing_sites(index, X, w, p, word, missing_bits, missed);
    if (dyadic) {
      std::array<Word, 2 * tallies> parts;  // each set, then its focal-missing part
      for (std::size_t k = 0; k < tallies; ++k) {
        parts[k] = sets[k];
        parts[k + tallies] = sets[k] & scan.focal_missing;
      }
      const std::array<Word, 2 * tallies> counts = count_bits(parts);
      for (int k = 0; k < tallies; ++k) {
        const auto i = static_cast<std::size_t>(k);
        long long n = static_cast<long long>(sites[static_cast<std::size_t>(side(k))]) * static_cast<long long>(counts[i]) -
                      static_cast<long long>(counts[i + tallies]);
        for (Word left = sets[i] & missing_bits; left != 0; left &= left - 1)
          n -= missed[static_cast<std::size_t>(side(k))][static_cast<std::size_t>(std::countr_zero(left))];
        compared[i] += n;
      }
      continue;
    }
    if (whole && (counted & (scan.focal_missing | missing_bits)) == 0) {
      const std::array<Word, tallies> counts = count_bits(sets);
      for (std::size_t k = 0; k < tallies; ++k) sum[k] += static_cast<double>(counts[k]);
      continue;
    }
    whole = false;
    for (Word left = counted; left != 0; left &= left - 1) {
      const int b = std::countr_zero(left);
      const auto i = static_cast<std::size_t>(b);
      const int focal_missing = static_cast<int>((scan.focal_missing >> b) & 1);
      const bool missing_sites = ((missing_bits >> b) & 1) != 0;
      const double w0 = weight[sites[0] - focal_missing - (missing_sites ? missed[0][i] : 0)];
      const double w1 = weight[sites[1] - focal_missing - (missing_sites ? missed[1][i] : 0)];
      for (int k = 0; k < tallies; ++k)
        sum[static_cast<std::size_t>(k)] += masked(side(k) == 0 ? w0 : w1, (sets[static_cast<std::size_t>(k)] >> b) & 1);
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
