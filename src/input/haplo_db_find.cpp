// Look-up of haplotype definitions by their text or identifier through indexes of the list.
#include "input/haplo_db.h"

#include <string_view>
#include <unordered_map>

void Haplo_DB::reindex() { by_definition_.clear(); }

// A definition added later may take the place in memory of a deleted one, where the
// indexes would take the list for unchanged: they start again.
void Haplo_DB::remove_definitions() {
  haplotypes.flush();
  by_definition_.clear();
  by_id_.clear();
}

HaploDef* Haplo_DB::find(const my_string& text) { return by_definition_.find(haplotypes, text.str()); }

HaploDef* Haplo_DB::find_id(const std::string& id) { return by_id_.find(haplotypes, id); }

std::vector<int> Haplo_DB::definition_rows() {
  const long n = haplotypes.count();
  std::vector<int> rows(static_cast<std::size_t>(n));
  std::unordered_map<std::string_view, int> row_of_text;
  row_of_text.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const HaploDef* def = haplotypes.data()[i];
    if (!def || def->definition.is_empty()) return {};
    const int next = static_cast<int>(row_of_text.size());
    rows[static_cast<std::size_t>(i)] = row_of_text.try_emplace(def->definition.view(), next).first->second;
  }
  return rows;
}
