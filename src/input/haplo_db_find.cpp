// Look-up of haplotype definitions by their text or identifier through indexes of the list.
#include "input/haplo_db.h"

#include <string_view>

#include "core/text_hash.h"

void Haplo_DB::reindex() { by_definition_.clear(); }

// A definition added later may take the place in memory of a deleted one, where the
// indexes would take the list for unchanged: they start again.
void Haplo_DB::remove_definitions() {
  haplotypes.flush();
  by_definition_.clear();
  by_id_.clear();
  decoded_records_.clear();
  decoded_rows_.clear();
}

HaploDef* Haplo_DB::find(const my_string& text) { return by_definition_.find(haplotypes, text.str()); }

HaploDef* Haplo_DB::find_id(const std::string& id) { return by_id_.find(haplotypes, id); }

std::vector<int> Haplo_DB::definition_rows() {
  const long n = haplotypes.count();
  std::vector<std::string_view> texts;
  texts.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const HaploDef* def = haplotypes.data()[i];
    if (!def || def->definition.is_empty()) return {};
    texts.push_back(def->definition.view());
  }
  return rows_of_texts(texts);
}
