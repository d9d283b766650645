#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "datatypes/dna_distances.h"

// Reading DNA sequences site by site where the pairwise difference is a sum over sites.

// Whether `w` is a whole number that sums of differences hold exactly.
bool whole_weight(double w);
// Whether the transition, transversion and deletion weights are whole numbers.
bool whole_weights(const DnaDistanceParams& params);

// What one site holding c1 in the first sequence and c2 in the second adds to the
// pair's pairwise difference (method 0), or nothing when it depends on which is read
// first.
std::optional<double> site_difference(char c1, char c2, const DnaDistanceParams& params);

// Calls `at(k, c)` for every usable site k below `sites` where `s` holds another
// character c than `lead`, either holding missing data past its end; the stretches
// where both hold the same are passed over 64 sites at a time, then eight.
template <class At>
void each_difference(std::string_view s, std::string_view lead, std::size_t sites,
                     std::span<const std::uint8_t> usable, char missing, At at) {
  const auto report = [&](std::size_t k, char c) {
    if (usable.empty() || usable[k]) at(k, c);
  };
  const std::size_t common = std::min({s.size(), lead.size(), sites});
  constexpr std::size_t kStretch = 64;
  std::size_t k = 0;
  while (k < common) {
    const std::size_t end = std::min(common, k + kStretch);
    if (end - k == kStretch && std::memcmp(s.data() + k, lead.data() + k, kStretch) == 0) {
      k = end;
      continue;
    }
    while (k < end) {
      if (k + 8 <= end) {
        std::uint64_t a, b;
        std::memcpy(&a, s.data() + k, 8);
        std::memcpy(&b, lead.data() + k, 8);
        if (a == b) {
          k += 8;
          continue;
        }
      }
      if (s[k] != lead[k]) report(k, s[k]);
      ++k;
    }
  }
  for (; k < sites; ++k) {
    const char c = k < s.size() ? s[k] : missing;
    if (c != (k < lead.size() ? lead[k] : missing)) report(k, c);
  }
}
