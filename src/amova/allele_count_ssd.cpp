/*
 * Turns a sample's gene copies into counts per locus, from which the sums of distances over pairs
 * follow without visiting the pairs. count_alleles() fills the counts, add_allele_counts() pools
 * samples, and the two ssd functions read them. The table chooses among three distances: squared
 * size differences, distances between symbols, or 0 for the same allele and 1 for different ones.
 * Counts must be read with the kind of table that filled them, since squared sizes leave `copies`
 * unfilled.
 */
#include "amova/allele_count_ssd.h"

#include <algorithm>
#include <bit>

#include "stats/locus_allele_table.h"

int count_alleles(const LocusAlleleTable& table, std::span<const int> haplotypes, AlleleCounts& counts) {
  const std::size_t L = static_cast<std::size_t>(table.loci);
  counts.typed.assign(L, 0);
  if (table.squared_sizes) {
    counts.size_sum.assign(L, 0);
    counts.size_square_sum.assign(L, 0);
  } else {
    // The last entry of first_slot is the number of slots over all loci.
    counts.copies.assign(static_cast<std::size_t>(table.first_slot.empty() ? 0 : table.first_slot.back()), 0);
  }
  // Adds `sign` copies of slot `slot` at locus `l`.
  const auto add = [&](std::size_t l, int slot, std::int64_t sign) {
    // A negative slot is an untyped copy: it enters no count, so the number of typed copies can
    // differ between loci.
    if (slot < 0) return;
    counts.typed[l] += sign;
    if (table.squared_sizes) {
      const std::int64_t x = table.sizes[static_cast<std::size_t>(slot)];
      counts.size_sum[l] += sign * x;
      counts.size_square_sum[l] += sign * x * x;
    } else {
      counts.copies[static_cast<std::size_t>(slot)] += sign;
    }
  };
  // By rows: every entry of a copy's row. By differences: every copy counts as holding
  // the common slots; a copy's differing entries then take the common slot back and
  // add their own.
  std::int64_t n = 0;
  int bad = -1;
  for (std::size_t t = 0; t < haplotypes.size(); ++t) {
    const int h = haplotypes[t];
    if (h < 0 || h >= table.haplotypes) {
      // Only the first bad position is kept, but the valid rows after it are still counted.
      if (bad < 0) bad = static_cast<int>(t);
      continue;
    }
    ++n;
    if (!table.by_differences) {
      const std::span<const int> row = table.row(h);
      for (std::size_t l = 0; l < L; ++l) add(l, row[l], 1);
      counts.entries_read += static_cast<std::int64_t>(L);
      continue;
    }
    // The differing slots lie in the order of the set bits, so the pointer moves one step per bit.
    const int* slot = table.difference_slots.data() + table.difference_first[static_cast<std::size_t>(h)];
    const std::span<const std::uint64_t> differs = table.difference_row(h);
    for (std::size_t w = 0; w < differs.size(); ++w)
      for (std::uint64_t bits = differs[w]; bits != 0; bits &= bits - 1) {
        // Bit 5 of word 1 is locus 64 + 5 = 69.
        const std::size_t l = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        // Counts may fall below zero until the last loop adds the common slots: with 10 copies, 3
        // of them differing, the common slot goes to -3 and ends at 7.
        add(l, table.common_slot[l], -1);
        add(l, *slot++, 1);
        ++counts.entries_read;
      }
  }
  // n leaves out the rows outside the table, so they add no common slots either.
  if (table.by_differences)
    for (std::size_t l = 0; l < L; ++l) add(l, table.common_slot[l], n);
  return bad;
}

void clear_allele_counts(AlleleCounts& counts) {
  for (std::vector<std::int64_t>* v : {&counts.copies, &counts.typed, &counts.size_sum, &counts.size_square_sum})
    std::fill(v->begin(), v->end(), 0);
}

