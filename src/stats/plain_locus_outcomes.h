#pragma once

#include <cstddef>
#include <cstdint>

#include "alleles/locus_patterns.h"
#include "core/small_memo.h"

// What the per-locus walk of a sample did at a locus that both the sample's database
// and the pooled one keep without records, by what it started from: the lists the
// locus held in each, the position of the sample's allele and its gene copies. The
// outcome is the lists it holds afterwards and the locus's values. The monomorphic
// sites of a long sequence start from a few such states: each outcome is worked out at
// the first site and taken again at the others.
template <class Values>
class PlainLocusOutcomes {
 public:
  struct Start {
    LocusPatterns::Id sample;
    LocusPatterns::Id pooled;
    std::uint32_t position;
    std::int64_t count;
    bool operator==(const Start&) const = default;
  };
  struct Outcome {
    LocusPatterns::Id sample;
    LocusPatterns::Id pooled;
    Values values;
  };

  // The outcome kept for this start, or null.
  const Outcome* find(const Start& start) {
    return kept_.find(start);
  }
  // Keeps the outcome worked out from `start` (a few: past them, none).
  void keep(const Start& start, const Outcome& outcome) {
    ++worked_out_;
    kept_.keep(start, outcome);
  }

  // The loci whose outcome was kept, and those that took a kept one.
  struct Counts {
    std::size_t worked_out = 0;
    std::size_t taken = 0;
  };
  Counts counts() const { return {worked_out_, kept_.taken()}; }

  static constexpr std::size_t most_kept = 16;

 private:
  // Sought one by one: the sites of a sample share a handful of starts.
  SmallMemo<Start, Outcome, most_kept> kept_;
  std::size_t worked_out_ = 0;
};
