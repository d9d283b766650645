#include "stats/haplotype_list_columns.h"

#include <algorithm>
#include <unordered_set>

#include "input/haplo_def.h"
#include "popdata/slot_access.h"

HaplotypeListColumns::HaplotypeListColumns(const HaploFreqList& list) {
  for (long i = 0; i < list.count(); ++i) {
    const HaploFreq* e = slot_at(list, i);
    if (e && e->def) entries_.push_back(e);
  }
  if (entries_.empty()) return;
  const AlleleRecords& first = entries_.front()->def->alleles;
  shortest_ = first.size();
  for (const HaploFreq* e : entries_) {
    shortest_ = std::min(shortest_, e->def->alleles.size());
    total_ += e->count;
  }
  same_.assign(shortest_, 1);
  // Definitions decoded together are compared by their codes, each distinct one once.
  const CodedAlleles* first_coded = first.coded();
  std::unordered_set<const void*> compared = {entries_.front()->def, first_coded};
  for (const HaploFreq* e : entries_) {
    const AlleleRecords& records = e->def->alleles;
    const CodedAlleles* coded = records.coded();
    if (!compared.insert(coded ? static_cast<const void*>(coded) : e->def).second) continue;
    if (coded && first_coded && coded->columns == first_coded->columns) {
      const std::uint8_t* mine = coded->codes.data();
      const std::uint8_t* lead = first_coded->codes.data();
      for (std::size_t k = 0; k < shortest_; ++k) same_[k] &= mine[k] == lead[k] ? 1 : 0;
    } else {
      for (std::size_t k = 0; k < shortest_; ++k) same_[k] &= records[k] == first[k] ? 1 : 0;
    }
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
