/*
 * Finds the loci at which single samples lack too many gene copies, by weighing every haplotype of
 * a sample by its count and comparing the missing share with the level.
 */
#include "popdata/missing_by_sample.h"

#include <algorithm>

#include "alleles/allele.h"
#include "input/haplo_def.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

std::vector<LocusMissingInSamples> loci_missing_above_level(std::span<const Population* const> samples,
                                                            std::span<const std::uint8_t> usable,
                                                            std::span<const double> overall, double level,
                                                            char missing, bool overall_of_every_sample) {
  std::vector<LocusMissingInSamples> found;
  const char missing_text[2] = {missing, '\0'};
  const std::size_t L = std::min(usable.size(), overall.size());
  for (std::size_t k = 0; k < L; ++k) {
    // A locus without missing copies over all samples has none in any sample.
    if (!usable[k] || (overall_of_every_sample && !(overall[k] > 0.0))) continue;
    LocusMissingInSamples locus{static_cast<int>(k), overall[k], {}};
    for (std::size_t s = 0; s < samples.size(); ++s) {
      // A null sample is skipped but still uses up its position, so the stored index fits the
      // caller's span.
      if (!samples[s]) continue;
      double copies = 0.0, lacking = 0.0;
      const HaploFreqList& list = samples[s]->hapl_list;
      for (long h = 0; h < list.count(); ++h) {
        const HaploFreq* e = slot_at(list, h);
        if (!e || !e->def) continue;
        copies += e->count;
        // A definition with fewer loci than k, or a null record there, counts as missing.
        const TAllele* a = k < e->def->alleles.size() ? e->def->alleles[k] : nullptr;
        if (!a || a->name.view() == missing_text) lacking += e->count;
      }
      // The first test avoids 0/0 for a sample without copies. The level itself is still allowed:
      // with counts 3 and 1, the second one missing, the share is 0.25, listed at level 0.2 but
      // not at 0.25.
      if (copies > 0.0 && lacking / copies > level) locus.samples.push_back({static_cast<int>(s), lacking / copies});
    }
    if (!locus.samples.empty()) found.push_back(std::move(locus));
  }
  return found;
}
