/*
 * Turns phenotypes into numbered classes for the Hardy-Weinberg computations. Each phenotype
 * passes the missing-data test first, then both its halves are looked up in a list of items seen
 * so far, and the two positions are stored with its count. The number of classes is set only once
 * all phenotypes are through.
 */
#include "popdata/genotype_classes.h"

#include <cstddef>
#include <vector>

#include "alleles/allele.h"
#include "popdata/known_allele.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplotype.h"

namespace {

// Linear search; an unseen item is appended, so its number is the old size of the list. The list
// keeps bare pointers, so the items must outlive it.
template <typename T, typename Same>
int class_index(std::vector<const T*>& seen, const T* item, Same same) {
  for (std::size_t k = 0; k < seen.size(); ++k)
    if (same(*seen[k], *item)) return static_cast<int>(k);
  seen.push_back(item);
  return static_cast<int>(seen.size()) - 1;
}

void add_entry(GenotypeClasses& classes, int a, int b, double count) {
  classes.first.push_back(a);
  classes.second.push_back(b);
  classes.count.push_back(static_cast<long>(count));
}

}  // namespace

bool locus_genotype_classes(TPhenDB& db, int locus, char missing, GenotypeClasses& classes) {
  classes = GenotypeClasses();
  std::vector<const TAllele*> seen;
  const auto same_record = [](const TAllele& x, const TAllele& y) { return &x == &y; };
  for (long k = 0; k < db.phenotypes.count(); ++k) {
    const TPhenotype& p = *db.phenotypes[k];
    if (locus < 0 || !p.pseudo_hapl1 || locus >= p.pseudo_hapl1->num_loci()) return false;
    const TAllele* x = p.pseudo_hapl1->allele(locus);
    const TAllele* y = p.pseudo_hapl2 ? p.pseudo_hapl2->allele(locus) : nullptr;
    if (is_missing_allele(x, missing) || is_missing_allele(y, missing)) continue;
    // Sequential calls fix the numbering: A/G then G/T gives (0, 1) and (1, 2), three classes. The
    // missing test comes before them so that a skipped phenotype adds no class.
    const int a = class_index(seen, x, same_record);
    const int b = class_index(seen, y, same_record);
    add_entry(classes, a, b, p.count);
  }
  classes.num_classes = static_cast<int>(seen.size());
  return true;
}

bool haplotype_genotype_classes(TPhenDB& db, char missing, GenotypeClasses& classes) {
  classes = GenotypeClasses();
  std::vector<const TPopHaplotype*> seen;
  // Compares contents, not addresses: the same haplotype may be held as separate objects by
  // several phenotypes.
  const auto same_alleles = [](const TPopHaplotype& x, const TPopHaplotype& y) { return x == y; };
  for (long k = 0; k < db.phenotypes.count(); ++k) {
    const TPhenotype& p = *db.phenotypes[k];
    if (!p.pseudo_hapl1 || !p.pseudo_hapl2) return false;
    if (holds_only_missing(p.pseudo_hapl1.get(), missing) || holds_only_missing(p.pseudo_hapl2.get(), missing)) continue;
    const int a = class_index(seen, p.pseudo_hapl1.get(), same_alleles);
    const int b = class_index(seen, p.pseudo_hapl2.get(), same_alleles);
    add_entry(classes, a, b, p.count);
  }
  classes.num_classes = static_cast<int>(seen.size());
  return true;
}
