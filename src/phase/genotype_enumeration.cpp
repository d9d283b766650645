// The genotypes compatible with a phenotype of unknown gametic phase.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/message_log.h"
#include "popdata/allele.h"
#include "popdata/allele_db.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"

namespace {

// The phase combinations are counted in a signed 32-bit range: 2^(h - 1) for h
// heterozygous loci, 2^L for L loci with recessive alleles. From 32 on, the count does
// not fit and the enumeration is refused.
constexpr int max_enumerated_loci = 32;

using GenotypeFilter = std::function<bool(const TPopHaplotype&, const TPopHaplotype&)>;

// Binary-counter step over the phase flags, least significant first.
void next_combination(std::vector<int>& flags, long n) {
  long i = 0;
  while (i < n && flags[static_cast<std::size_t>(i)]) flags[static_cast<std::size_t>(i++)] = 0;
  flags[static_cast<std::size_t>(i)] = 1;
}

TAllele* recessive_allele_of(TAlleleDB& adb, int locus) {
  TLocus* l = adb.locus(locus);
  return l && l->num_alleles() > 0 ? l->allele(0) : nullptr;
}

void swap_alleles(TPopHaplotype& h1, TPopHaplotype& h2, long k) {
  TAllele* a = h1.allele(k);
  h1.set_allele(k, h2.allele(k));
  h2.set_allele(k, a);
}

void enumerate(TPhenotype& p, TPopHaploDB& db, TAlleleDB& adb, int recessive, const GenotypeFilter& keep) {
  if (!p.pseudo_hapl1 || !p.pseudo_hapl2) return;
  const long L = p.pseudo_hapl1->num_loci();
  std::vector<long> het;
  for (long k = 0; k < L; ++k) {
    if (p.pseudo_hapl1->allele(k) != p.pseudo_hapl2->allele(k)) het.push_back(k);
  }
  const long h = static_cast<long>(het.size());
  p.num_het_loci = static_cast<int>(h);
  p.single_genotype = (h == 0 && !recessive) ? 1 : 0;
  const bool all_het = h == L;
  const bool recessive_orders = recessive && !all_het;
  if ((recessive_orders ? L : h) >= max_enumerated_loci) {
    message_log.report(ERROR, "TPhenotype::build_genotypes()", MessageCode::too_many_heterozygous_loci);
    if (recessive_orders)
      *log_stream << "\tPhenotype \"" << p.name << "\": with recessive alleles its " << L << " loci give 2^" << L
                  << " phase combinations, too many to enumerate (at most " << max_enumerated_loci - 1
                  << " loci), no genotype is listed for it" << std::endl;
    else
      *log_stream << "\tPhenotype \"" << p.name << "\": its " << h << " heterozygous loci give 2^" << h - 1
                  << " phase combinations, too many to enumerate (at most " << max_enumerated_loci - 1
                  << " heterozygous loci), no genotype is listed for it" << std::endl;
    return;
  }
  std::int64_t combinations;
  if (recessive_orders)
    combinations = std::int64_t{1} << L;
  else if (p.num_genotypes != 0)
    combinations = p.num_genotypes;
  else
    combinations = h < 2 ? 1 : std::int64_t{1} << (h - 1);
  p.num_genotypes = 0;

  std::vector<int> flags(static_cast<std::size_t>(L) + 4, 0);
  for (std::int64_t c = 0; c < combinations; ++c) {
    TPopHaplotype h1(*p.pseudo_hapl1);
    TPopHaplotype h2(*p.pseudo_hapl2);
    if (!recessive_orders) {
      for (long k = 1; k < h; ++k) {
        if (flags[static_cast<std::size_t>(k - 1)]) swap_alleles(h1, h2, het[static_cast<std::size_t>(k)]);
      }
    } else {
      for (long l = 0; l < L; ++l) {
        if (!flags[static_cast<std::size_t>(l)]) continue;
        if (h1.allele(l) != h2.allele(l)) {
          swap_alleles(h1, h2, l);
        } else {
          // The recessive allele of the allele's own locus: in a database restricted to
          // some loci, position l is not locus l.
          TAllele* a = h1.allele(l);
          TAllele* r = a ? recessive_allele_of(adb, a->locus) : nullptr;
          if (r && a != r) {
            h2.set_allele(l, r);
            h2.fixed = 1;
          }
        }
      }
    }
    if (!keep || keep(h1, h2)) {
      TPopHaplotype* r2 = db.add_haplotype(h2, 1.0);
      TPopHaplotype* r1 = db.add_haplotype(h1, 1.0);
      bool listed = false;
      for (const TGenotype& g : p.genotypes) {
        listed = listed || (g.hapl1 == r1 && g.hapl2 == r2) || (g.hapl1 == r2 && g.hapl2 == r1);
      }
      if (!listed) {
        p.genotypes.push_back(TGenotype{r1, r2, 0.0, 0.0});
        ++p.num_genotypes;
      }
    }
    next_combination(flags, L);
  }
}

}  // namespace

void TPhenotype::build_genotypes(TPopHaploDB& db, TAlleleDB& adb, const int* recessive, int) {
  enumerate(*this, db, adb, recessive ? *recessive : 0, nullptr);
}

void TPhenotype::build_compatible_genotypes(TPopHaploDB& start, std::span<const int> start_loci, TPopHaploDB& db,
                                            TAlleleDB& adb, const int* recessive, const double* threshold) {
  const double limit = threshold ? *threshold : 0.0;
  const auto found = [&](const TPopHaplotype& h) {
    TPopHaplotype cut;
    cut.copy_selected_loci(start_loci, h);
    const TPopHaplotype* s = start.find_haplotype(cut);
    return s != nullptr && s->freq > limit;
  };
  enumerate(*this, db, adb, recessive ? *recessive : 0,
            [&](const TPopHaplotype& h1, const TPopHaplotype& h2) { return found(h1) && found(h2); });
}