void add_allele_counts(AlleleCounts& into, const AlleleCounts& from) {
  const auto add = [](std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    if (a.size() < b.size()) a.resize(b.size(), 0);
    for (std::size_t k = 0; k < b.size(); ++k) a[k] += b[k];
  };
  add(into.copies, from.copies);
  add(into.typed, from.typed);
  add(into.size_sum, from.size_sum);
  add(into.size_square_sum, from.size_square_sum);
}

std::int64_t within_allele_ssd(const LocusAlleleTable& table, const AlleleCounts& counts) {
  std::int64_t s = 0;
  for (std::size_t l = 0; l < counts.typed.size(); ++l) {
    const std::int64_t n = counts.typed[l];
    // Sizes 2, 2 and 5 give 3 * 33 - 9 * 9 = 18, the same as 0 + 9 + 9 over the three pairs.
    if (table.squared_sizes) {
      // Sum over the pairs of (x - y)^2 = n sum x^2 - (sum x)^2.
      s += n * counts.size_square_sum[l] - counts.size_sum[l] * counts.size_sum[l];
      continue;
    }
    const auto first = static_cast<std::size_t>(table.first_slot[l]), last = static_cast<std::size_t>(table.first_slot[l + 1]);
    if (table.symbols > 0) {
      // Every two slots' copies times the distance of their symbols.
      for (std::size_t a = first; a < last; ++a) {
        const std::int64_t c = counts.copies[a];
        if (c == 0) continue;
        const int x = static_cast<int>(a);
        // Pairs within one slot are weighted too, as the table may give a symbol a distance to
        // itself.
        s += c * (c - 1) / 2 * table.symbol_distance_of(x, x);
        // Starting at a + 1 takes each pair of slots once.
        for (std::size_t b = a + 1; b < last; ++b) s += c * counts.copies[b] * table.symbol_distance_of(x, static_cast<int>(b));
      }
      continue;
    }
    // The pairs of typed copies less those of one allele.
    s += n * (n - 1) / 2;
    // Copies 3 and 2 give 10 - 3 - 1 = 6, the 3 * 2 pairs of different alleles.
    for (std::size_t a = first; a < last; ++a) s -= counts.copies[a] * (counts.copies[a] - 1) / 2;
  }
  return s;
}

std::int64_t between_allele_ssd(const LocusAlleleTable& table, const AlleleCounts& a, const AlleleCounts& b) {
  std::int64_t s = 0;
  const std::size_t L = std::min(a.typed.size(), b.typed.size());
  if (table.squared_sizes) {
    // Sum over the pairs of (x - y)^2 = n_b sum x^2 + n_a sum y^2 - 2 sum x sum y.
    for (std::size_t l = 0; l < L; ++l)
      s += b.typed[l] * a.size_square_sum[l] + a.typed[l] * b.size_square_sum[l] - 2 * a.size_sum[l] * b.size_sum[l];
    return s;
  }
  if (table.symbols > 0) {
    for (std::size_t l = 0; l < L; ++l) {
      const auto first = static_cast<std::size_t>(table.first_slot[l]), last = static_cast<std::size_t>(table.first_slot[l + 1]);
      for (std::size_t x = first; x < last; ++x) {
        if (a.copies[x] == 0) continue;
        // Starts at `first`, not after x: the copies come from two samples, so (x, y) and (y, x)
        // are different pairs.
        for (std::size_t y = first; y < last; ++y)
          s += a.copies[x] * b.copies[y] * table.symbol_distance_of(static_cast<int>(x), static_cast<int>(y));
      }
    }
    return s;
  }
  for (std::size_t l = 0; l < L; ++l) s += a.typed[l] * b.typed[l];
  const std::size_t slots = std::min(a.copies.size(), b.copies.size());
  // Slots are numbered across all loci, so one loop serves them all. At one locus, copies 3 and 2
  // against 1 and 4 give 25 - 3 - 8 = 14, which is 3 * 4 + 2 * 1.
  for (std::size_t k = 0; k < slots; ++k) s -= a.copies[k] * b.copies[k];
  return s;
}
