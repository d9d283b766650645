#include "input/haplo_text_index.h"

void HaploTextIndex::clear() {
  positions_.clear();
  indexed_.clear();
}

// Takes in the definitions appended since the last look-up; starts again when the
// indexed part of the list no longer ends with the same definition (removals, flushes).
void HaploTextIndex::update(my_ptr_vector<HaploDef>& list) {
  const long n = list.count();
  HaploDef** items = list.data();
  const long known = static_cast<long>(indexed_.size());
  if (known > n || (known > 0 && items[known - 1] != indexed_.back())) {
    clear();
    update(list);
    return;
  }
  for (long i = known; i < n; ++i) {
    const HaploDef* def = items[i];
    if (def) positions_.try_emplace((def->*text_).str(), i);
    indexed_.push_back(def);
  }
}

HaploDef* HaploTextIndex::find(my_ptr_vector<HaploDef>& list, const std::string& text) {
  update(list);
  const auto found = positions_.find(text);
  if (found == positions_.end()) return nullptr;
  HaploDef* def = list.data()[found->second];
  if (def && (def->*text_).view() == text) return def;
  // The indexed text changed in place: look again over a fresh index.
  clear();
  update(list);
  const auto again = positions_.find(text);
  return again == positions_.end() ? nullptr : list.data()[again->second];
}
