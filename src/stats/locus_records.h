#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TAllele;

// The allele records met at one locus, known or not, in order of first appearance,
// each with its summed count and whether it is known (decided once, on its first
// appearance). One tally serves every locus in turn: clear() keeps the room.
struct LocusRecords {
  std::vector<TAllele*> records;
  std::vector<std::int64_t> counts;
  std::vector<unsigned char> known;

  void clear() {
    records.clear();
    counts.clear();
    known.clear();
  }
  // Adds c to the record's count; whether the record is known.
  template <class IsKnown>
  bool add(TAllele* a, std::int64_t c, IsKnown is_known) {
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i] == a) {
        counts[i] += c;
        return known[i] != 0;
      }
    records.push_back(a);
    counts.push_back(c);
    known.push_back(is_known(*a) ? 1 : 0);
    return known.back() != 0;
  }
};
