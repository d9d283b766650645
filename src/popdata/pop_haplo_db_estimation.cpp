// Frequency operations of the population haplotype database: random starts, convergence,
// draws, bootstrap summaries and the two-locus disequilibrium coefficients.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "core/numerical.h"
#include "core/ran3.h"
#include "popdata/pop_haplo_db.h"

// Each weight lies between 1 and 1 + scale, so no haplotype starts at frequency zero, and dividing
// by the sum makes the frequencies add up to 1. A fixed haplotype gets the lowest weight, 1: with
// scale 9, a draw of 0.5 and one fixed entry, the weights 5.5 and 1 give 0.846 and 0.154. Returns
// the smallest frequency, or the largest float for an empty database.
double TPopHaploDB::random_frequencies(int scale) {
  if (empty()) return static_cast<double>(std::numeric_limits<float>::max());
  long seed = 1;
  std::vector<double> weights;
  weights.reserve(haplotypes_.size());
  double sum = 0.0;
  for (const auto& h : haplotypes_) {
    const double w = h->fixed ? 1.0 : 1.0 + ran3(&seed) * scale;
    weights.push_back(w);
    sum += w;
  }
  double smallest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < haplotypes_.size(); ++i) {
    TPopHaplotype& h = *haplotypes_[i];
    h.freq = h.prev_freq = weights[i] / sum;
    smallest = std::min(smallest, h.freq);
  }
  return smallest;
}

// Tests the sum of all absolute changes, not the largest one: 0.50 to 0.52 and 0.50 to 0.48 count
// as 0.04. It also moves prev_freq up to freq, so call it once per iteration; a second call with
// unchanged frequencies sees a change of 0.
int TPopHaploDB::converged(double epsilon) {
  double change = 0.0;
  for (const auto& h : haplotypes_) {
    change += std::fabs(h->freq - h->prev_freq);
    h->prev_freq = h->freq;
  }
  return change < epsilon ? 1 : 0;
}

// Walks the cumulative frequencies in database order. With 0.2, 0.3 and 0.5, u = 0.1 gives the
// first haplotype and u = 0.6 the third. Null comes back when u is not below the total, which
// rounding can leave slightly under 1, so callers must handle it.
TPopHaplotype* TPopHaploDB::draw_haplotype(double u) const {
  double running = 0.0;
  for (const auto& h : haplotypes_) {
    running += h->freq;
    if (running > u) return h.get();
  }
  return nullptr;
}

double TPopHaploDB::calc_hwd_term(double x) const {
  double term = 0.0;
  for (const auto& h : haplotypes_) {
    // Skipping zero counts also avoids 0/0 when both freq and x are 0. At x = 1 every denominator
    // is 1 and the term is the plain sum of the counts.
    if (h->count != 0) term += h->count / ((1.0 - h->freq) * x + h->freq);
  }
  return term;
}

void TPopHaploDB::link_equil_hapl_freq() {
  for (const auto& h : haplotypes_) {
    double product = 1.0;
    for (const TAllele* a : h->alleles()) {
      // A locus without allele contributes a factor of 1, and a haplotype without loci ends at
      // frequency 1.
      if (a) product *= a->freq();
    }
    h->freq = product;
  }
}

// Until bootstrap_sd runs, sd holds a sum of squares and not a deviation, so both sums must be
// zero before the first replicate. A haplotype absent from a replicate adds nothing, which amounts
// to a frequency of 0 there.
void TPopHaploDB::accumulate_bootstrap(TPopHaploDB& boot, double threshold) {
  for (const auto& h : haplotypes_) {
    if (!(h->freq > threshold)) continue;
    if (const TPopHaplotype* b = boot.find_haplotype(*h)) {
      h->boot_sum += b->freq;
      h->sd += b->freq * b->freq;
    }
  }
}

void TPopHaploDB::bootstrap_sd(int replicates) {
  if (replicates < 2) return;
  const double r = replicates;
  for (const auto& h : haplotypes_) {
    // Replicates of 0.2 and 0.4 leave boot_sum 0.6 and sd 0.20, so the variance is (0.20 - 0.18) /
    // 1 = 0.02 and the deviation 0.141. Rounding can push the variance slightly below zero, hence
    // the test before the root.
    const double variance = (h->sd - h->boot_sum * h->boot_sum / r) / (r - 1.0);
    h->sd = (variance > 0.0 && h->freq > 0.0) ? std::sqrt(variance) : 0.0;
  }
}

double TPopHaploDB::sum_log_factorials() const {
  double sum = 0.0;
  // Here freq must hold absolute counts; relative frequencies below 1 would all truncate to 0.
  for (const auto& h : haplotypes_) sum += factln(static_cast<int>(h->freq));
  return sum;
}

