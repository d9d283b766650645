/*
 * Sums, over the samples that a structure groups, the copies of each haplotype definition of a
 * list, and tells whether the structure leaves a sample out. Both functions build the member set
 * of the structure once and test the sample slots against it. Definitions are matched by address,
 * not by content.
 */
#include "samples/structure_copy_counts.h"

#include <unordered_map>
#include <unordered_set>

#include "input/haplo_db.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"
#include "samples/samples.h"
#include "samples/structure.h"

std::vector<std::int64_t> structure_copy_counts(const Haplo_DB& list, const Samples& samples, const Structure& structure) {
  // emplace keeps the first index if a definition stands in two slots, so the later slot stays at
  // 0.
  std::unordered_map<const HaploDef*, std::size_t> position;
  for (long i = 0; i < list.haplotypes.count(); ++i)
    if (const HaploDef* def = slot_at(list.haplotypes, i)) position.emplace(def, static_cast<std::size_t>(i));
  std::vector<std::int64_t> counts(static_cast<std::size_t>(list.haplotypes.count()), 0);
  bool grouped = false;
  const std::unordered_set<const Population*> members = structure.members();
  for (long s = 0; s < samples.populations.count(); ++s) {
    const Population* p = slot_at(samples.populations, s);
    if (!p || !members.contains(p)) continue;
    grouped = true;
    for (long e = 0; e < p->hapl_list.count(); ++e) {
      const HaploFreq* entry = slot_at(p->hapl_list, e);
      if (!entry) continue;
      const auto at = position.find(entry->def);
      if (at != position.end()) counts[at->second] += entry->count;
    }
  }
  // Grouped samples without a matching entry give a vector of zeros, which differs from this empty
  // one.
  if (!grouped) counts.clear();
  return counts;
}

bool structure_holds_every_sample(const Samples& samples, const Structure& structure) {
  const std::unordered_set<const Population*> members = structure.members();
  for (long s = 0; s < samples.populations.count(); ++s) {
    // An empty slot is passed over, so a list without samples gives true.
    const Population* p = slot_at(samples.populations, s);
    if (p && !members.contains(p)) return false;
  }
  return true;
}
