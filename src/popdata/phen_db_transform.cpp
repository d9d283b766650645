// Restricted copies of phenotypes and databases, merging of equal phenotypes and the
// split of counted phenotypes into individuals.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/message_log.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplotype.h"

namespace {

// The fields a restricted copy takes from its source; pseudo-haplotypes and genotypes
// are the caller's. The data lines, which hold every locus, stay behind: a restricted
// copy is read through its pseudo-haplotypes, and the tests make one per replicate.
void copy_restricted_fields(TPhenotype& target, const TPhenotype& source) {
  target.name = source.name;
  target.count = source.count;
  target.rel_freq = source.rel_freq;
  target.exp_freq = source.exp_freq;
  target.num_genotypes = 0;
  target.data1 = my_string();
  target.data2 = my_string();
  target.redundant = 0;
  target.clear_genotypes();
}

// A new gamete made from the source's by `restrict`; none when the source has none.
template <class Restrict>
std::unique_ptr<TPopHaplotype> restricted(const std::unique_ptr<TPopHaplotype>& source, Restrict restrict) {
  if (!source) return nullptr;
  auto h = std::make_unique<TPopHaplotype>();
  restrict(*h, *source);
  return h;
}

template <class MakeCopy>
void fill_restricted(TPhenDB& target, TPhenDB& source, MakeCopy make_copy) {
  target.flush();
  try {
    for (long i = 0; i < source.phenotypes.count(); ++i) {
      const TPhenotype* p = source.phenotypes[i];
      if (!p) continue;
      auto copy = std::make_unique<TPhenotype>();
      make_copy(*copy, *p);
      target.phenotypes.add(std::move(copy));
    }
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "TPhenDB::create_temp_PhenDB()", MessageCode::not_enough_memory);
  }
  target.log_likelihood = source.log_likelihood;
}

}  // namespace

TPhenotype& TPhenotype::copy_restricted_pheno(sel_loci loci, const TPhenotype& source) {
  const auto cut = [loci](TPopHaplotype& h, const TPopHaplotype& s) { h.copy_loci(loci, s); };
  pseudo_hapl1 = restricted(source.pseudo_hapl1, cut);
  pseudo_hapl2 = restricted(source.pseudo_hapl2, cut);
  copy_restricted_fields(*this, source);
  num_het_loci = source.num_het_loci;
  return *this;
}

TPhenotype& TPhenotype::build_sub_phenotype(std::span<const int> mask, const TPhenotype& source) {
  const auto cut = [mask](TPopHaplotype& h, const TPopHaplotype& s) { h.copy_selected_loci(mask, s); };
  pseudo_hapl1 = restricted(source.pseudo_hapl1, cut);
  pseudo_hapl2 = restricted(source.pseudo_hapl2, cut);
  copy_restricted_fields(*this, source);
  num_het_loci = 0;
  return *this;
}

void TPhenDB::create_temp_PhenDB(sel_loci loci, TPhenDB& source) {
  fill_restricted(*this, source, [loci](TPhenotype& t, const TPhenotype& s) { t.copy_restricted_pheno(loci, s); });
}

void TPhenDB::create_temp_PhenDB(const std::vector<int>& mask, TPhenDB& source) {
  fill_restricted(*this, source, [&mask](TPhenotype& t, const TPhenotype& s) { t.build_sub_phenotype(mask, s); });
}

void TPhenDB::check_pheno_redundancy() {
  const long n = phenotypes.count();
  for (long i = 0; i < n; ++i) {
    if (TPhenotype* p = phenotypes[i]) p->redundant = 0;
  }
  for (long i = 0; i < n; ++i) {
    TPhenotype* kept = phenotypes[i];
    if (!kept || kept->redundant) continue;
    for (long j = i + 1; j < n; ++j) {
      TPhenotype* later = phenotypes[j];
      if (!later || later->redundant || !kept->same_genotype(*later)) continue;
      kept->count += later->count;
      kept->rel_freq += later->rel_freq;
      later->redundant = 1;
    }
  }
  // The survivors move, in order, to the front; the merged ones are deleted.
  std::vector<TPhenotype*> survivors;
  for (long i = 0; i < n; ++i) {
    TPhenotype* p = phenotypes[i];
    if (p && !p->redundant) {
      survivors.push_back(p);
      phenotypes[i] = nullptr;
    }
  }
  phenotypes.flush();
  for (TPhenotype* p : survivors) phenotypes.add(std::unique_ptr<TPhenotype>(p));
}

int TPhenDB::explode_base() {
  const long original = phenotypes.count();
  long individuals = 0;
  for (long i = 0; i < original; ++i) {
    TPhenotype* p = phenotypes[i];
    if (!p) continue;
    const long c = static_cast<long>(std::floor(p->count + 0.0001));
    if (c > 1) p->rel_freq /= static_cast<double>(c);
    p->count = 1.0;
    individuals += std::max(c, 0L);
    for (long k = 1; k < c; ++k) {
      // The list may move its block while growing: the source is read again each time.
      phenotypes.add(std::make_unique<TPhenotype>(*phenotypes[i]));
    }
  }
  if (phenotypes.count() != individuals) {
    message_log.report(ERROR, "TPhenDB::explode_base()", MessageCode::number_phenotypes_changed_db_expansion);
  }
  return static_cast<int>(phenotypes.count());
}
