#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/locus_patterns.h"

// A value of a locus of an allele database that depends on the locus's alleles and
// counts only, worked out once per list that loci kept without records share: the
// monomorphic sites of a sequence share a few. A locus of records is worked out each
// time.
template <class T>
class PlainPatternValues {
 public:
  // The value of locus k of `db`: `compute()` unless its list's value is kept.
  template <class Compute>
  T at(const TAlleleDB& db, long k, Compute compute) {
    const LocusPatterns::Id id = db.plain_pattern(k);
    if (id == LocusPatterns::none) return compute();
    for (const auto& [kept, value] : kept_)
      if (kept == id) {
        ++taken_;
        return value;
      }
    T value = compute();
    if (kept_.size() < most_kept) kept_.emplace_back(id, value);
    return value;
  }
  // The loci whose value was taken from an earlier one.
  std::size_t taken() const { return taken_; }

  // Sought one by one: a table's monomorphic sites hold a handful of lists.
  static constexpr std::size_t most_kept = 16;

 private:
  std::vector<std::pair<LocusPatterns::Id, T>> kept_;
  std::size_t taken_ = 0;
};
