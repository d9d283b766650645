#include <cstdint>
#include <new>
#include <vector>

#include "core/message_log.h"
#include "input/haplo_def.h"
#include "popdata/allele.h"
#include "popdata/slot_access.h"
#include "stats/pop_genetics.h"

int PopGenetics::compare_haplotypes() {
  const HaploFreq* first = slot_at(hapl_list, 0);
  if (!first) {
    message_log.report(ERROR, "PopGenetics::compare_haplotypes()", MessageCode::haplotype_list_empty);
    return 0;
  }
  const std::size_t L = first->def ? first->def->alleles.size() : 0;
  const char missing_text[2] = {profile.MissingData, '\0'};
  auto allele_at = [](const HaploFreq* e, std::size_t k) -> const TAllele* {
    return e && e->def && k < e->def->alleles.size() ? e->def->alleles[k] : nullptr;
  };
  auto is_missing = [&](const TAllele* a) { return !a || a->name.view() == missing_text; };
  try {
    locus_missing_freq.assign(L, 0.0);
    locus_usable.assign(L, 1);
    polymorphic_loci.assign(L, 0);
  } catch (const std::bad_alloc&) {
    std::vector<double>().swap(locus_missing_freq);
    std::vector<std::uint8_t>().swap(locus_usable);
    std::vector<std::uint8_t>().swap(polymorphic_loci);
    message_log.report(MEMORY, "PopGenetics::compare_haplotypes", MessageCode::not_enough_memory);
    return 0;
  }
  for (long h = 0; h < hapl_list.count(); ++h) {
    const HaploFreq* e = slot_at(hapl_list, h);
    for (std::size_t k = 0; k < L; ++k)
      if (e && is_missing(allele_at(e, k))) locus_missing_freq[k] += e->count;
  }
  for (std::size_t k = 0; k < L; ++k) {
    const TAllele* reference = nullptr;
    for (long h = 0; h < hapl_list.count(); ++h) {
      const TAllele* a = allele_at(slot_at(hapl_list, h), k);
      if (is_missing(a)) continue;
      if (!reference) {
        reference = a;
      } else if (a != reference) {  // one record per allele name of a locus
        polymorphic_loci[k] = 1;
        break;
      }
    }
  }
  num_usable_loci = 0;
  num_polymorphic_loci = 0;
  for (std::size_t k = 0; k < L; ++k) {
    if (sample_size != 0.0) locus_missing_freq[k] /= sample_size;
    locus_usable[k] = locus_missing_freq[k] <= missing_data_level ? 1 : 0;
    if (!locus_usable[k]) continue;
    ++num_usable_loci;
    if (polymorphic_loci[k]) ++num_polymorphic_loci;
  }
  return 1;
}
