// Window counting: how many haplotypes of the other individuals match, exactly or but
// for one site, the four candidate haplotypes of a window around a heterozygous site.
#include <cmath>

#include "phase/genot_sample.h"

namespace {

enum Candidate { hap0 = 0, hap1 = 1, hap0_switched = 2, hap1_switched = 3 };

// The window's list positions other than the focal one as sites; positions without a
// site (missing in the all-sites list) are counted apart.
struct WindowSites {
  std::vector<int> sites;
  int unlisted = 0;
};

WindowSites window_sites(const TGenotIndividual& X, const GibbsWindow& w, int focal_site) {
  WindowSites ws;
  ws.sites.reserve(static_cast<std::size_t>(std::max(w.length, 0)));
  for (int pos = w.start; pos < w.start + w.length; ++pos) {
    const int s = X.site_list[static_cast<std::size_t>(pos)];
    if (s < 0)
      ++ws.unlisted;
    else if (s != focal_site)
      ws.sites.push_back(s);
  }
  return ws;
}

// Individual X's two haplotypes (A, B) as codes, the focal site f of list position p, and
// the window's other sites.
struct FocalWindow {
  const int* A;
  const int* B;
  int f;
  WindowSites ws;
};

FocalWindow focal_window(const TGenotIndividual& X, const GibbsWindow& w, int p) {
  const int f = X.site_list[static_cast<std::size_t>(p)];
  return {X.hap[0].comparison().data(), X.hap[1].comparison().data(), f, window_sites(X, w, f)};
}

// Adds weight w to the exact count of `candidate` for no mismatch, to its near count
// for one.
void tally(WindowCounts& c, Candidate candidate, int mismatches, double w) {
  if (mismatches == 0)
    c.n[candidate] += w;
  else if (mismatches == 1)
    c.m[candidate] += w;
}

}  // namespace

WindowCounts TGenotSample::countWindowHaplotypes(const GibbsWindow& w, int x, int p) const {
  const FocalWindow fw = focal_window(current[static_cast<std::size_t>(x)], w, p);
  const int *A = fw.A, *B = fw.B;
  const int f = fw.f, a = A[f], b = B[f];
  const WindowSites& ws = fw.ws;
  WindowCounts c;
  for (int y = 0; y < N; ++y) {
    if (y == x) continue;
    for (const TGenotHaplotype& h : current[static_cast<std::size_t>(y)].hap) {
      const int* H = h.comparison().data();
      const bool matches_a = H[f] == a;
      if (!matches_a && H[f] != b) continue;
      int m0 = 0, m1 = 0;
      for (int s : ws.sites) {
        m0 += A[s] != H[s];
        m1 += B[s] != H[s];
        if (m0 > 1 && m1 > 1) break;
      }
      tally(c, matches_a ? hap0 : hap0_switched, m0, 1.0);
      tally(c, matches_a ? hap1_switched : hap1, m1, 1.0);
    }
  }
  return c;
}

WindowCounts TGenotSample::countWindowHaplotypesWithMissing(const GibbsWindow& w, int x, int p) const {
  const FocalWindow fw = focal_window(current[static_cast<std::size_t>(x)], w, p);
  const int *A = fw.A, *B = fw.B;
  const int f = fw.f, a = A[f], b = B[f];
  const WindowSites& ws = fw.ws;
  const double length = w.length;
  WindowCounts c;
  for (int y = 0; y < N; ++y) {
    if (y == x) continue;
    for (const TGenotHaplotype& h : current[static_cast<std::size_t>(y)].hap) {
      const int* H = h.comparison().data();
      const bool focal_missing = H[f] == -1;
      if (!focal_missing && H[f] != a && H[f] != b) continue;
      // Sites compared: the window less the sites where either side is missing.
      double c0 = length - ws.unlisted, c1 = c0;
      int m0 = 0, m1 = 0;
      for (int s : ws.sites) {
        if (H[s] == -1) {
          c0 -= 1.0;
          c1 -= 1.0;
          continue;
        }
        if (A[s] != H[s]) {
          if (A[s] == -1)
            c0 -= 1.0;
          else
            ++m0;
        }
        if (B[s] != H[s]) {
          if (B[s] == -1)
            c1 -= 1.0;
          else
            ++m1;
        }
        if (m0 > 1 && m1 > 1) break;
      }
      if (focal_missing) {
        // Either focal allele: the haplotype counts for both candidates of each side.
        const double w0 = (c0 - 1.0) / length, w1 = (c1 - 1.0) / length;
        tally(c, hap0, m0, w0);
        tally(c, hap0_switched, m0, w0);
        tally(c, hap1, m1, w1);
        tally(c, hap1_switched, m1, w1);
      } else {
        const bool matches_a = H[f] == a;
        tally(c, matches_a ? hap0 : hap0_switched, m0, c0 / length);
        tally(c, matches_a ? hap1_switched : hap1, m1, c1 / length);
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
