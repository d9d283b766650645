// The two updates of one individual in the pseudo-Gibbs chain: the ordinary update, which
// re-draws the phase of each heterozygous site from an adaptive window, and the
// recombination update, which exchanges haplotype tails. The order of the ran3 draws is
// part of the results.
#include <utility>

#include "core/ran3.h"
#include "phase/genot_sample.h"

namespace {

double draw() {
  long seed = 1;
  return ran3(&seed);
}

// The visiting-order shuffle: for m from n down to 1, exchange a[(int)(u m)] and a[m - 1].
void shuffle_int_array(int* a, int n) {
  for (int m = n; m >= 1; --m) std::swap(a[static_cast<int>(draw() * m)], a[m - 1]);
}

// The phase decision of individual x at site f: keep the current phase with probability
// cur / (cur + alt).
void decide_phase(TGenotSample& sample, int x, const WindowTerms& t, int f) {
  if (t.cur / (t.alt + t.cur) < draw()) sample.exchange(x, f);
}

}  // namespace

void TGenotIndividual::shuffle_order() { shuffle_int_array(order.data(), num_het); }

WindowTerms TGenotIndividual::first_windows(TGenotSample& sample, int x, int k) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  const int p = het_pos[at(k)];
  GibbsWindow lw;
  if (k == 0) {
    lw.start = p;
    lw.length = het_pos[1] - p + 1;
  } else {
    lw.start = het_pos[at(k - 1)];
    lw.length = p - lw.start + 1;
  }
  lw.het = 2;
  const WindowTerms tl = sample.window(lw, x, p);
  left[at(k)] = lw;
  left_support[at(k)] = tl.support;
  if (k == 0 || k == num_het - 1) {
    right_support[at(k)] = 0.0;
    return tl;
  }
  const GibbsWindow rw{p, het_pos[at(k + 1)] - p + 1, 2};
  const WindowTerms tr = sample.window(rw, x, p);
  right[at(k)] = rw;
  right_support[at(k)] = tr.support;
  const double sum = tl.d + tr.d;
  const double p_left = sum > 0.0 ? tl.d / sum : 0.5;
  return draw() < p_left ? tl : tr;
}

bool TGenotIndividual::choose_left(int k) const {
  const auto i = static_cast<std::size_t>(k);
  const bool left_side = left_support[i] / (right_support[i] + left_support[i]) > draw();
  // Supports of 0 (alpha 0 and nothing matching) give no preference; a site without a
  // right window then keeps its left one.
  return left_side || right[i].start < 0;
}

template <class Visit>
void TGenotIndividual::visit_het_sites(TGenotSample& sample, int x, Visit visit) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  shuffle_order();
  for (int idx = 0; idx < num_het; ++idx) {
    const int k = order[at(idx)];
    const int p = het_pos[at(k)];
    const int f = site_list[at(p)];
    if (left[at(k)].start < 0) {
      decide_phase(sample, x, first_windows(sample, x, k), f);
      continue;
    }
    const bool use_left = choose_left(k);
    visit(k, p, f, use_left, use_left ? left[at(k)] : right[at(k)]);
  }
}

void TGenotIndividual::updatePhase(TGenotSample& sample, int x) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  const int M = list_length;
  visit_het_sites(sample, x, [&](int k, int p, int f, bool use_left, GibbsWindow w) {
    WindowTerms t = sample.window(w, x, p);

    // Extension by one position, proposed half as often at the ends of the list.
    enum class Side { none, to_left, to_right };
    bool propose = true;
    if (p == 0 && draw() < 0.5) {
      propose = false;
      if (p == M - 1) draw();
    }
    if (propose && p == M - 1 && draw() < 0.5) propose = false;
    Side side = Side::none;
    if (propose) {
      const bool can_left = w.start > 0;
      const bool can_right = w.start + w.length < M;
      if (can_left && can_right)
        side = static_cast<int>(2.0 * draw()) == 1 ? Side::to_left : Side::to_right;
      else if (can_left)
        side = Side::to_left;
      else if (can_right)
        side = Side::to_right;
    }
    GibbsWindow proposal = w;
    WindowTerms tp;
    bool adoptable = false;
    double d_proposal = 0.0;
    if (side == Side::to_left) {
      --proposal.start;
      ++proposal.length;
      proposal.het += het_flags[at(proposal.start)];
    } else if (side == Side::to_right) {
      ++proposal.length;
      proposal.het += het_flags[at(proposal.start + proposal.length - 1)];
    }
    if (side != Side::none) {
      tp = sample.window(proposal, x, p);
      // A window of too little support is never taken.
      adoptable = tp.support >= 1.0;
      if (adoptable) d_proposal = tp.d;
    }
    const double q = t.d + d_proposal > 0.0 ? t.d / (t.d + d_proposal) : 1.0;
    const double u = draw();
    Side extended = Side::none;
    if (side != Side::none && !(u < q) && adoptable) {
      w = proposal;
      t = tp;
      extended = side;
    }

    // Shrinking by one end that is neither the focal position nor just added, keeping
    // at least two heterozygous positions.
    const int end = w.start + w.length - 1;
    const bool drop_right = end != p && extended != Side::to_right && (!het_flags[at(end)] || w.het > 2);
    const bool drop_left = w.start != p && extended != Side::to_left && (!het_flags[at(w.start)] || w.het > 2);
    if (drop_left || drop_right) {
      const bool left_end = drop_left && drop_right ? static_cast<int>(2.0 * draw()) == 0 : drop_left;
      GibbsWindow shrunk = w;
      if (left_end) {
        shrunk.het -= het_flags[at(shrunk.start)];
        ++shrunk.start;
      } else {
        shrunk.het -= het_flags[at(end)];
      }
      --shrunk.length;
      const WindowTerms ts = sample.window(shrunk, x, p);
      const double sum = ts.d + t.d;
      const double q_keep = sum > 0.0 ? t.d / sum : 0.0;
      if (q_keep <= draw()) {
        w = shrunk;
        t = ts;
      }
    }
    if (use_left) {
      left[at(k)] = w;
      left_support[at(k)] = t.support;
    } else {
      right[at(k)] = w;
      right_support[at(k)] = t.support;
    }
    decide_phase(sample, x, t, f);
  });
}

void TGenotIndividual::recombinationStep(TGenotSample& sample, int x) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  const int sites = static_cast<int>(hap[0].alleles.size());
  const auto exchange_tail = [&](int from) {
    for (int s = from; s < sites; ++s) sample.exchange(x, s);
  };
  visit_het_sites(sample, x, [&](int k, int p, int f, bool use_left, const GibbsWindow w) {
    const WindowTerms before = sample.window(w, x, p);
    int from;
    if (k == 0)
      from = f + 1;
    else if (k == num_het - 1)
      from = f;
    else
      from = draw() >= 0.5 ? f + 1 : f;
    exchange_tail(from);
    const WindowTerms after = sample.window(w, x, p);
    double support = after.support;
    if (after.cur / (after.cur + before.cur) <= draw() || after.cur == before.cur) {
      exchange_tail(from);
      support = before.support;
    }
    (use_left ? left_support : right_support)[at(k)] = support;
    left[at(k)] = w;
    right[at(k)] = w;
  });
}
