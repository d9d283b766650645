#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class TAllele;
class TPopHaplotype;
class TPopHaploDB;

// The haplotypes of an estimate that a longer estimate extends (those above a frequency
// threshold), as a tree of their alleles locus by locus: a gamete cut down to the
// estimate's loci can be followed along it a locus at a time, so that the phases whose
// cut gametes fall outside the estimate are dropped at their first such locus.
class StartHalves {
 public:
  static constexpr int root = 0;

  StartHalves(const TPopHaploDB& start, double threshold);

  // The node after `node` by allele `a`, or -1 when no haplotype goes on so.
  int child(int node, const TAllele* a) const;
  // Whether a haplotype ends at `node`.
  bool ends(int node) const { return ends_[static_cast<std::size_t>(node)] != 0; }

 private:
  struct Edge {
    int node;
    const TAllele* allele;
    bool operator==(const Edge&) const = default;
  };
  struct EdgeHash {
    std::size_t operator()(const Edge& e) const;
  };
  std::unordered_map<Edge, int, EdgeHash> children_;
  std::vector<char> ends_;
};

// The phase combinations of a phenotype, numbered as the enumeration numbers them (bit
// k - 1 set: the alleles of the k-th heterozygous locus exchanged, the first never), that
// a longer estimate keeps: those whose two gametes both pass `keep`, when what `keep` asks
// depends only on the alleles selected by `selected` (the loci of the estimate
// extended), which `halves` holds. The heterozygous loci of no selected allele are free:
// every kept combination of the others takes each setting of theirs.
struct KeptPhases {
  std::vector<std::int64_t> halves;  // the kept settings of the other loci, ascending
  std::vector<int> free_bits;        // the bits of the free loci

  // The number of kept combinations, or nothing past 2^62.
  std::optional<std::int64_t> count() const;
  // Every kept combination, ascending.
  std::vector<std::int64_t> combinations() const;
};

using GametesKept = std::function<bool(const TPopHaplotype&, const TPopHaplotype&)>;
using AlleleSelected = std::function<bool(const TAllele*)>;

// The kept phases of the phenotype of gametes g1 and g2 (of equal length) whose
// heterozygous loci are at `het`; nothing when they cannot be numbered in 63 bits.
// `formed` counts the pairs of gametes formed, in h1 and h2 (which hold copies of g1 and
// g2), and passed to `keep`.
std::optional<KeptPhases> kept_phases(const TPopHaplotype& g1, const TPopHaplotype& g2, std::span<const long> het,
                                      const StartHalves& halves, const AlleleSelected& selected,
                                      const GametesKept& keep, std::int64_t& formed, TPopHaplotype& h1,
                                      TPopHaplotype& h2);

// The gametes of phase combination `c` of g1 and g2 into h1 and h2 (which hold copies of
// them): the alleles of the k-th heterozygous locus exchanged where bit k - 1 is set.
void form_gametes(const TPopHaplotype& g1, const TPopHaplotype& g2, std::span<const long> het, std::int64_t c,
                  TPopHaplotype& h1, TPopHaplotype& h2);
