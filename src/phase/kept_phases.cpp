/*
 * Finds the phase combinations whose gametes stay within an earlier estimate, without trying every
 * combination. StartHalves turns that estimate into a tree; kept_phases walks both gametes down it
 * together, branching at heterozygous loci, and asks `keep` only about the survivors. Loci without
 * a selected allele stay out of the walk, and KeptPhases multiplies them back in when it counts or
 * lists.
 */
#include "phase/kept_phases.h"

#include <algorithm>

#include "popdata/pop_haplo_db.h"
#include "popdata/pop_haplotype.h"

std::size_t StartHalves::EdgeHash::operator()(const Edge& e) const {
  return std::hash<const TAllele*>{}(e.allele) * 31 + std::hash<int>{}(e.node);
}

StartHalves::StartHalves(const TPopHaploDB& start, double threshold) : ends_(1, 0) {
  for (const auto& h : start.haplotypes()) {
    // Written as a negation, so a frequency equal to the threshold, or NaN, is left out too.
    if (!h || !(h->freq > threshold)) continue;
    int node = root;
    for (const TAllele* a : h->alleles()) {
      // ends_ has one entry per node, so its size is the next free node number; a shared prefix
      // reuses its nodes.
      const auto [at, added] = children_.try_emplace(Edge{node, a}, static_cast<int>(ends_.size()));
      if (added) ends_.push_back(0);
      node = at->second;
    }
    ends_[static_cast<std::size_t>(node)] = 1;
  }
}

int StartHalves::child(int node, const TAllele* a) const {
  const auto found = children_.find(Edge{node, a});
  return found == children_.end() ? -1 : found->second;
}

std::optional<std::int64_t> KeptPhases::count() const {
  if (free_bits.size() >= 62) return halves.empty() ? std::optional<std::int64_t>(0) : std::nullopt;
  const std::int64_t each = std::int64_t{1} << free_bits.size();
  // Dividing first avoids overflow in the product. With 3 free bits and 5 halves the count is 5 *
  // 8 = 40.
  if (!halves.empty() && static_cast<std::int64_t>(halves.size()) > (std::int64_t{1} << 62) / each) return std::nullopt;
  return static_cast<std::int64_t>(halves.size()) * each;
}

std::vector<std::int64_t> KeptPhases::combinations() const {
  std::vector<std::int64_t> all;
  const std::optional<std::int64_t> n = count();
  // An empty list means either none kept or too many to number; count() tells the two apart.
  if (!n || *n == 0) return all;
  all.reserve(static_cast<std::size_t>(*n));
  const std::int64_t settings = std::int64_t{1} << free_bits.size();
  for (const std::int64_t kept : halves) {
    // Bit b of t goes to bit free_bits[b]: kept 4 with free bits 1 and 3 gives 4, 6, 12, 14.
    for (std::int64_t t = 0; t < settings; ++t) {
      std::int64_t c = kept;
      for (std::size_t b = 0; b < free_bits.size(); ++b)
        if ((t >> b) & 1) c |= std::int64_t{1} << free_bits[b];
      all.push_back(c);
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

void form_gametes(const TPopHaplotype& g1, const TPopHaplotype& g2, std::span<const long> het, std::int64_t c,
                  TPopHaplotype& h1, TPopHaplotype& h2) {
  // Every locus is rewritten, which undoes the exchanges of the combination formed before.
  for (long k = 0; k < g1.num_loci(); ++k) {
    h1.set_allele(k, g1.allele(k));
    h2.set_allele(k, g2.allele(k));
  }
  // Starts at 1 because exchanging every locus only swaps the two gametes' roles. c = 5 exchanges
  // het[1] and het[3].
  for (std::size_t k = 1; k < het.size() && k < 64; ++k) {
    if (!((c >> (k - 1)) & 1)) continue;
    TAllele* a = h1.allele(het[k]);
    h1.set_allele(het[k], h2.allele(het[k]));
    h2.set_allele(het[k], a);
  }
}

namespace {

// One locus that the tree follows: the alleles of the two gametes as read, whether each
// is selected, and the heterozygous locus's number (-1 at a homozygous one).
struct FollowedLocus {
  const TAllele* a1;
  const TAllele* a2;
  bool selected1, selected2;
  int het_index;
};

// A partial phase: the next followed locus, the two gametes' nodes, the bits set so far.
struct Partial {
  std::size_t next;
  int node1, node2;
  std::int64_t bits;
};

}  // namespace

std::optional<KeptPhases> kept_phases(const TPopHaplotype& g1, const TPopHaplotype& g2, std::span<const long> het,
                                      const StartHalves& halves, const AlleleSelected& selected,
                                      const GametesKept& keep, std::int64_t& formed, TPopHaplotype& h1,
                                      TPopHaplotype& h2) {
  if (het.size() > 63 || g1.num_loci() != g2.num_loci()) return std::nullopt;
  KeptPhases kept;
  std::vector<FollowedLocus> loci;
  std::size_t h = 0;
  for (long k = 0; k < g1.num_loci(); ++k) {
    const TAllele* a1 = g1.allele(k);
    const TAllele* a2 = g2.allele(k);
    // Relies on `het` being ascending: h moves on only when its locus is met.
    const bool is_het = h < het.size() && het[h] == k;
    const int index = is_het ? static_cast<int>(h++) : -1;
    const bool s1 = selected(a1), s2 = selected(a2);
    if (s1 || s2) {
      loci.push_back({a1, a2, s1, s2, index});
    } else if (index > 0) {
      // The first heterozygous locus (index 0) has no bit, so it is never free.
      kept.free_bits.push_back(index - 1);
    }
  }

  std::vector<Partial> open{{0, StartHalves::root, StartHalves::root, 0}};
  while (!open.empty()) {
    Partial p = open.back();
    open.pop_back();
    bool alive = true;
    for (; p.next < loci.size(); ++p.next) {
      const FollowedLocus& l = loci[p.next];
      if (l.het_index > 0) {
        // Both ways on: the exchange waits as a partial of its own.
        Partial exchanged = p;
        exchanged.bits |= std::int64_t{1} << (l.het_index - 1);
        if (l.selected2) exchanged.node1 = halves.child(exchanged.node1, l.a2);
        if (l.selected1) exchanged.node2 = halves.child(exchanged.node2, l.a1);
        if (exchanged.node1 >= 0 && exchanged.node2 >= 0) {
          ++exchanged.next;
          open.push_back(exchanged);
        }
      }
      if (l.selected1) p.node1 = halves.child(p.node1, l.a1);
      if (l.selected2) p.node2 = halves.child(p.node2, l.a2);
      // Drops every combination sharing these bits at once, and keeps -1 from being used as an
      // index in ends().
      if (p.node1 < 0 || p.node2 < 0) {
        alive = false;
        break;
      }
    }
    // A path that stops at an inner node is only the beginning of a longer haplotype, not one of
    // the estimate.
    if (!alive || !halves.ends(p.node1) || !halves.ends(p.node2)) continue;
    // The free bits are 0 here, so one call of `keep` decides for all their settings.
    form_gametes(g1, g2, het, p.bits, h1, h2);
    ++formed;
    if (keep(h1, h2)) kept.halves.push_back(p.bits);
  }
  // The stack yields combinations out of numeric order.
  std::sort(kept.halves.begin(), kept.halves.end());
  return kept;
}
