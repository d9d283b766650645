// Window counting: how many haplotypes of the other individuals match, exactly or but
// for one site, the four candidate haplotypes of a window around a heterozygous site.
// The haplotypes are tested 64 at a time on the sample's haplotype index. The sums
// weighted by compared sites (missing data) depend on the order of their terms: they
// add them in sample order, one at a time where an addition may round.
#include <array>
#include <bit>
#include <cmath>

#include "phase/genot_sample.h"

namespace {

using Word = HaplotypeIndex::Word;
enum Candidate { hap0 = 0, hap1 = 1, hap0_switched = 2, hap1_switched = 3 };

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

// One word of haplotypes of the other individuals against individual x's window: those
// carrying either focal allele (or, with missing data, a missing one) and their
// mismatches with x's haplotypes 0 and 1 over the window's other sites. With missing
// data a site missing on either side is not a mismatch; without, -1 is a plain value.
struct WordScan {
  Word candidates = 0;
  Word focal_a = 0;        // holding haplotype 0's focal allele
  Word focal_missing = 0;  // missing at the focal site (missing data only)
  Word window_missing = 0;  // missing at another site of the window (missing data only)
  Mismatches m0, m1;
};

WordScan scan_word(const HaplotypeIndex& index, const TGenotIndividual& X, int x, const GibbsWindow& w, int f,
                   int word, bool missing_data) {
  const int ha = 2 * x, hb = 2 * x + 1;
  const auto own = [&](int h) { return h / HaplotypeIndex::word_bits == word ? Word{1} << (h % HaplotypeIndex::word_bits) : 0; };
  WordScan scan;
  scan.focal_a = index.same_as(f, ha, word);
  if (missing_data) scan.focal_missing = index.missing(f, word);
  scan.candidates = (scan.focal_a | index.same_as(f, hb, word) | scan.focal_missing) & ~(own(ha) | own(hb));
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
    const Word missing = index.missing(s, word);
    scan.window_missing |= missing;
    if (A[s] != -1) scan.m0.add(~(index.same_as(s, ha, word) | missing));
    if (B[s] != -1) scan.m1.add(~(index.same_as(s, hb, word) | missing));
  }
  return scan;
}

double popcount(Word w) { return static_cast<double>(std::popcount(w)); }

// Adds weight w to the exact count of `candidate` for no mismatch, to its near count
// for one.
void tally(WindowCounts& c, Candidate candidate, int mismatches, double w) {
  if (mismatches == 0)
    c.n[candidate] += w;
  else if (mismatches == 1)
    c.m[candidate] += w;
}

int mismatches(const Mismatches& m, Word bit) { return (m.ones & bit) == 0 ? 0 : (m.twos & bit) == 0 ? 1 : 2; }

}  // namespace

void TGenotSample::index_haplotypes() { index.build(current, num_sites); }

void TGenotSample::exchange(int x, int s) {
  current[static_cast<std::size_t>(x)].exchange(s);
  index.exchange(x, s);
}

WindowCounts TGenotSample::countWindowHaplotypes(const GibbsWindow& w, int x, int p) const {
  const TGenotIndividual& X = current[static_cast<std::size_t>(x)];
  const int f = X.site_list[static_cast<std::size_t>(p)];
  // Every haplotype weighs 1: the counts are sums of whole numbers, exact in any order.
  WindowCounts c;
  for (int word = 0; word < index.words(); ++word) {
    const WordScan scan = scan_word(index, X, x, w, f, word, false);
    const Word to_a = scan.candidates & scan.focal_a, to_b = scan.candidates & ~scan.focal_a;
    c.n[hap0] += popcount(to_a & scan.m0.none());
    c.m[hap0] += popcount(to_a & scan.m0.one());
    c.n[hap0_switched] += popcount(to_b & scan.m0.none());
    c.m[hap0_switched] += popcount(to_b & scan.m0.one());
    c.n[hap1_switched] += popcount(to_a & scan.m1.none());
    c.m[hap1_switched] += popcount(to_a & scan.m1.one());
    c.n[hap1] += popcount(to_b & scan.m1.none());
    c.m[hap1] += popcount(to_b & scan.m1.one());
  }
  return c;
}

