/*
 * Selects the individuals that two-locus tests can use and tells whether a locus is typed or
 * varies among them. The three database functions share one reading of an entry's count and of a
 * missing allele, so they agree on who takes part.
 */
#include "popdata/ld_pair_sample.h"

#include "popdata/known_allele.h"
#include "popdata/phen_db.h"
#include "popdata/slot_access.h"

// The cast truncates, so the offset only absorbs rounding: 2.99995 gives 3, but 2.5 gives 2.
long individuals_of_entry(double count) { return static_cast<long>(count + 0.0001); }

long typed_pair_sample(sel_loci pair, TPhenDB& source, char missing, TPhenDB& typed) {
  typed.create_temp_PhenDB(pair, source);
  long left_out = 0;
  // Walking down means that a removal leaves the lower indices, still to be visited, in place.
  for (long i = typed.phenotypes.count() - 1; i >= 0; --i) {
    const TPhenotype* p = typed.phenotypes[i];
    bool keep = p && p->pseudo_hapl1 && p->pseudo_hapl2 && individuals_of_entry(p->count) >= 1;
    if (keep) {
      for (long l = 0; l < 2; ++l) {
        if (is_missing_allele(p->pseudo_hapl1->allele(l), missing) ||
            is_missing_allele(p->pseudo_hapl2->allele(l), missing))
          keep = false;
      }
      // Entries without both gametes or without a whole individual are removed too, but not
      // counted as left out.
      if (!keep) left_out += individuals_of_entry(p->count);
    }
    if (!keep) typed.phenotypes.remove(i);
  }
  return left_out;
}

bool locus_typed(TPhenDB& db, int locus, char missing) {
  for (long i = 0; i < db.phenotypes.count(); ++i) {
    const TPhenotype* p = db.phenotypes[i];
    if (p && p->pseudo_hapl1 && p->pseudo_hapl2 && individuals_of_entry(p->count) >= 1 &&
        !is_missing_allele(p->pseudo_hapl1->allele(locus), missing) &&
        !is_missing_allele(p->pseudo_hapl2->allele(locus), missing))
      return true;
  }
  return false;
}

bool locus_polymorphic(const TPhenDB& db, int locus, char missing) {
  const TAllele* first = nullptr;
  for (long i = 0; i < db.phenotypes.count(); ++i) {
    const TPhenotype* p = slot_at(db.phenotypes, i);
    if (!p || individuals_of_entry(p->count) < 1) continue;
    for (const TPopHaplotype* gamete : {p->pseudo_hapl1.get(), p->pseudo_hapl2.get()}) {
      // A lone gamete still counts here, whereas locus_typed asks for both.
      const TAllele* a = gamete ? gamete->allele(locus) : nullptr;
      if (is_missing_allele(a, missing)) continue;
      // One record per allele name of a locus: the records tell the alleles apart.
      if (!first)
        first = a;
      else if (a != first)
        return true;
    }
  }
  return false;
}
