#pragma once

#include <unordered_map>

#include "popdata/population.h"

// The entries of a sample's haplotype list by definition, first entry wins: a haplotype
// entered again adds its count to its first entry instead of making a second one.
class EntryIndex {
 public:
  explicit EntryIndex(HaploFreqList& list);
  // Adds `count` to the entry of `def` (a sum past the largest int stops there), or
  // appends a new entry with that count. True when the count went to an entry already
  // listed.
  bool add(HaploDef* def, int count);

 private:
  HaploFreqList& list_;
  std::unordered_map<const HaploDef*, HaploFreq*> by_def_;
};
