#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What two aligned sequences hold, site by site, over the usable sites: every
// DNA distance is a formula of these counts. Every member is an int: the sums add them
// as one array.
struct DnaPairCounts {
  int same_gap = 0;     // '-' at both sites ('-' not the missing-data character)
  int same_other = 0;   // the same character, neither '-' nor missing data
  int ag = 0, ct = 0;   // transitions between two of A, C, G, T
  int ac = 0, at = 0, cg = 0, gt = 0;  // transversions between two of A, C, G, T
  int transversion_ambiguous = 0;      // class 2 with an ambiguity code
  int unknown_kind = 0;                // class 4
  // Where an ambiguity code makes the difference, the pairs of bases its characters may
  // stand for take equal shares of it, counted here in quarters (a share is 1, 1/2 or
  // 1/4): class 2 among the transversions; class 4 among its transitions and, apart,
  // among its transversions (the weights choose which kind it counts as).
  int code_ac = 0, code_at = 0, code_cg = 0, code_gt = 0;
  int unknown_ag = 0, unknown_ct = 0;
  int unknown_ac = 0, unknown_at = 0, unknown_cg = 0, unknown_gt = 0;
  int deletion = 0;                    // class 3
  int unscored_clean = 0;    // class 0 without '-' or the missing-data character
  int unscored_gap = 0;      // class 0 with '-'
  int unscored_missing = 0;  // class 0 with the missing-data character and no '-'

  int transitions() const { return ag + ct; }
  int transversions() const { return ac + at + cg + gt + transversion_ambiguous; }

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
