/*
 * Codes haplotypes as allele slots per locus and computes pairwise distances from that code.
 * locus_allele_table numbers the distinct keys of each locus as consecutive slots, refuses tables
 * whose distance sums might not be exact, and finishes with index_common_slots. That step finds
 * the commonest slot of each locus and, if few enough entries deviate from it, records the
 * deviations. distance() then reads either the full rows or the deviations, with the same result.
 */
#include "stats/locus_allele_table.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_map>

// An untyped side adds 0 and has to be tested first, because the slots serve as array indices
// below. Symbol distances take precedence over squared sizes, and without either the result is 1
// for different slots.
std::int64_t LocusAlleleTable::locus_distance(int x, int y) const {
  if (x < 0 || y < 0) return 0;
  if (symbols > 0) return symbol_distance_of(x, y);
  if (squared_sizes) {
    // The locus minimum was subtracted from both sizes, so it cancels here; this holds because
    // both slots belong to one locus.
    const std::int64_t diff = sizes[static_cast<std::size_t>(x)] - sizes[static_cast<std::size_t>(y)];
    return diff * diff;
  }
  return x != y;
}

std::int64_t LocusAlleleTable::distance(int a, int b) const {
  if (!by_differences) {
    const std::span<const int> x = row(a), y = row(b);
    std::int64_t d = 0;
    for (std::size_t l = 0; l < x.size(); ++l) d += locus_distance(x[l], y[l]);
    return d;
  }
  // What two rows of the common slots add, then the loci where either row differs.
  const std::span<const std::uint64_t> da = difference_row(a), db = difference_row(b);
  // x and y walk the differing slots of each row, which are stored in locus order. They stay in
  // step because bits are taken from low to high and a pointer advances only where its own row has
  // the bit set.
  const int* x = difference_slots.data() + difference_first[static_cast<std::size_t>(a)];
  const int* y = difference_slots.data() + difference_first[static_cast<std::size_t>(b)];
  std::int64_t d = common_distance;
  for (std::size_t w = 0; w < da.size(); ++w)
    for (std::uint64_t bits = da[w] | db[w]; bits != 0; bits &= bits - 1) {
      // Isolates the lowest set bit: binary 1100 gives 0100, and countr_zero gives 2, which in
      // word 1 means locus 66.
      const std::uint64_t bit = bits & -bits;
      const std::size_t l = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      const int c = common_slot[l];
      // common_distance already includes this locus with the common slot on both sides, so that
      // share is taken out as the real one is added.
      d += locus_distance((da[w] & bit) != 0 ? *x++ : c, (db[w] & bit) != 0 ? *y++ : c) - locus_distance(c, c);
    }
  return d;
}

void index_common_slots(LocusAlleleTable& t) {
  const std::size_t H = static_cast<std::size_t>(t.haplotypes), L = static_cast<std::size_t>(t.loci);
  const std::size_t slots = t.first_slot.empty() ? 0 : static_cast<std::size_t>(t.first_slot.back());
  // Rows per slot, then per locus the rows not typed there.
  std::vector<std::size_t> held(slots + L, 0);
  for (std::size_t h = 0; h < H; ++h)
    for (std::size_t l = 0; l < L; ++l) {
      const int s = t.slots[h * L + l];
      ++held[s < 0 ? slots + l : static_cast<std::size_t>(s)];
    }
  t.common_slot.assign(L, -1);
  std::size_t differing = 0;
  for (std::size_t l = 0; l < L; ++l) {
    // Untyped haplotypes are the first candidate. A slot must beat them strictly, and of equally
    // common slots the lowest wins.
    std::size_t most = held[slots + l];
    for (int s = t.first_slot[l]; s < t.first_slot[l + 1]; ++s)
      if (held[static_cast<std::size_t>(s)] > most) {
        most = held[static_cast<std::size_t>(s)];
        t.common_slot[l] = s;
      }
    differing += H - most;
  }
  // A differing entry costs a count about twice what reading a row's entry does.
  t.by_differences = 2 * differing <= H * L;
  // With 10 haplotypes at 4 loci, 20 differing entries out of 40 still select the difference form,
  // while 21 do not.
  if (!t.by_differences) {
    std::vector<int>().swap(t.common_slot);
    return;
  }
  t.difference_words = (L + 63) / 64;
  t.differences.assign(H * t.difference_words, 0);
  // Starts at 0 and gains the running end after each haplotype, so the slots of haplotype h lie
  // between entries h and h + 1.
  t.difference_first.assign(1, 0);
  t.difference_slots.clear();
  for (std::size_t h = 0; h < H; ++h) {
    for (std::size_t l = 0; l < L; ++l) {
      const int s = t.slots[h * L + l];
      if (s == t.common_slot[l]) continue;
      // Locus 70, for example, is bit 6 of the row's word 1.
      t.differences[h * t.difference_words + l / 64] |= std::uint64_t{1} << (l % 64);
      t.difference_slots.push_back(s);
    }
    t.difference_first.push_back(t.difference_slots.size());
  }
  // Symbol distances must be in place before this sum is formed, since distance() subtracts the
  // same terms again.
  t.common_distance = 0;
  for (std::size_t l = 0; l < L; ++l) t.common_distance += t.locus_distance(t.common_slot[l], t.common_slot[l]);
}

std::optional<LocusAlleleTable> locus_allele_table(int haplotypes, int loci,
                                                   std::span<const std::optional<std::int64_t>> keys,
                                                   bool squared_sizes, double gene_copies) {
  LocusAlleleTable t;
  t.haplotypes = std::max(haplotypes, 0);
  t.loci = std::max(loci, 0);
  t.squared_sizes = squared_sizes;
  const std::size_t H = static_cast<std::size_t>(t.haplotypes), L = static_cast<std::size_t>(t.loci);
  // Fewer keys would be read past their end; surplus keys are ignored.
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
      // A known key keeps its slot and next advances for a new one. Keys 12, 14, 12 at the first
      // locus give slots 0, 1, 0, and the second locus starts at 2. Clearing the map per locus
      // keeps equal keys of different loci apart.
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
    // Formed in double because the difference of two 64-bit keys can overflow. The limit below is
    // checked before sizes are subtracted as integers.
    const double range = static_cast<double>(*hi) - static_cast<double>(*lo);
    largest += range * range;
    const std::int64_t smallest = *lo;
    if (range > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    // keys_of_locus is in slot order, so sizes stays aligned with the slot numbers across loci.
    for (const std::int64_t key : keys_of_locus) t.sizes.push_back(key - smallest);
  }
  t.first_slot.push_back(next);
  // Within a sample the sums reach n times the sum of squares of n copies: at most
  // N^2 times the largest distance of each locus.
  const double copies = std::max(gene_copies, static_cast<double>(t.haplotypes));
  // The negated comparison also refuses a NaN, which would pass a plain greater-than test.
  if (!(copies * copies * largest <= 9007199254740992.0)) return std::nullopt;
  index_common_slots(t);
  return t;
}