int TPopHaploDB::compute_ld_coefficients() {
  for (const auto& h : haplotypes_) {
    if (h->num_loci() == 0) {
      h->ld_D = h->freq - 1.0;
      h->ld_Dprime = 0.0;
      continue;
    }
    std::vector<double> p(static_cast<std::size_t>(h->num_loci()), 0.0);
    for (long j = 0; j < h->num_loci(); ++j) {
      for (const auto& g : haplotypes_) {
        // Sums the marginal frequency of this haplotype's allele at each locus, matching allele
        // records by address and not by name.
        if (g->allele(j) == h->allele(j)) p[static_cast<std::size_t>(j)] += g->freq;
      }
    }
    double product = 1.0;
    for (double pj : p) product *= pj;
    const double p1 = p[0];
    // A one-locus haplotype has no second locus: its D is 0 whatever p2 is taken to be.
    const double p2 = p.size() > 1 ? p[1] : 1.0;
    const double d = h->freq - product;
    // The bound depends on the sign of D, and D' keeps that sign because the bound is not
    // negative. With p1 = p2 = 0.5, a frequency of 0.5 gives D = 0.25, bound 0.25 and D' = 1; a
    // frequency of 0 gives D' = -1. An allele with frequency 1 makes the bound 0, which the next
    // test keeps out of the division.
    const double dmax = d <= 0.0 ? std::min(p1 * p2, (1.0 - p1) * (1.0 - p2)) : std::min((1.0 - p1) * p2, p1 * (1.0 - p2));
    h->ld_D = d;
    h->ld_Dprime = std::fabs(dmax) > 1e-6 ? d / dmax : 0.0;
  }
  return 1;
}

void TPopHaploDB::permute_alleles(int num_loci) {
  const long n = count();
  long seed = 1;
  for (int i = 0; i < num_loci; ++i) {
    for (long e = 0; e < n; ++e) {
      // A shuffle that swaps entry e with one drawn from e to n - 1: with n = 4, e = 1 and a draw
      // of 0.7, the partner is 1 + floor(2.1) = 3. Each locus is shuffled separately, so its
      // allele counts stay the same while the association between loci is broken.
      const long drawn = e + static_cast<long>(std::floor(ran3(&seed) * static_cast<double>(n - e)));
      if (drawn >= n) {
        message_log.report(ERROR, "TPopHaploDB::permute_alleles()", MessageCode::allele_index_exceeds_vector_size);
        return;
      }
      TPopHaplotype& a = *haplotypes_[static_cast<std::size_t>(e)];
      TPopHaplotype& b = *haplotypes_[static_cast<std::size_t>(drawn)];
      if (i >= a.num_loci() || i >= b.num_loci()) continue;
      TAllele* swapped = a.allele(i);
      a.set_allele(i, b.allele(i));
      b.set_allele(i, swapped);
    }
  }
}

int TPopHaploDB::merge_identical() {
  int merged = 0;
  // Going from the end means a removal shifts only entries already handled. With equal haplotypes
  // at 0, 2 and 5, entry 5 is added to 2 and then 2 to 0, which ends with the whole frequency.
  for (long i = count() - 1; i >= 1; --i) {
    TPopHaplotype& later = *haplotypes_[static_cast<std::size_t>(i)];
    for (long j = i - 1; j >= 0; --j) {
      TPopHaplotype& earlier = *haplotypes_[static_cast<std::size_t>(j)];
      if (earlier == later) {
        earlier.freq += later.freq;
        remove(i);
        ++merged;
        // The reference to the later haplotype is no longer valid after the removal, so the search
        // has to stop here.
        break;
      }
    }
  }
  return merged;
}

void TPopHaploDB::explode_base() {
  // The count is taken before any copy is appended, so the copies are not expanded themselves.
  const long present = count();
  for (long i = 0; i < present; ++i) {
    TPopHaplotype* h = haplotypes_[static_cast<std::size_t>(i)].get();
    // Adding 0.1 before truncation absorbs small rounding errors: 2.9999 becomes 3. A value such
    // as 2.5 becomes 2 and draws the warning, but is still expanded.
    const long k = static_cast<long>(h->freq + 0.1);
    if (std::fabs(static_cast<double>(k) - h->freq) > 1e-4) {
      message_log.report(WARNING, "TPopHaploDB::explode_base()",
                         MessageCode::haplotype_frequencies_not_absolute_frequencies);
    }
    if (k <= 1) continue;
    // Set before copying, so that the original and its copies each stand for one gene copy.
    h->freq = 1.0;
    for (long c = 1; c < k; ++c) append(std::make_unique<TPopHaplotype>(*h));
  }
}
