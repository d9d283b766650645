// Totals and the linkage-equilibrium likelihood of a phenotype database.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "core/numerical.h"
#include "popdata/ld_pair_sample.h"
#include "popdata/phen_db.h"
#include "popdata/slot_access.h"

// Adds up what individuals_of_entry makes of each phenotype's count; a negative result adds 0, and
// an empty slot is skipped.
std::int64_t TPhenDB::individual_count() const {
  std::int64_t total = 0;
  for (long i = 0; i < phenotypes.count(); ++i) {
    if (const TPhenotype* p = slot_at(phenotypes, i))
      total += std::max<std::int64_t>(0, individuals_of_entry(p->count));
  }
  return total;
}

// Multiplies the count values of the two gametes' alleles over the loci, so these must hold
// relative frequencies for the product to be a probability: 0.2 and 0.3 at one heterozygous locus
// give 2 * 0.2 * 0.3 = 0.12. Without both gametes the result is 1.
double TPhenotype::link_equil_pheno_prob() const {
  double P = 1.0;
  if (!pseudo_hapl1 || !pseudo_hapl2) return P;
  for (long l = 0; l < pseudo_hapl1->num_loci(); ++l) {
    const TAllele* a1 = pseudo_hapl1->allele(l);
    const TAllele* a2 = pseudo_hapl2->allele(l);
    if (!a1 || !a2) continue;
    if (a1->flag())
      P *= a1->count * a2->count;
    else
      message_log.report(WARNING, "TPhenotype::link_equil_pheno_prob()",
                         MessageCode::attempt_computation_non_selected_alleles);
    if (a1 != a2) P *= 2.0;
  }
  return P;
}

double TPhenDB::log_likelihood_link_equil() {
  double L = 0.0;
  for (long i = 0; i < phenotypes.count(); ++i) {
    const TPhenotype* p = phenotypes[i];
    if (!p) continue;
    const double P = p->link_equil_pheno_prob();
    // The negated test also catches NaN; one such phenotype decides the result for the whole
    // database.
    if (!(P > 0.0)) return em_lowest_log_likelihood;
    L += p->count * std::log(P);
  }
  return L;
}

// Collects the distinct allele records, compared by address, at locus positions 0 and 1. With 3
// and 4 of them the result is 2 * 3 = 6.
int TPhenDB::two_locus_df() const {
  std::vector<const TAllele*> first, second;
  const auto add_once = [](std::vector<const TAllele*>& seen, const TAllele* a) {
    if (std::find(seen.begin(), seen.end(), a) == seen.end()) seen.push_back(a);
  };
  for (long i = 0; i < phenotypes.count(); ++i) {
    const TPhenotype* p = slot_at(phenotypes, i);
    if (!p) continue;
    for (const TPopHaplotype* h : {p->pseudo_hapl1.get(), p->pseudo_hapl2.get()}) {
      if (!h || h->num_loci() < 2) return 1;
      add_once(first, h->allele(0));
      add_once(second, h->allele(1));
    }
  }
  if (first.empty()) return 1;
  return static_cast<int>((first.size() - 1) * (second.size() - 1));
}
