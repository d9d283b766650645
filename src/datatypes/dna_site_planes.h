#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "datatypes/dna_pair_counts.h"

// DNA sequences encoded once for fast pairwise comparison: over the usable sites,
// one bit plane per base, one for '-' and one for the sites holding any other
// character (missing data, ambiguity codes, past the end of the sequence). A pair
// is counted 64 sites at a time; the sites of the last plane go through the
// site-by-site rules. A site where every sequence holds the same character adds the
// same to every pair: such sites are counted once and left out of the planes. When
// each sequence differs from the most common character of the other sites at only a
// few of them, a pair is counted instead from what each sequence's differences add on
// their own, corrected at the few sites where both differ. The counts equal those of
// count_pair_sites.
class DnaSitePlanes {
 public:
  // Usable flags as for count_pair_sites: without flags, every site of the longest
  // sequence is used. The sequences must outlive the object.
  DnaSitePlanes(std::span<const std::string_view> sequences, std::span<const std::uint8_t> usable, char missing);

  // Counts of sequence a (first) against sequence b.
  DnaPairCounts count(int a, int b) const;

 private:
  enum Plane { plane_A, plane_C, plane_G, plane_T, plane_gap, plane_other, plane_count };

  const std::uint64_t* planes(int s) const {
    return bits_.data() + static_cast<std::size_t>(s) * plane_count * words_;
  }

  char site_char(int s, std::size_t k) const {
    const std::string_view seq = sequences_[static_cast<std::size_t>(s)];
    return sites_[k] < seq.size() ? seq[sites_[k]] : missing_;
  }

  std::span<const std::string_view> sequences_;
  char missing_;
  std::vector<std::size_t> sites_;  // the usable sites that differ among the sequences, in order
  DnaPairCounts constant_;          // what the other usable sites add to every pair
  std::size_t words_ = 0;
  std::vector<std::uint64_t> bits_;

  // The form by differences: per site of sites_, its most common character; per
  // sequence, a bit per site where it holds another one, and what those sites add to a
  // pair (against the common character) beyond what the common character would add,
  // with the sequence first and with it second.
  bool by_differences_ = false;
  std::vector<char> common_;
  DnaPairCounts common_pair_;  // constant_ and two sequences holding the common character at every site
  std::vector<std::uint64_t> differs_;  // words_ words per sequence
  std::vector<DnaPairCounts> as_first_;
  std::vector<DnaPairCounts> as_second_;

  void build_differences();
  DnaPairCounts count_differences(int a, int b) const;
};
