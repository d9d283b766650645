/*
 * Turns a list of sequences into a per-site table of character slots plus one distance matrix
 * shared by the sites, or returns nothing when the table would not be exact or worthwhile. Sites
 * are narrowed twice: first to those where some sequence differs from the first one, then to those
 * whose characters add a positive distance. Slots are numbered only after the second step, and the
 * common-slot index is built last from the filled table.
 */
#include "datatypes/dna_site_table.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

#include "datatypes/dna_site_scan.h"

std::optional<LocusAlleleTable> dna_site_table(std::span<const std::string_view> sequences,
                                               std::span<const std::uint8_t> usable,
                                               const DnaDistanceParams& params, double gene_copies) {
  if (!whole_weights(params)) return std::nullopt;
  const std::size_t H = sequences.size();
  std::size_t longest = 0;
  for (const std::string_view s : sequences) longest = std::max(longest, s.size());
  const std::size_t sites = usable.empty() ? longest : usable.size();
  const char missing = params.missing;
  const auto char_at = [missing](std::string_view s, std::size_t k) { return k < s.size() ? s[k] : missing; };

  // The sites where some sequence differs from the first, and the characters there.
  std::vector<std::uint8_t> differs(sites, 0);
  // Starting at 1 also means front() is not touched when the list is empty.
  for (std::size_t e = 1; e < H; ++e)
    each_difference(sequences[e], sequences.front(), sites, usable, missing,
                    [&](std::size_t k, char) { differs[k] = 1; });
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < sites; ++k)
    if (differs[k]) candidates.push_back(k);
  std::vector<std::uint8_t>().swap(differs);
  std::vector<std::bitset<256>> present(candidates.size());
  for (const std::string_view s : sequences)
    for (std::size_t j = 0; j < candidates.size(); ++j) present[j].set(static_cast<unsigned char>(char_at(s, candidates[j])));

  // The symbols: the characters held at those sites, numbered in byte order.
  std::bitset<256> held;
  for (const std::bitset<256>& p : present) held |= p;
  std::array<int, 256> symbol_of{};
  symbol_of.fill(-1);
  std::vector<char> chars;
  for (int c = 0; c < 256; ++c) {
    if (!held.test(static_cast<std::size_t>(c))) continue;
    symbol_of[static_cast<std::size_t>(c)] = static_cast<int>(chars.size());
    chars.push_back(static_cast<char>(c));
  }
  const std::size_t m = chars.size();
  LocusAlleleTable t;
  t.symbols = static_cast<int>(m);
  t.symbol_distance.assign(m * m, 0);
  std::vector<std::uint8_t> known(m * m, 0);
  for (std::size_t a = 0; a < m; ++a)
    for (std::size_t b = 0; b < m; ++b) {
      const std::optional<double> d = site_difference(chars[a], chars[b], params);
      // A pair that depends on the order keeps distance 0 and known 0; it matters only if both
      // characters meet at one site.
      if (!d) continue;
      known[a * m + b] = 1;
      t.symbol_distance[a * m + b] = static_cast<std::int64_t>(*d);
    }

  // The sites kept: some two characters present add something to a pair. Per kept site
  // its largest distance, added up over the sites, bounds what a pair adds.
  std::vector<std::size_t> kept;
  double largest = 0.0;
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    std::int64_t most = 0;
    for (std::size_t a = 0; a < m; ++a) {
      if (!present[j].test(static_cast<unsigned char>(chars[a]))) continue;
      for (std::size_t b = 0; b < m; ++b) {
        if (!present[j].test(static_cast<unsigned char>(chars[b]))) continue;
        if (!known[a * m + b]) return std::nullopt;
        most = std::max(most, t.symbol_distance[a * m + b]);
      }
    }
    // Such a site adds nothing to a pair, for instance when it holds only A and G and the
    // transition weight is 0.
    if (most == 0) continue;
    kept.push_back(j);
    largest += static_cast<double>(most);
  }
  const double rows = static_cast<double>(H);
  // The table must hold no more cells than there are pairs: 5 sequences make 10 pairs, so 2 kept
  // sites (10 cells) pass and 3 (15 cells) do not.
  if (rows * static_cast<double>(kept.size()) > rows * (rows - 1.0) / 2.0) return std::nullopt;
  const double copies = std::max(gene_copies, rows);
  // The bound is 2^53, up to which a double holds every whole number. Written negated, the test
  // also refuses a NaN number of copies.
  if (!(copies * copies * largest <= 9007199254740992.0)) return std::nullopt;

  // Per kept site a slot per character present, in byte order.
  t.haplotypes = static_cast<int>(H);
  t.loci = static_cast<int>(kept.size());
  const std::size_t L = kept.size();
  std::vector<int> slot_of(L * m, -1);
  t.first_slot.reserve(L + 1);
  // With symbols A, C, G, T and two sites holding A/G and C/T, first_slot becomes 0, 2, 4 and
  // slot_symbol 0, 2, 1, 3.
  for (std::size_t l = 0; l < L; ++l) {
    t.first_slot.push_back(static_cast<int>(t.slot_symbol.size()));
    for (std::size_t a = 0; a < m; ++a) {
      if (!present[kept[l]].test(static_cast<unsigned char>(chars[a]))) continue;
      slot_of[l * m + a] = static_cast<int>(t.slot_symbol.size());
      t.slot_symbol.push_back(static_cast<std::uint8_t>(a));
    }
  }
  // The closing entry lets the last site's slots end at first_slot[l + 1] like the others.
  t.first_slot.push_back(static_cast<int>(t.slot_symbol.size()));
  std::vector<std::bitset<256>>().swap(present);
  t.slots.resize(H * L);
  for (std::size_t h = 0; h < H; ++h)
    for (std::size_t l = 0; l < L; ++l) {
      const auto c = static_cast<unsigned char>(char_at(sequences[h], candidates[kept[l]]));
      // Neither lookup yields -1, since present was filled from these same sequences through
      // char_at.
      t.slots[h * L + l] = slot_of[l * m + static_cast<std::size_t>(symbol_of[c])];
    }
  index_common_slots(t);
  return t;
}
