#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "core/message_log.h"
#include "input/haplo_db.h"
#include "input/settings.h"
#include "popdata/allele.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

namespace {

// Look-ups by definition text over a haplotype list, first match in list order, kept
// up to date as definitions are appended.
class DefinitionIndex {
 public:
  explicit DefinitionIndex(Haplo_DB& list) : list_(list) {
    for (long i = 0; i < list.haplotypes.count(); ++i) {
      if (HaploDef* d = list.haplotypes[i]) by_text_.try_emplace(d->definition.str(), d);
    }
  }
  HaploDef* find(const my_string& text) const {
    auto it = by_text_.find(text.str());
    return it == by_text_.end() ? nullptr : it->second;
  }
  // Appends the definition to the list; null when the list cannot grow.
  HaploDef* append(std::unique_ptr<HaploDef> def) {
    HaploDef* added = def.get();
    if (!list_.haplotypes.add(std::move(def))) return nullptr;
    by_text_.try_emplace(added->definition.str(), added);
    return added;
  }

 private:
  Haplo_DB& list_;
  std::unordered_map<std::string, HaploDef*> by_text_;
};

// Counts entries of a sample's haplotype list by definition, first entry wins.
class EntryIndex {
 public:
  explicit EntryIndex(HaploFreqList& list) : list_(list) {
    for (long i = 0; i < list.count(); ++i) {
      if (HaploFreq* e = list[i]) by_def_.try_emplace(e->def, e);
    }
  }
  // Adds `count` to the entry of `def`, or appends a new entry with that count.
  void add(HaploDef* def, int count) {
    auto [it, fresh] = by_def_.try_emplace(def, nullptr);
    if (!fresh) {
      it->second->count += count;
      return;
    }
    auto entry = std::make_unique<HaploFreq>(HaploFreq{def, count});
    it->second = entry.get();
    if (!list_.add(std::move(entry))) by_def_.erase(it);
  }

 private:
  HaploFreqList& list_;
  std::unordered_map<const HaploDef*, HaploFreq*> by_def_;
};

std::unique_ptr<HaploDef> numbered_definition(int k, const my_string& text) {
  auto def = std::make_unique<HaploDef>();
  std::string id = "h";
  id += std::to_string(k);
  def->id = id;
  def->index = k;
  def->definition = text;
  return def;
}

}  // namespace

void Population::haplotype_transf(Haplo_DB& list) {
  const char* const location = "Population::haplotype_transf()";
  if (hapl_list.count() > 0) {
    hapl_list.flush();
    message_log.report(WARNING, location, MessageCode::haplotype_db_not_empty_flushing_db);
  }
  for (long i = 0; i < list.haplotypes.count(); ++i) {
    HaploDef* def = list.haplotypes[i];
    if (def) hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, def->count}));
  }
  if (hapl_list.count() != list.haplotypes.count())
    message_log.report(WARNING, location, MessageCode::suspicious_haplotype_db_transfer);
}

void Population::phen_db_to_gam(Haplo_DB& list, const settings& www) {
  hapl_list.flush();
  hapl_list.resize(2 * phen_db.phenotypes.count());
  int k = static_cast<int>(list.haplotypes.count());
  DefinitionIndex definitions(list);
  EntryIndex entries(hapl_list);
  const bool copies_wanted = (www.TaskNumber & (TASK_AMOVA | TASK_PAIRWISE_FST)) != 0;

  for (long p = 0; p < phen_db.phenotypes.count(); ++p) {
    const TPhenotype* phenotype = phen_db.phenotypes[p];
    if (!phenotype) continue;
    const int c = static_cast<int>(phenotype->count);
    HaploDef* gametes[2] = {nullptr, nullptr};
    for (int g = 0; g < 2; ++g) {
      my_string text = g == 0 ? phenotype->data1 : phenotype->data2;
      if (locus_separator) collapse_char_runs(my_string(text), text, locus_separator);
      HaploDef* def = definitions.find(text);
      if (def) {
        def->count += c;
      } else {
        auto fresh = numbered_definition(++k, text);
        fresh->count = c;
        def = definitions.append(std::move(fresh));
      }
      gametes[g] = def;
    }
    if (copies_wanted) {
      for (int i = 0; i < c; ++i) {
        gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{gametes[0], 1}));
        gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{gametes[1], 1}));
      }
    }
    for (HaploDef* def : gametes) {
      if (def) entries.add(def, c);
    }
  }
  num_entries = static_cast<int>(hapl_list.count());
  gametes_entered = 1;
}

void Population::h_pop_db_to_gam(Haplo_DB& list, HaploFreqList* target) {
  HaploFreqList& counted = target ? *target : hapl_list;
  int k = static_cast<int>(list.haplotypes.count());
  DefinitionIndex definitions(list);
  EntryIndex entries(counted);

  for (const auto& h : hapl_db.haplotypes()) {
    const int m = static_cast<int>(h->freq * sample_size + 0.5);
    if (m == 0) continue;
    my_string text;
    for (long l = 0; l < h->num_loci(); ++l) {
      text += allele_name_or_empty(h->allele(l));
      if (h->separator && l + 1 < h->num_loci()) text += h->separator;
    }
    HaploDef* def = definitions.find(text);
    if (def) {
      def->count += m;
    } else {
      for (const TAllele* a : h->alleles()) {
        if (!a) {
          message_log.report(ERROR, "Population::h_pop_db_to_gam()", MessageCode::allele_not_found_db);
          return;
        }
      }
      auto fresh = numbered_definition(++k, text);
      fresh->alleles = h->alleles();
      fresh->count = m;
      def = definitions.append(std::move(fresh));
      if (!def) continue;
    }
    entries.add(def, m);
  }
  num_entries = static_cast<int>(counted.count());
  double total = 0.0;
  for (long i = 0; i < counted.count(); ++i) {
    if (const HaploFreq* e = counted[i]) total += e->count;
  }
  sample_size = total;
}
