#pragma once

#include <cstddef>

#include "alleles/allele_db.h"
#include "alleles/locus_patterns.h"
#include "core/small_memo.h"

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
    if (const T* kept = kept_.find(id)) return *kept;
    T value = compute();
    kept_.keep(id, value);
    return value;
  }
  // The loci whose value was taken from an earlier one.
  std::size_t taken() const { return kept_.taken(); }

 private:
  // Sought one by one: a table's monomorphic sites hold a handful of lists.
  SmallMemo<LocusPatterns::Id, T> kept_;
};
