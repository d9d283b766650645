#include "datatypes/dna_site_difference_sum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool whole(double w) { return std::isfinite(w) && std::floor(w) == w && std::fabs(w) < 1e6; }

// What one site holding c1 in the first sequence and c2 in the second adds to the
// pair's difference, or nothing when it depends on which is read first.
std::optional<double> site_difference(char c1, char c2, const DnaDistanceParams& params) {
  DnaPairCounts forward, backward;
  add_pair_site(forward, c1, c2, params.missing);
  add_pair_site(backward, c2, c1, params.missing);
  const double d = dna_distance(0, forward, params).distance;
  if (d != dna_distance(0, backward, params).distance) return std::nullopt;
  return d;
}

// Calls `at(k, c)` for every usable site k below `sites` where `s` holds another
// character c than `lead`, either holding missing data past its end; the stretches
// where both hold the same are passed over 256 sites at a time, then eight.
template <class At>
void each_difference(std::string_view s, std::string_view lead, std::size_t sites,
                     std::span<const std::uint8_t> usable, char missing, At at) {
  const auto report = [&](std::size_t k, char c) {
    if (usable.empty() || usable[k]) at(k, c);
  };
  const std::size_t common = std::min({s.size(), lead.size(), sites});
  constexpr std::size_t kStretch = 256;
  std::size_t k = 0;
  while (k < common) {
    if (k % kStretch == 0 && k + kStretch <= common && std::memcmp(s.data() + k, lead.data() + k, kStretch) == 0) {
      k += kStretch;
      continue;
    }
    if (k + 8 <= common) {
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
  for (; k < sites; ++k) {
    const char c = k < s.size() ? s[k] : missing;
    if (c != (k < lead.size() ? lead[k] : missing)) report(k, c);
  }
}

}  // namespace

std::optional<double> site_difference_sum(std::span<const std::string_view> sequences,
                                          std::span<const double> copies, std::span<const std::uint8_t> usable,
                                          const DnaDistanceParams& params) {
  if (!whole(params.transition_weight) || !whole(params.transversion_weight) || !whole(params.deletion_weight))
    return std::nullopt;
  const std::size_t n = std::min(sequences.size(), copies.size());
  std::size_t longest = 0;
  double total = 0.0;
  for (std::size_t e = 0; e < n; ++e) {
    if (!whole(copies[e]) || copies[e] < 0.0) return std::nullopt;
    longest = std::max(longest, sequences[e].size());
    total += copies[e];
  }
  if (n == 0) return 0.0;
  const std::size_t sites = usable.empty() ? longest : usable.size();
  // Every term is a whole number, and so is every partial sum, below this bound: the
  // products of the copies of two characters add up to at most total^2 / 2 a site.
  const double largest_weight = std::max({1.0, std::fabs(params.transition_weight),
                                          std::fabs(params.transversion_weight), std::fabs(params.deletion_weight)});
  if (0.5 * total * total * static_cast<double>(sites) * largest_weight >= 9.0e15) return std::nullopt;

  // Only the sites where some sequence holds another character than the first one (the
  // lead) add anything. First those sites and the characters met there.
  const std::string_view lead = sequences[0];
  const auto lead_at = [&](std::size_t k) { return k < lead.size() ? lead[k] : params.missing; };
  constexpr int kNone = -1;
  std::vector<int> slot(sites, kNone);
  std::vector<std::size_t> slot_site;
  std::array<int, 256> number;
  number.fill(kNone);
  std::vector<char> chars;
  const auto enter = [&](char c) {
    int& k = number[static_cast<unsigned char>(c)];
    if (k == kNone) {
      k = static_cast<int>(chars.size());
      chars.push_back(c);
    }
  };
  for (std::size_t e = 1; e < n; ++e)
    each_difference(sequences[e], lead, sites, usable, params.missing, [&](std::size_t k, char c) {
      enter(c);
      if (slot[k] != kNone) return;
      enter(lead_at(k));
      slot[k] = static_cast<int>(slot_site.size());
      slot_site.push_back(k);
    });
  const std::size_t m = chars.size();

  // Per such site, the copies holding each character: all of them the lead's, moved to
  // the characters the other sequences hold there.
  std::vector<double> held(slot_site.size() * m, 0.0);
  for (std::size_t s = 0; s < slot_site.size(); ++s)
    held[s * m + static_cast<std::size_t>(number[static_cast<unsigned char>(lead_at(slot_site[s]))])] = total;
  for (std::size_t e = 1; e < n; ++e) {
    const double c = copies[e];
    each_difference(sequences[e], lead, sites, usable, params.missing, [&](std::size_t k, char ch) {
      double* at = held.data() + static_cast<std::size_t>(slot[k]) * m;
      at[number[static_cast<unsigned char>(ch)]] += c;
      at[number[static_cast<unsigned char>(lead_at(k))]] -= c;
    });
  }

  // What each two characters add to a pair (the first numbered after the second).
  std::vector<std::optional<double>> difference(m * m);
  for (std::size_t a = 1; a < m; ++a)
    for (std::size_t b = 0; b < a; ++b) difference[a * m + b] = site_difference(chars[a], chars[b], params);
  double sum = 0.0;
  for (std::size_t s = 0; s < slot_site.size(); ++s) {
    const double* at = held.data() + s * m;
    for (std::size_t a = 1; a < m; ++a) {
      if (at[a] == 0.0) continue;
      for (std::size_t b = 0; b < a; ++b) {
        if (at[b] == 0.0) continue;
        const std::optional<double>& d = difference[a * m + b];
        if (!d) return std::nullopt;
        sum += at[a] * at[b] * *d;
      }
    }
  }
  return sum;
}
