/*
 * Turns a haplotype list into the entries counted by the two-locus tables, merging equal
 * definition texts when every entry qualifies.
 */
#include "stats/ld_entries.h"

#include <string_view>

#include "core/text_hash.h"
#include "input/haplo_def.h"
#include "popdata/slot_access.h"
#include "stats/distance_rows.h"

std::vector<LdEntry> ld_entries(const HaploFreqList& list) {
  std::vector<LdEntry> entries;
  std::vector<std::string_view> texts;
  bool by_text = true;
  std::size_t loci = 0;
  for (long h = 0; h < list.count(); ++h) {
    const HaploFreq* e = slot_at(list, h);
    if (!e) continue;
    entries.push_back({e->def, e->count});
    if (texts.empty() && e->def) loci = e->def->alleles.size();
    by_text = by_text && e->def && !e->def->definition.is_empty() && e->def->alleles.size() >= loci;
    // One failing entry ends the collecting for good, so texts matches entries index by index
    // whenever merging goes ahead.
    if (by_text) texts.push_back(e->def->definition.view());
  }
  if (!by_text) return entries;
  const std::vector<int> rows = rows_of_texts(texts);
  std::vector<LdEntry> distinct;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto row = static_cast<std::size_t>(rows[i]);
    // Relies on rows being numbered by first appearance. Texts A, B, A with counts 2, 1, 3 have
    // rows 0, 1, 0 and give A 5 and B 1.
    if (row == distinct.size())
      distinct.push_back(entries[i]);
    else
      distinct[row].count += entries[i].count;
  }
  return distinct;
}
