#include "stats/locus_allele_table.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

std::int64_t LocusAlleleTable::distance(int a, int b) const {
  const std::span<const int> x = row(a), y = row(b);
  std::int64_t d = 0;
  for (std::size_t l = 0; l < x.size(); ++l) {
    if (x[l] < 0 || y[l] < 0) continue;
    if (symbols > 0) {
      d += symbol_distance_of(x[l], y[l]);
    } else if (squared_sizes) {
      const std::int64_t diff = sizes[static_cast<std::size_t>(x[l])] - sizes[static_cast<std::size_t>(y[l])];
      d += diff * diff;
    } else {
      d += x[l] != y[l];
    }
  }
  return d;
}

std::optional<LocusAlleleTable> locus_allele_table(int haplotypes, int loci,
                                                   std::span<const std::optional<std::int64_t>> keys,
                                                   bool squared_sizes, double gene_copies) {
  LocusAlleleTable t;
  t.haplotypes = std::max(haplotypes, 0);
  t.loci = std::max(loci, 0);
  t.squared_sizes = squared_sizes;
  const std::size_t H = static_cast<std::size_t>(t.haplotypes), L = static_cast<std::size_t>(t.loci);
  if (keys.size() < H * L) return std::nullopt;
  t.slots.assign(H * L, -1);
  t.first_slot.reserve(L + 1);
  // Per locus the largest distance it adds to a pair (1, or its squared size range),
  // added up over the loci.
  double largest = 0.0;
  std::unordered_map<std::int64_t, int> slot_of_key;
  std::vector<std::int64_t> keys_of_locus;
  int next = 0;
  for (std::size_t l = 0; l < L; ++l) {
    t.first_slot.push_back(next);
    slot_of_key.clear();
    keys_of_locus.clear();
    for (std::size_t h = 0; h < H; ++h) {
      const std::optional<std::int64_t>& key = keys[h * L + l];
      if (!key) continue;
      const auto [at, added] = slot_of_key.try_emplace(*key, next);
      if (added) {
        ++next;
        keys_of_locus.push_back(*key);
      }
      t.slots[h * L + l] = at->second;
    }
    if (keys_of_locus.empty()) continue;
    if (!squared_sizes) {
      largest += 1.0;
      continue;
    }
    const auto [lo, hi] = std::minmax_element(keys_of_locus.begin(), keys_of_locus.end());
    const double range = static_cast<double>(*hi) - static_cast<double>(*lo);
    largest += range * range;
    const std::int64_t smallest = *lo;
    if (range > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    for (const std::int64_t key : keys_of_locus) t.sizes.push_back(key - smallest);
  }
  t.first_slot.push_back(next);
  // Within a sample the sums reach n times the sum of squares of n copies: at most
  // N^2 times the largest distance of each locus.
  const double copies = std::max(gene_copies, static_cast<double>(t.haplotypes));
  if (!(copies * copies * largest <= 9007199254740992.0)) return std::nullopt;
  return t;
}
