#include "stats/haplotype_list_columns.h"

#include <algorithm>

#include "input/haplo_def.h"
#include "popdata/slot_access.h"

HaplotypeListColumns::HaplotypeListColumns(const HaploFreqList& list) {
  for (long i = 0; i < list.count(); ++i) {
    const HaploFreq* e = slot_at(list, i);
    if (e && e->def) entries_.push_back(e);
  }
  if (entries_.empty()) return;
  const std::vector<TAllele*>& first = entries_.front()->def->alleles;
  shortest_ = first.size();
  for (const HaploFreq* e : entries_) {
    shortest_ = std::min(shortest_, e->def->alleles.size());
    total_ += e->count;
  }
  same_.assign(shortest_, 1);
  const HaploDef* previous = entries_.front()->def;
  for (const HaploFreq* e : entries_) {
    if (e->def == previous) continue;
    previous = e->def;
    TAllele* const* records = e->def->alleles.data();
    for (std::size_t k = 0; k < shortest_; ++k) same_[k] &= records[k] == first[k] ? 1 : 0;
  }
}

std::span<const RecordCount> HaplotypeListColumns::at(std::size_t k) {
  column_.clear();
  if (k < shortest_ && same_[k]) {
    if (TAllele* a = entries_.front()->def->alleles[k]) column_.push_back({a, total_});
    return column_;
  }
  for (const HaploFreq* e : entries_) {
    if (k >= e->def->alleles.size()) continue;
    TAllele* a = e->def->alleles[k];
    if (!a) continue;
    auto found = std::find_if(column_.begin(), column_.end(), [a](const RecordCount& r) { return r.record == a; });
    if (found != column_.end())
      found->count += e->count;
    else
      column_.push_back({a, e->count});
  }
  return column_;
}