WindowCounts TGenotSample::countWindowHaplotypesWithMissing(const GibbsWindow& w, int x, int p) const {
  const TGenotIndividual& X = current[static_cast<std::size_t>(x)];
  const int* A = X.hap[0].comparison().data();
  const int* B = X.hap[1].comparison().data();
  const int f = X.site_list[static_cast<std::size_t>(p)];
  const double length = w.length;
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
  const double sites_0 = length - unlisted - missing_a, sites_1 = length - unlisted - missing_b;
  // The weights of a haplotype missing at no other window site.
  const double compared_0 = sites_0 / length, compared_1 = sites_1 / length;
  const double focal_missing_0 = (sites_0 - 1.0) / length, focal_missing_1 = (sites_1 - 1.0) / length;
  WindowCounts c;
  // By bit: the window sites where the haplotype is missing and x's side is not.
  std::array<int, HaplotypeIndex::word_bits> missing_0, missing_1;
  for (int word = 0; word < index.words(); ++word) {
    const WordScan scan = scan_word(index, X, x, w, f, word, true);
    // Haplotypes within one mismatch of either side, in sample order: their weights are
    // added one by one, as the sums depend on the order.
    const Word counted = scan.candidates & ~(scan.m0.twos & scan.m1.twos);
    const Word window_missing = counted & scan.window_missing;
    for (Word left = window_missing; left != 0; left &= left - 1) {
      const auto b = static_cast<std::size_t>(std::countr_zero(left));
      missing_0[b] = missing_1[b] = 0;
    }
    if (window_missing != 0) {
      for (int pos = w.start; pos < w.start + w.length; ++pos) {
        const int s = X.site_list[static_cast<std::size_t>(pos)];
        if (s < 0 || s == f) continue;
        for (Word left = window_missing & index.missing(s, word); left != 0; left &= left - 1) {
          const auto b = static_cast<std::size_t>(std::countr_zero(left));
          missing_0[b] += A[s] != -1;
          missing_1[b] += B[s] != -1;
        }
      }
    }
    for (Word left = counted; left != 0; left &= left - 1) {
      const Word bit = left & -left;
      // A missing focal allele counts for either focal allele, one site less compared.
      const bool focal_missing = (scan.focal_missing & bit) != 0;
      double w0 = focal_missing ? focal_missing_0 : compared_0;
      double w1 = focal_missing ? focal_missing_1 : compared_1;
      if (window_missing & bit) {
        const auto b = static_cast<std::size_t>(std::countr_zero(left));
        const double c0 = sites_0 - missing_0[b], c1 = sites_1 - missing_1[b];
        w0 = (focal_missing ? c0 - 1.0 : c0) / length;
        w1 = (focal_missing ? c1 - 1.0 : c1) / length;
      }
      const int m0 = mismatches(scan.m0, bit), m1 = mismatches(scan.m1, bit);
      if (focal_missing) {
        tally(c, hap0, m0, w0);
        tally(c, hap0_switched, m0, w0);
        tally(c, hap1, m1, w1);
        tally(c, hap1_switched, m1, w1);
      } else {
        const bool matches_a = (scan.focal_a & bit) != 0;
        tally(c, matches_a ? hap0 : hap0_switched, m0, w0);
        tally(c, matches_a ? hap1_switched : hap1, m1, w1);
      }
    }
  }
  return c;
}

WindowTerms window_terms(const WindowCounts& counts, const GibbsParameters& par) {
  double c[4];
  for (int k = 0; k < 4; ++k) c[k] = counts.n[static_cast<std::size_t>(k)] + par.alpha + par.epsilon * counts.m[static_cast<std::size_t>(k)];
  WindowTerms t;
  t.cur = c[hap0] * c[hap1];
  t.alt = c[hap0_switched] * c[hap1_switched];
  t.support = std::sqrt(c[0] + c[1] + c[2] + c[3]);
  const double r = t.cur > t.alt ? (t.cur + par.gamma) / (par.gamma + t.alt) : (t.alt + par.gamma) / (par.gamma + t.cur);
  t.d = r - 1.0;
  return t;
}

WindowTerms TGenotSample::window(const GibbsWindow& w, int x, int p) const {
  return window_terms(has_missing ? countWindowHaplotypesWithMissing(w, x, p) : countWindowHaplotypes(w, x, p), par);
}
