// The genotypes compatible with a phenotype of unknown gametic phase.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/memory_plan.h"
#include "core/message_log.h"
#include "core/process_memory.h"
#include "phase/genotype_limit.h"
#include "phase/kept_phases.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"

namespace {

// The most genotypes an individual of `loci` loci may list now, for one that wants
// `wanted` of them (0: more than can be counted).
std::int64_t max_enumerated_genotypes(std::int64_t wanted, long loci) {
  const double need = static_cast<double>(wanted) * static_cast<double>(bytes_per_genotype(loci));
  // Listed without asking the machine below what every machine has to spare.
  if (wanted > 0 && need <= static_cast<double>(memory_asked_from)) return wanted;
  return genotype_limit(memory_available(), loci);
}

using HaplotypePair = std::pair<const TPopHaplotype*, const TPopHaplotype*>;

HaplotypePair unordered(const TPopHaplotype* a, const TPopHaplotype* b) {
  return std::less<const TPopHaplotype*>{}(a, b) ? HaplotypePair{a, b} : HaplotypePair{b, a};
}

struct PairHash {
  std::size_t operator()(const HaplotypePair& k) const {
    const std::hash<const TPopHaplotype*> h;
    return h(k.first) * 31 + h(k.second);
  }
};

using GenotypeFilter = std::function<bool(const TPopHaplotype&, const TPopHaplotype&)>;

// The estimate that a build extends: its haplotypes as a tree and the alleles a gamete is
// cut down to.
struct Extension {
  const StartHalves& halves;
  AlleleSelected selected;
};

TAllele* recessive_allele_of(TAlleleDB& adb, int locus) {
  TLocus* l = adb.locus(locus);
  return l && l->num_alleles() > 0 ? l->allele(0) : nullptr;
}

void swap_alleles(TPopHaplotype& h1, TPopHaplotype& h2, long k) {
  TAllele* a = h1.allele(k);
  h1.set_allele(k, h2.allele(k));
  h2.set_allele(k, a);
}

// How each locus of a phenotype may be split between the two gametes when a homozygote
// may hide the recessive allele R: a heterozygote a/b is a/b or b/a; an apparent
// homozygote a/a (a not R) is a/a, a/R or R/a; R/R and, without recessive alleles, every
// homozygote has one way.
struct LocusWays {
  long position = 0;
  int ways = 1;
  TAllele* recessive = nullptr;  // R for an apparent homozygote of three ways
};

// Places way `w` of locus `l` into the two gametes, which hold the pseudo-haplotypes
// there: way 1 is b/a or a/R, way 2 R/a, the mirror of a/R.
void place(const LocusWays& l, int w, TPopHaplotype& h1, TPopHaplotype& h2) {
  if (w == 0) return;
  if (l.ways == 2) {
    swap_alleles(h1, h2, l.position);
  } else if (w == 1) {
    h2.set_allele(l.position, l.recessive);
    h2.fixed = 1;
  } else {
    h1.set_allele(l.position, l.recessive);
    h1.fixed = 1;
  }
}

// Whether a split is the mirror of one listed before: its first locus that differs
// between the gametes holds the second way of its mirrored pair.
bool mirrored(const std::vector<LocusWays>& loci, const std::vector<int>& way) {
  for (std::size_t i = 0; i < loci.size(); ++i) {
    if (loci[i].ways == 2) return way[i] == 1;
    if (way[i] != 0) return way[i] == 2;
  }
  return false;
}

void report_too_many(const TPhenotype& p, const std::string& number, std::int64_t limit, const std::string& what) {
  message_log.report(ERROR, "TPhenotype::build_genotypes()", MessageCode::too_many_heterozygous_loci);
  *log_stream << "\tPhenotype \"" << p.name << "\": " << what << " give " << number << " genotypes, more than the "
              << limit << " that fit in memory, no genotype is listed for it" << std::endl;
}

// Lists the pair (h1, h2) unless it is listed already, in either order.
void list_pair(TPhenotype& p, TPopHaploDB& db, const TPopHaplotype& h1, const TPopHaplotype& h2,
               std::unordered_set<HaplotypePair, PairHash>& listed) {
  TPopHaplotype* r2 = db.add_haplotype(h2, 1.0);
  TPopHaplotype* r1 = db.add_haplotype(h1, 1.0);
  if (listed.insert(unordered(r1, r2)).second) {
    p.genotypes.push_back(TGenotype{r1, r2, 0.0, 0.0});
    ++p.num_genotypes;
  }
}

std::unordered_set<HaplotypePair, PairHash> listed_pairs(const TPhenotype& p, std::int64_t more) {
  std::unordered_set<HaplotypePair, PairHash> listed;
  listed.reserve(p.genotypes.size() + static_cast<std::size_t>(more));
  for (const TGenotype& g : p.genotypes) listed.insert(unordered(g.hapl1, g.hapl2));
  return listed;
}

// Every unordered pair of gametes a phenotype allows when homozygotes may hide the
// recessive allele: each locus split in each of its ways, a split and its mirror
// listed once. With h heterozygous and m apparent homozygous loci that is
// 2^(h-1) x 3^m pairs, (3^m + 1) / 2 without heterozygous locus.
bool enumerate_recessive(TPhenotype& p, TPopHaploDB& db, TAlleleDB& adb, long h, const GenotypeFilter& keep) {
  const TPopHaplotype& g1 = *p.pseudo_hapl1;
  const TPopHaplotype& g2 = *p.pseudo_hapl2;
  const long L = g1.num_loci();
  std::vector<LocusWays> loci;
  long homozygous = 0;
  for (long k = 0; k < L; ++k) {
    TAllele* a = g1.allele(k);
    if (a != g2.allele(k)) {
      loci.push_back({k, 2, nullptr});
      continue;
    }
    // The recessive allele of the allele's own locus: in a database restricted to
    // some loci, position k is not locus k.
    TAllele* r = a ? recessive_allele_of(adb, a->locus) : nullptr;
    if (r && a != r) {
      loci.push_back({k, 3, r});
      ++homozygous;
    }
  }
  // 2^h x 3^m splits, each the mirror of another but for the one of two equal gametes
  // (h = 0, every locus a/a); counted while below 2^62.
  constexpr std::int64_t cap = std::int64_t{1} << 62;
  std::int64_t splits = 1;
  for (const LocusWays& l : loci) {
    if (splits > cap / 3) {
      splits = 0;
      break;
    }
    splits *= l.ways;
  }
  const std::int64_t pairs = (splits + (h == 0 ? 1 : 0)) / 2;
  const std::int64_t limit = max_enumerated_genotypes(splits ? pairs : 0, L);
  p.left_out = splits == 0 || pairs > limit ? 1 : 0;
  if (p.left_out) {
    const std::string number = splits ? std::to_string(pairs)
                               : h > 0 ? "2^" + std::to_string(h - 1) + " x 3^" + std::to_string(homozygous)
                                       : "(3^" + std::to_string(homozygous) + " + 1) / 2";
    report_too_many(p, number, limit, "with recessive alleles its " + std::to_string(L) + " loci");
    return false;
  }
  p.num_genotypes = 0;
  auto listed = listed_pairs(p, pairs);

  TPopHaplotype h1(g1);
  TPopHaplotype h2(g2);
  std::vector<int> way(loci.size(), 0);
  for (std::int64_t c = 0; c < splits; ++c) {
    if (!mirrored(loci, way)) {
      for (long k = 0; k < L; ++k) {
        h1.set_allele(k, g1.allele(k));
        h2.set_allele(k, g2.allele(k));
      }
      h1.fixed = g1.fixed;
      h2.fixed = g2.fixed;
      for (std::size_t i = 0; i < loci.size(); ++i) place(loci[i], way[i], h1, h2);
      ++p.phases_formed;
      if (!keep || keep(h1, h2)) list_pair(p, db, h1, h2, listed);
    }
    // Mixed-radix step, the first locus the fastest.
    for (std::size_t i = 0; i < loci.size(); ++i) {
      if (++way[i] < loci[i].ways) break;
      way[i] = 0;
    }
  }
  return true;
}

// The combinations to list: all 2^(h - 1) (one when h < 2) for h heterozygous loci, or
// as many as a copy of a built phenotype lists again; those that a longer estimate keeps
// by `keep` where `extension` gives them, found with the scratch gametes h1 and h2.
// Nothing when they are too many to count.
struct PhaseList {
  std::int64_t count = 0;  // 0: too many to count
  std::optional<KeptPhases> kept;
};

PhaseList phases_to_list(TPhenotype& p, std::span<const long> het, const GenotypeFilter& keep,
                         const Extension* extension, TPopHaplotype& h1, TPopHaplotype& h2) {
  PhaseList list;
  const long h = static_cast<long>(het.size());
  if (extension && p.num_genotypes == 0) {
    list.kept = kept_phases(*p.pseudo_hapl1, *p.pseudo_hapl2, het, extension->halves, extension->selected, keep,
                            p.phases_formed, h1, h2);
    if (list.kept) {
      list.count = list.kept->count().value_or(0);
      return list;
    }
  }
  const long exponent = h < 2 ? 0 : h - 1;
  if (p.num_genotypes != 0)
    list.count = p.num_genotypes;
  else if (exponent < 62)
    list.count = std::int64_t{1} << exponent;
  return list;
}

// False when the individual's genotypes would not fit in memory: none is listed then.
bool enumerate(TPhenotype& p, TPopHaploDB& db, TAlleleDB& adb, int recessive, const GenotypeFilter& keep,
               const Extension* extension) {
  p.phases_formed = 0;
  if (!p.pseudo_hapl1 || !p.pseudo_hapl2) return true;
  const long L = p.pseudo_hapl1->num_loci();
  std::vector<long> het;
  for (long k = 0; k < L; ++k) {
    if (p.pseudo_hapl1->allele(k) != p.pseudo_hapl2->allele(k)) het.push_back(k);
  }
  const long h = static_cast<long>(het.size());
  p.num_het_loci = static_cast<int>(h);
  p.single_genotype = (h == 0 && !recessive) ? 1 : 0;
  if (recessive && h < L) return enumerate_recessive(p, db, adb, h, keep);
  // Two scratch gametes, set back to the pseudo-haplotypes at each combination (no
  // allocation per combination).
  const TPopHaplotype& g1 = *p.pseudo_hapl1;
  const TPopHaplotype& g2 = *p.pseudo_hapl2;
  TPopHaplotype h1(g1);
  TPopHaplotype h2(g2);
  const PhaseList phases = phases_to_list(p, het, keep, extension, h1, h2);
  // Nothing kept is nothing to list, however many phases there are.
  const bool none_kept = phases.kept && phases.kept->halves.empty();
  const std::int64_t limit = max_enumerated_genotypes(phases.count, L);
  p.left_out = !none_kept && (phases.count == 0 || phases.count > limit) ? 1 : 0;
  if (p.left_out) {
    const long exponent = h < 2 ? 0 : h - 1;
    const std::string number = phases.count ? std::to_string(phases.count) : "2^" + std::to_string(exponent);
    report_too_many(p, number, limit, "its " + std::to_string(h) + " heterozygous loci");
    return false;
  }
  p.num_genotypes = 0;

  // The pairs already listed, in either order: a second build against the same
  // database repeats them.
  auto listed = listed_pairs(p, phases.count);

  if (phases.kept) {
    // Every combination kept was formed and passed the filter on the way.
    for (const std::int64_t c : phases.kept->combinations()) {
      form_gametes(g1, g2, het, c, h1, h2);
      list_pair(p, db, h1, h2, listed);
    }
    return true;
  }
  for (std::int64_t c = 0; c < phases.count; ++c) {
    form_gametes(g1, g2, het, c, h1, h2);
    ++p.phases_formed;
    if (!keep || keep(h1, h2)) list_pair(p, db, h1, h2, listed);
  }
  return true;
}

}  // namespace

