#include "samples/haplotype_merge.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "popdata/allele.h"
#include "samples/haplotype_classes.h"
#include "samples/samples.h"

namespace {

bool missing_allele(const TAllele* a, char missing) {
  return !a || a->name.view() == std::string_view(&missing, 1);
}

// Whether the two hold the same allele wherever both hold one.
bool alleles_match(const HaploDef& a, const HaploDef& b, char missing) {
  const std::size_t n = std::min(a.alleles.size(), b.alleles.size());
  for (std::size_t k = 0; k < n; ++k) {
    const TAllele* x = a.alleles[k];
    const TAllele* y = b.alleles[k];
    if (x != y && !missing_allele(x, missing) && !missing_allele(y, missing)) return false;
  }
  return true;
}

void set_definition_text(HaploDef& def, const std::vector<TAllele*>& alleles, char missing, char separator) {
  std::string text;
  for (const TAllele* a : alleles) {
    if (separator != 0 && !text.empty()) text += separator;
    if (a)
      text += separator == 0 ? a->name.view().substr(0, 1) : a->name.view();
    else
      text += missing;
  }
  def.definition = my_string(text);
}

}  // namespace

std::vector<int> haplotype_merge_classes(std::span<HaploDef* const> defs, char missing) {
  // Identical definitions match the same ones: the classes are found among the
  // distinct definitions, which one-line-per-sequence data hold far fewer of.
  std::vector<int> distinct_of(defs.size(), -1);
  std::vector<const HaploDef*> distinct;
  std::vector<int> distinct_index;
  std::unordered_multimap<std::size_t, int> by_hash;
  for (std::size_t p = 0; p < defs.size(); ++p) {
    const HaploDef* def = defs[p];
    if (!def) continue;
    const std::size_t h = AlleleRecordsHash{}(def->alleles);
    for (auto [it, end] = by_hash.equal_range(h); it != end; ++it) {
      if (distinct[static_cast<std::size_t>(it->second)]->alleles == def->alleles) {
        distinct_of[p] = it->second;
        break;
      }
    }
    if (distinct_of[p] >= 0) continue;
    distinct_of[p] = static_cast<int>(distinct.size());
    by_hash.emplace(h, distinct_of[p]);
    distinct.push_back(def);
    distinct_index.push_back(def->index);
  }
  const std::vector<int> distinct_classes = haplotype_classes(distinct_index, [&](int a, int b) {
    return a == b || alleles_match(*distinct[static_cast<std::size_t>(a)], *distinct[static_cast<std::size_t>(b)],
                                   missing)
               ? 0.0
               : 1.0;
  });
  std::vector<int> classes(defs.size(), -1);
  for (std::size_t p = 0; p < defs.size(); ++p)
    if (distinct_of[p] >= 0) classes[p] = distinct_classes[static_cast<std::size_t>(distinct_of[p])];
  return classes;
}

int fill_class_sequences(std::span<HaploDef* const> defs, std::span<const int> classes, char missing,
                         char separator) {
  int changed = 0;
  std::unordered_map<int, std::vector<HaploDef*>> members;
  for (std::size_t p = 0; p < defs.size() && p < classes.size(); ++p)
    if (defs[p] && classes[p] >= 0) members[classes[p]].push_back(defs[p]);
  for (auto& [cls, group] : members) {
    if (group.size() < 2) continue;
    std::size_t loci = 0;
    for (const HaploDef* def : group) loci = std::max(loci, def->alleles.size());
    std::vector<TAllele*> sequence(loci, nullptr);
    for (const HaploDef* def : group)
      for (std::size_t k = 0; k < def->alleles.size(); ++k)
        if (missing_allele(sequence[k], missing) && !missing_allele(def->alleles[k], missing))
          sequence[k] = def->alleles[k];
        else if (!sequence[k])
          sequence[k] = def->alleles[k];
    for (HaploDef* def : group) {
      if (def->alleles.size() != loci) continue;
      bool filled = false;
      for (std::size_t k = 0; k < loci && !filled; ++k) filled = def->alleles[k] != sequence[k];
      if (!filled) continue;
      def->alleles = AlleleRecords(sequence);
      set_definition_text(*def, sequence, missing, separator);
      ++changed;
    }
  }
  return changed;
}

void Samples::merge_identical_haplotypes(Haplo_DB& list, std::span<const int> classes) {
  const int size = static_cast<int>(classes.size());
  std::vector<HaploDef*> by_index(classes.size(), nullptr);
  for (long p = 0; p < list.haplotypes.count(); ++p) {
    HaploDef* def = list.haplotypes[p];
    if (def && def->index >= 0 && def->index < size) by_index[static_cast<std::size_t>(def->index)] = def;
  }
  // The definition that stands for the class of `def`: the one at the index the class
  // names; null outside the classes.
  const auto class_of = [&](const HaploDef* def) -> HaploDef* {
    if (!def || def->index < 0 || def->index >= size) return nullptr;
    const int c = classes[static_cast<std::size_t>(def->index)];
    return c >= 0 && c < size ? by_index[static_cast<std::size_t>(c)] : nullptr;
  };
  for (long p = 0; p < list.haplotypes.count(); ++p) {
    HaploDef* def = list.haplotypes[p];
    HaploDef* kept = class_of(def);
    if (!kept || kept == def) continue;
    kept->count += def->count;
    def->count = 0;
  }
  for (long s = 0; s < populations.count(); ++s) {
    Population* pop = populations[s];
    if (!pop) continue;
    HaploFreqList& entries = pop->hapl_list;
    const long m = entries.count();
    std::unordered_map<const HaploDef*, HaploFreq*> first_of_class;
    for (long e = 0; e < m; ++e) {
      HaploFreq* entry = entries[e];
      HaploDef* kept = entry ? class_of(entry->def) : nullptr;
      if (!kept) continue;
      entry->def = kept;
      const auto [first, added] = first_of_class.emplace(kept, entry);
      if (added) continue;
      first->second->count += entry->count;
      entry->count = 0;
    }
    pop->num_read_hapl = static_cast<int>(m);
    for (long e = m - 1; e >= 0; --e) {
      const HaploFreq* entry = entries[e];
      if (entry && entry->count == 0) entries.remove(e);
    }
    pop->num_entries = static_cast<int>(entries.count());
  }
}
