/*
 * Flags and counts the loci at which the phenotypes carry at least two different known alleles.
 * Each locus is scanned over both haplotypes of every phenotype until a second allele turns up.
 */
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "popdata/pop_haplotype.h"
#include "popdata/slot_access.h"
#include "stats/pop_genetics.h"

int PopGenetics::compare_phenotypes() {
  const long L = allele_db ? allele_db->num_loci() : 0;
  num_polymorphic_loci = 0;
  polymorphic_loci.assign(static_cast<std::size_t>(L), 0);
  const char missing = profile.MissingData;
  // An empty name counts as known; a locus past the end of a haplotype arrives here as null and
  // counts as missing.
  auto is_missing = [missing](const TAllele* a) { return !a || (a->name.length() > 0 && a->name[0] == missing); };
  auto allele_at = [](const TPopHaplotype* h, long k) -> const TAllele* {
    return h && k < h->num_loci() ? h->allele(k) : nullptr;
  };
  for (long k = 0; k < L; ++k) {
    const TPhenotype* first = slot_at(phen_db.phenotypes, 0);
    const TAllele* reference = first ? allele_at(first->pseudo_hapl1.get(), k) : nullptr;
    bool known = !is_missing(reference);
    for (long p = 0; p < phen_db.phenotypes.count() && !polymorphic_loci[k]; ++p) {
      const TPhenotype* ph = slot_at(phen_db.phenotypes, p);
      if (!ph) continue;
      for (const TPopHaplotype* gamete : {ph->pseudo_hapl1.get(), ph->pseudo_hapl2.get()}) {
        const TAllele* a = allele_at(gamete, k);
        // One record per allele name of a locus: the records tell the alleles apart.
        if (is_missing(a) || a == reference) continue;
        // Without a known reference yet, this allele becomes it. Otherwise it is a second allele,
        // and the flag also ends the phenotype loop, so a locus is counted once.
        if (known) {
          polymorphic_loci[k] = 1;
          ++num_polymorphic_loci;
          break;
        }
        reference = a;
        known = true;
      }
    }
  }
  return 1;
}