bool TPhenotype::build_genotypes(TPopHaploDB& db, TAlleleDB& adb, const int* recessive, int) {
  return enumerate(*this, db, adb, recessive ? *recessive : 0, nullptr, nullptr);
}

bool TPhenotype::build_compatible_genotypes(TPopHaploDB& start, std::span<const int> start_loci, TPopHaploDB& db,
                                            TAlleleDB& adb, const int* recessive, const double* threshold,
                                            const StartHalves* halves) {
  const double limit = threshold ? *threshold : 0.0;
  const auto found = [&](const TPopHaplotype& h) {
    TPopHaplotype cut;
    cut.copy_selected_loci(start_loci, h);
    const TPopHaplotype* s = start.find_haplotype(cut);
    return s != nullptr && s->freq > limit;
  };
  // The alleles that the cut keeps.
  const auto selected = [start_loci](const TAllele* a) {
    return a && a->locus >= 0 && a->locus < static_cast<long>(start_loci.size()) &&
           start_loci[static_cast<std::size_t>(a->locus)] != 0;
  };
  const GenotypeFilter keep = [&](const TPopHaplotype& h1, const TPopHaplotype& h2) { return found(h1) && found(h2); };
  std::optional<StartHalves> own;
  if (!halves) halves = &own.emplace(start, limit);
  const Extension extension{*halves, selected};
  return enumerate(*this, db, adb, recessive ? *recessive : 0, keep, &extension);
}
