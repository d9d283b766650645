// Look-up of haplotype definitions by their text through an index of the list.
#include "input/haplo_db.h"

void Haplo_DB::reindex() {
  definition_index_.clear();
  indexed_.clear();
  update_index();
}

// Takes in the definitions appended since the last look-up; starts again when the
// indexed part of the list no longer ends with the same definition (removals, flushes).
void Haplo_DB::update_index() {
  const long n = haplotypes.count();
  HaploDef** items = haplotypes.data();
  const long known = static_cast<long>(indexed_.size());
  if (known > n || (known > 0 && items[known - 1] != indexed_.back())) {
    reindex();
    return;
  }
  for (long i = known; i < n; ++i) {
    const HaploDef* def = items[i];
    if (def) definition_index_.try_emplace(def->definition.str(), i);
    indexed_.push_back(def);
  }
}

HaploDef* Haplo_DB::find(const my_string& text) {
  update_index();
  const auto found = definition_index_.find(text.str());
  if (found == definition_index_.end()) return nullptr;
  HaploDef* def = haplotypes.data()[found->second];
  if (def && def->definition == text) return def;
  // The indexed text changed in place: look again over a fresh index.
  reindex();
  const auto again = definition_index_.find(text.str());
  return again == definition_index_.end() ? nullptr : haplotypes.data()[again->second];
}
