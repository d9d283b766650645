#pragma once

// One word of the haplotype index scanned against an individual's window, for the window
// counts with and without missing data.
#include <array>

#include "phase/genot_sample.h"

namespace window_scan {

using Word = HaplotypeIndex::Word;

// The number of haplotypes in each of a few words, by halves, nibbles and bytes, all
// words at once: without a processor instruction for it in the build, far faster than
// the library's call.
template <std::size_t n>
std::array<Word, n> count_bits(std::array<Word, n> words) {
  for (Word& w : words) {
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    w += w >> 8;
    w += w >> 16;
    w += w >> 32;
    w &= 0x7f;
  }
  return words;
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

// One word of haplotypes of the other individuals against individual x's window around
// list position p: those carrying either focal allele (or, with missing data, a missing
// one) and their mismatches with x's haplotypes 0 and 1 over the window's other sites.
// With missing data a site missing on either side is not a mismatch; without, -1 is a
// plain value.
struct WordScan {
  Word candidates = 0;
  Word focal_a = 0;         // holding haplotype 0's focal allele
  Word focal_missing = 0;   // missing at the focal site (missing data only)
  Word window_missing = 0;  // candidates missing at another window site (missing data only)
  Mismatches m0, m1;
};

// Calls visit(site) for each listed site of window w but the one at list position p.
template <class Visit>
void for_other_sites(const TGenotIndividual& X, const GibbsWindow& w, int p, Visit visit) {
  const auto visit_range = [&](int from, int to) {
    for (int pos = from; pos < to; ++pos) {
      const int s = X.site_list[static_cast<std::size_t>(pos)];
      if (s >= 0) visit(s);
    }
  };
  visit_range(w.start, p);
  visit_range(p + 1, w.start + w.length);
}

inline WordScan scan_word(const HaplotypeIndex& index, const TGenotIndividual& X, int x, const GibbsWindow& w, int p,
                          int word, bool missing_data) {
  const int ha = 2 * x, hb = 2 * x + 1;
  const int f = X.site_list[static_cast<std::size_t>(p)];
  const auto own = [&](int h) { return h / HaplotypeIndex::word_bits == word ? Word{1} << (h % HaplotypeIndex::word_bits) : 0; };
  WordScan scan;
  scan.focal_a = index.same_as(f, ha, word);
  if (missing_data) scan.focal_missing = index.missing(f, word);
  scan.candidates = (scan.focal_a | index.same_as(f, hb, word) | scan.focal_missing) & ~(own(ha) | own(hb));
  if (scan.candidates == 0) return scan;
  if (!missing_data) {
    for_other_sites(X, w, p, [&](int s) {
      scan.m0.add(~index.same_as(s, ha, word));
      scan.m1.add(~index.same_as(s, hb, word));
    });
    return scan;
  }
  const int* A = X.hap[0].comparison().data();
  const int* B = X.hap[1].comparison().data();
  for_other_sites(X, w, p, [&](int s) {
    // All ones where x's haplotype is not missing, else none: such a site compares nothing.
    const Word compare_a = Word{0} - (A[s] != -1), compare_b = Word{0} - (B[s] != -1);
    const Word missing = index.missing(s, word) & scan.candidates;
    scan.m0.add(~(index.same_as(s, ha, word) | missing) & compare_a);
    scan.m1.add(~(index.same_as(s, hb, word) | missing) & compare_b);
    scan.window_missing |= missing & (compare_a | compare_b);
  });
  return scan;
}

}  // namespace window_scan
