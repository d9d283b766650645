// Window counting: how many haplotypes of the other individuals match, exactly or but
// for one site, the four candidate haplotypes of a window around a heterozygous site.
// The haplotypes are tested 64 at a time on the sample's haplotype index.
#include <array>
#include <cmath>

#include "phase/genot_sample.h"
#include "phase/window_scan.h"

namespace {

using window_scan::Word;
enum Candidate { hap0 = 0, hap1 = 1, hap0_switched = 2, hap1_switched = 3 };

}  // namespace

void TGenotSample::index_haplotypes() {
  index.build(current, num_sites);
  weights.build(num_sites);
}

void TGenotSample::exchange(int x, int s) {
  current[static_cast<std::size_t>(x)].exchange(s);
  index.exchange(x, s);
}

WindowCounts TGenotSample::countWindowHaplotypes(const GibbsWindow& w, int x, int p) const {
  const TGenotIndividual& X = current[static_cast<std::size_t>(x)];
  // Every haplotype weighs 1: the counts are sums of whole numbers, exact in any order.
  WindowCounts c;
  for (int word = 0; word < index.words(); ++word) {
    const window_scan::WordScan scan = window_scan::scan_word(index, X, x, w, p, word, false);
    const Word to_a = scan.candidates & scan.focal_a, to_b = scan.candidates & ~scan.focal_a;
    const std::array<Word, 8> counts =
        window_scan::count_bits(std::array<Word, 8>{to_a & scan.m0.none(), to_a & scan.m0.one(), to_b & scan.m0.none(),
                                                    to_b & scan.m0.one(), to_a & scan.m1.none(), to_a & scan.m1.one(),
                                                    to_b & scan.m1.none(), to_b & scan.m1.one()});
    c.n[hap0] += static_cast<double>(counts[0]);
    c.m[hap0] += static_cast<double>(counts[1]);
    c.n[hap0_switched] += static_cast<double>(counts[2]);
    c.m[hap0_switched] += static_cast<double>(counts[3]);
    c.n[hap1_switched] += static_cast<double>(counts[4]);
    c.m[hap1_switched] += static_cast<double>(counts[5]);
    c.n[hap1] += static_cast<double>(counts[6]);
    c.m[hap1] += static_cast<double>(counts[7]);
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
  // The larger over the smaller, picked without a branch.
  const bool cur_larger = t.cur > t.alt;
  const double larger = cur_larger ? t.cur : t.alt, smaller = cur_larger ? t.alt : t.cur;
  const double r = (larger + par.gamma) / (par.gamma + smaller);
  t.d = r - 1.0;
  return t;
}

WindowTerms TGenotSample::window(const GibbsWindow& w, int x, int p) const {
  return window_terms(has_missing ? countWindowHaplotypesWithMissing(w, x, p) : countWindowHaplotypes(w, x, p), par);
}
