/*
 * Tidies a sample before its statistics: it merges haplotype entries that share a definition, and
 * flags the loci at which the phenotypes show more than one known allele. The per-locus tables
 * read those flags, except for DNA genotypes.
 */
#include "stats/standin_pop_genetics.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/message_log.h"
#include "popdata/allele_db.h"
#include "popdata/pop_haplotype.h"
#include "popdata/slot_access.h"
#include "stats/bnum_mat.h"

void PopGenetics::release_static_tables() { release_stirling_table(); }

// Entries are matched by the address of their definition, and keep the order of first appearance:
// A 3, B 2, A 4 become A 7, B 2.
int PopGenetics::check_phaplodef_redond() {
  try {
    std::vector<std::unique_ptr<HaploFreq>> merged;
    std::unordered_map<const HaploDef*, HaploFreq*> by_def;
    for (long i = 0; i < hapl_list.count(); ++i) {
      const HaploFreq* entry = slot_at(hapl_list, i);
      if (!entry) continue;
      auto [it, fresh] = by_def.try_emplace(entry->def, nullptr);
      if (!fresh) {
        it->second->count += entry->count;
        continue;
      }
      merged.push_back(std::make_unique<HaploFreq>(*entry));
      it->second = merged.back().get();
    }
    // Emptied only once the copies exist, so an allocation failure while merging leaves the list
    // as it was.
    hapl_list.flush();
    for (auto& entry : merged) hapl_list.add(std::move(entry));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopGenetics::check_phaplodef_redond()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

int PopGenetics::compare_phenotypes() {
  const long L = allele_db ? allele_db->num_loci() : 0;
  num_polymorphic_loci = 0;
  polymorphic_loci.assign(static_cast<std::size_t>(L), 0);
  const char missing = profile.MissingData;
  auto is_missing = [missing](const TAllele* a) { return !a || (a->name.length() > 0 && a->name[0] == missing); };
  auto allele_at = [](const TPopHaplotype* h, long k) -> const TAllele* {
    return h && k < h->num_loci() ? h->allele(k) : nullptr;
  };
  for (long k = 0; k < L; ++k) {
    const TPhenotype* first = slot_at(phen_db.phenotypes, 0);
    const TAllele* reference = first ? allele_at(first->pseudo_hapl1.get(), k) : nullptr;
    // If the first gamete is missing here, the first known allele found later becomes the
    // reference: with ?, 101, 101, 103 and ? as missing, 103 flags the locus.
    bool known = !is_missing(reference);
    for (long p = 0; p < phen_db.phenotypes.count() && !polymorphic_loci[k]; ++p) {
      const TPhenotype* ph = slot_at(phen_db.phenotypes, p);
      if (!ph) continue;
      for (const TPopHaplotype* gamete : {ph->pseudo_hapl1.get(), ph->pseudo_hapl2.get()}) {
        const TAllele* a = allele_at(gamete, k);
        if (is_missing(a) || (reference && a->name == reference->name)) continue;
        if (known) {
          polymorphic_loci[k] = 1;
          ++num_polymorphic_loci;
          // Leaves the gamete loop only; the flag then ends the phenotype loop, so a locus is
          // counted once.
          break;
        }
        reference = a;
        known = true;
      }
    }
  }
  return 1;
}
