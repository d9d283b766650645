#pragma once

// One word of the haplotype index scanned against an individual's window, for the window
// counts with and without missing data.
#include <array>

#include "phase/genot_sample.h"

namespace window_scan {

using Word = HaplotypeIndex::Word;

// The number of haplotypes in a word, by halves, nibbles and bytes: without a processor
// instruction for it in the build, far faster than the library's call.
inline int count_bits(Word w) {
  w -= (w >> 1) & 0x5555555555555555u;
  w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
  w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((w * 0x0101010101010101u) >> 56);
}

// The haplotypes of one word with at least one and with at least two mismatches.
struct Mismatches {
  Word ones = 0;
  Word twos = 0;
  void add(Word mismatched) {
    twos |= ones & mismatched;
    ones |= mismatched;
  }
  Word none() const { return ~ones; }
  Word one() const { return ones & ~twos; }
};

// A small count per haplotype of a word, kept as bit slices: bit b of slice j is bit j of
// haplotype b's count, so a whole word is counted, and its counts summed, a slice at a time.
class SlicedCount {
 public:
  void add(Word ones) {
    for (int j = 0; ones != 0; ++j) {
      if (j == levels_) {
        slice_[static_cast<std::size_t>(j)] = 0;
        ++levels_;
      }
      Word& s = slice_[static_cast<std::size_t>(j)];
      const Word carry = s & ones;
      s ^= ones;
      ones = carry;
    }
  }
  // The haplotypes with a count other than 0.
  Word any() const {
    Word a = 0;
    for (int j = 0; j < levels_; ++j) a |= slice_[static_cast<std::size_t>(j)];
    return a;
  }
  int of(int bit) const {
    int c = 0;
    for (int j = 0; j < levels_; ++j) c |= static_cast<int>((slice_[static_cast<std::size_t>(j)] >> bit) & 1) << j;
    return c;
  }
  // The sum of the counts of the haplotypes in `set`.
  long long sum(Word set) const {
    long long c = 0;
    for (int j = 0; j < levels_; ++j) c += static_cast<long long>(count_bits(slice_[static_cast<std::size_t>(j)] & set)) << j;
    return c;
  }

 private:
  std::array<Word, 32> slice_;  // only the first levels_ are in use
  int levels_ = 0;
};

// One word of haplotypes of the other individuals against individual x's window: those
// carrying either focal allele (or, with missing data, a missing one) and their
// mismatches with x's haplotypes 0 and 1 over the window's other sites. With missing
// data a site missing on either side is not a mismatch, and each haplotype's missing
// window sites are counted where x's haplotype 0 (1) is not missing; without, -1 is a
// plain value.
struct WordScan {
  Word candidates = 0;
  Word focal_a = 0;        // holding haplotype 0's focal allele
  Word focal_missing = 0;  // missing at the focal site (missing data only)
  Mismatches m0, m1;
  SlicedCount missing0, missing1;  // missing data only
};

inline WordScan scan_word(const HaplotypeIndex& index, const TGenotIndividual& X, int x, const GibbsWindow& w, int f,
                          int word, bool missing_data) {
  const int ha = 2 * x, hb = 2 * x + 1;
  const auto own = [&](int h) { return h / HaplotypeIndex::word_bits == word ? Word{1} << (h % HaplotypeIndex::word_bits) : 0; };
  WordScan scan;
  scan.focal_a = index.same_as(f, ha, word);
  if (missing_data) scan.focal_missing = index.missing(f, word);
  scan.candidates = (scan.focal_a | index.same_as(f, hb, word) | scan.focal_missing) & ~(own(ha) | own(hb));
  if (scan.candidates == 0) return scan;
  const int* A = X.hap[0].comparison().data();
  const int* B = X.hap[1].comparison().data();
  for (int pos = w.start; pos < w.start + w.length; ++pos) {
    const int s = X.site_list[static_cast<std::size_t>(pos)];
    if (s < 0 || s == f) continue;
    if (!missing_data) {
      scan.m0.add(~index.same_as(s, ha, word));
      scan.m1.add(~index.same_as(s, hb, word));
      continue;
    }
    const Word missing = index.missing(s, word) & scan.candidates;
    if (A[s] != -1) {
      scan.m0.add(~(index.same_as(s, ha, word) | missing));
      scan.missing0.add(missing);
    }
    if (B[s] != -1) {
      scan.m1.add(~(index.same_as(s, hb, word) | missing));
      scan.missing1.add(missing);
    }
  }
  return scan;
}

}  // namespace window_scan
