#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What two aligned sequences hold, site by site, over the usable sites: every
// DNA distance is a formula of these counts.
struct DnaPairCounts {
  int same_gap = 0;     // '-' at both sites ('-' not the missing-data character)
  int same_other = 0;   // the same character, neither '-' nor missing data
  int ag = 0, ct = 0;   // transitions between two of A, C, G, T
  int ac = 0, at = 0, cg = 0, gt = 0;  // transversions between two of A, C, G, T
  int transversion_ambiguous = 0;      // class 2 with an ambiguity code
  int unknown_kind = 0;                // class 4
  int deletion = 0;                    // class 3
  int unscored_clean = 0;    // class 0 without '-' or the missing-data character
  int unscored_gap = 0;      // class 0 with '-'
  int unscored_missing = 0;  // class 0 with the missing-data character and no '-'

  int transitions() const { return ag + ct; }
  int base_transversions() const { return ac + at + cg + gt; }
  int transversions() const { return base_transversions() + transversion_ambiguous; }

  // Field by field.
  DnaPairCounts& operator+=(const DnaPairCounts& other);
  DnaPairCounts& operator-=(const DnaPairCounts& other);

  friend bool operator==(const DnaPairCounts&, const DnaPairCounts&) = default;
};

// Adds one site holding c1 in the first sequence and c2 in the second.
void add_pair_site(DnaPairCounts& counts, char c1, char c2, char missing);

// Counts of s1 against s2 site by site. With usable-site flags, the sites are those
// of the flags (one per site of the reference) and the flagged ones are read; without
// flags every site of the longer sequence is read. A sequence shorter than the sites
// read holds missing data past its end.
DnaPairCounts count_pair_sites(std::string_view s1, std::string_view s2,
                               std::span<const std::uint8_t> usable, char missing);
