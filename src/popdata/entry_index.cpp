/*
 * Indexes a haplotype list by definition, so that repeated definitions are found by one hash
 * look-up instead of a search.
 */
#include "popdata/entry_index.h"

#include <memory>


EntryIndex::EntryIndex(HaploFreqList& list) : list_(list) {
  for (long i = 0; i < list.count(); ++i) {
    if (HaploFreq* e = list[i]) by_def_.try_emplace(e->def, e);
  }
}

bool EntryIndex::add(HaploDef* def, int count) {
  auto [it, fresh] = by_def_.try_emplace(def, nullptr);
  if (!fresh) {
    it->second->count += count;
    return true;
  }
  auto entry = std::make_unique<HaploFreq>(HaploFreq{def, count});
  it->second = entry.get();
  // A refused entry is destroyed, so its pointer must leave the index.
  if (!list_.add(std::move(entry))) by_def_.erase(it);
  return false;
}
