#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "popdata/slot_access.h"
#include "stats/haplotype_list_columns.h"
#include "stats/pop_genetics.h"

int PopGenetics::compare_haplotypes() {
  const HaploFreq* first = slot_at(hapl_list, 0);
  if (!first) {
    message_log.report(ERROR, "PopGenetics::compare_haplotypes()", MessageCode::haplotype_list_empty);
    return 0;
  }
  const std::size_t L = first->def ? first->def->alleles.size() : 0;
  const char missing_text[2] = {profile.MissingData, '\0'};
  const std::string_view missing_name(missing_text);
  try {
    locus_missing_freq.assign(L, 0.0);
    locus_usable.assign(L, 1);
    polymorphic_loci.assign(L, 0);
    // Locus by locus, the records the entries hold with their counts, in order of first
    // appearance: the first one not missing is the locus's reference, and another record
    // makes the locus polymorphic. What no record counts (no definition, a definition
    // too short for the locus, no record) is missing.
    std::int64_t total = 0;
    for (long h = 0; h < hapl_list.count(); ++h)
      if (const HaploFreq* e = slot_at(hapl_list, h)) total += e->count;
    HaplotypeListColumns columns(hapl_list);
    for (std::size_t k = 0; k < L; ++k) {
      std::int64_t held = 0;
      const RecordCount* reference = nullptr;
      for (const RecordCount& r : columns.at(k)) {
        if (r.name() == missing_name) continue;
        held += r.count;
        if (!reference)
          reference = &r;
        else if (r.record != reference->record)  // one record per allele name of a locus
          polymorphic_loci[k] = 1;
      }
      locus_missing_freq[k] = static_cast<double>(total - held);
    }
  } catch (const std::bad_alloc&) {
    std::vector<double>().swap(locus_missing_freq);
    std::vector<std::uint8_t>().swap(locus_usable);
    std::vector<std::uint8_t>().swap(polymorphic_loci);
    message_log.report(MEMORY, "PopGenetics::compare_haplotypes", MessageCode::not_enough_memory);
    return 0;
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
