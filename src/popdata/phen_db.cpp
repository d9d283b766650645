/*
 * Holds the copying, comparing and emptying of phenotypes and of the database that owns them. Each
 * phenotype owns its two pseudo-haplotypes, so copies duplicate them, while the genotypes copied
 * along still point to haplotypes owned elsewhere. When memory runs out during such a copy, the
 * error is reported and the pseudo-haplotypes concerned are left null, so code that uses them has
 * to test for null.
 */
#include "popdata/phen_db.h"

#include <new>
#include <string>

#include "core/message_log.h"
#include "popdata/slot_access.h"

namespace {

// Allele of a pseudo-haplotype at locus l; null when the haplotype or the locus is absent.
TAllele* allele_of(const std::unique_ptr<TPopHaplotype>& h, long l) { return h ? h->allele(l) : nullptr; }

std::unique_ptr<TPopHaplotype> copy_of(const TPopHaplotype* h) {
  return h ? std::make_unique<TPopHaplotype>(*h) : nullptr;
}

void report_memory(const char* location) {
  message_log.report(MEMORY, location, MessageCode::not_enough_memory);
}

}  // namespace

TPhenotype::TPhenotype(const my_string& phenotype_name, const double& phenotype_count)
    : name(phenotype_name), count(phenotype_count) {}

// The members start from their defaults, so the genotype list that the assignment appends to is
// empty here.
TPhenotype::TPhenotype(const TPhenotype& other) { *this = other; }

TPhenotype::TPhenotype(const TPopHaplotype* h1, const TPopHaplotype* h2, std::int64_t number)
    : name(std::to_string(number)), count(1.0) {
  try {
    pseudo_hapl1 = copy_of(h1);
    pseudo_hapl2 = copy_of(h2);
  } catch (const std::bad_alloc&) {
    pseudo_hapl1.reset();
    pseudo_hapl2.reset();
    report_memory("TPhenotype::TPhenotype(TPopHaplotype* , TPopHaplotype* , int)");
  }
}

TPhenotype& TPhenotype::operator=(const TPhenotype& other) {
  if (this == &other) return *this;
  name = other.name;
  count = other.count;
  rel_freq = other.rel_freq;
  exp_freq = other.exp_freq;
  num_genotypes = other.num_genotypes;
  num_het_loci = other.num_het_loci;
  single_genotype = other.single_genotype;
  left_out = other.left_out;
  pseudo_hapl1.reset();
  pseudo_hapl2.reset();
  try {
    pseudo_hapl1 = copy_of(other.pseudo_hapl1.get());
    pseudo_hapl2 = copy_of(other.pseudo_hapl2.get());
  } catch (const std::bad_alloc&) {
    // A failure on the second copy also drops the first, so the phenotype never keeps just one new
    // gamete. The remaining fields are still copied below.
    pseudo_hapl1.reset();
    pseudo_hapl2.reset();
    report_memory("TPhenotype::operator=()");
  }
  genotypes.insert(genotypes.end(), other.genotypes.begin(), other.genotypes.end());
  data1 = other.data1;
  data2 = other.data2;
  redundant = other.redundant;
  return *this;
}

void TPhenotype::set_pseudo_hapl(const TPopHaplotype& h, int selector) {
  if (selector != 0 && selector != 1) return;
  std::unique_ptr<TPopHaplotype>& slot = selector == 0 ? pseudo_hapl1 : pseudo_hapl2;
  // The old haplotype goes first, so after a failed copy the slot is null and does not hold the
  // previous gamete.
  slot.reset();
  try {
    slot = std::make_unique<TPopHaplotype>(h);
  } catch (const std::bad_alloc&) {
    slot.reset();
    report_memory("TPhenotype::set_pseudo_hapl()");
  }
}

void TPhenotype::clear() {
  // The haplotype objects stay in place and only lose their alleles; count and the frequencies
  // keep their values.
  if (pseudo_hapl1) pseudo_hapl1->clear_alleles();
  if (pseudo_hapl2) pseudo_hapl2->clear_alleles();
  name = "";
  data1 = "";
  data2 = "";
  clear_genotypes();
}

void TPhenotype::clear_genotypes() { genotypes.clear(); }

// With no flags given, no locus is skipped.
int TPhenotype::same_genotype(const TPhenotype& other) const { return same_genotype(other, {}); }

int TPhenotype::same_genotype(const TPhenotype& other, std::span<const std::uint8_t> loci) const {
  // Without a first pseudo-haplotype there are no alleles to compare, and equal counts decide
  // instead.
  if (!pseudo_hapl1) return count == other.count ? 1 : 0;
  for (long l = 0; l < pseudo_hapl1->num_loci(); ++l) {
    if (static_cast<std::size_t>(l) < loci.size() && loci[static_cast<std::size_t>(l)] == 0) continue;
    const TAllele* a = allele_of(pseudo_hapl1, l);
    const TAllele* c = allele_of(pseudo_hapl2, l);
    const TAllele* b = allele_of(other.pseudo_hapl1, l);
    const TAllele* d = allele_of(other.pseudo_hapl2, l);
    // Alleles are compared by the address of their record, so both phenotypes must take their
    // records from the same allele database. The gametes may be swapped: A/B matches B/A through
    // the second half, while A/B against A/A fails both.
    if (!((a == b && c == d) || (b == c && a == d))) return 0;
  }
  return 1;
}

int TPhenotype::count_het_loci() {
  int het = 0;
  if (pseudo_hapl1) {
    for (long l = 0; l < pseudo_hapl1->num_loci(); ++l) {
      // A null allele differs from any record, so a phenotype lacking its second pseudo-haplotype
      // counts each locus where the first has an allele.
      if (allele_of(pseudo_hapl1, l) != allele_of(pseudo_hapl2, l)) ++het;
    }
  }
  num_het_loci = het;
  return het;
}

TPhenDB::TPhenDB() : phenotypes(9, 100) {}

TPhenDB::TPhenDB(const TPhenDB& other) : TPhenDB() { *this = other; }

TPhenDB& TPhenDB::operator=(const TPhenDB& other) {
  if (this == &other) return *this;
  flush();
  for (long i = 0; i < other.phenotypes.count(); ++i) {
    // An empty slot of the source becomes a default phenotype, which keeps the later ones at the
    // same index.
    auto copy = std::make_unique<TPhenotype>();
    if (const TPhenotype* source = slot_at(other.phenotypes, i)) *copy = *source;
    phenotypes.add(std::move(copy));
  }
  log_likelihood = other.log_likelihood;
  inbreeding_coeff = other.inbreeding_coeff;
  em_converged = other.em_converged;
  num_ambiguous = other.num_ambiguous;
  num_ambiguous_ok = other.num_ambiguous_ok;
  return *this;
}

void TPhenDB::flush() { phenotypes.flush(); }

void TPhenDB::release_genotypes() {
  for (long i = 0; i < phenotypes.count(); ++i) {
    if (TPhenotype* p = phenotypes[i]) {
      // Swapping with an empty temporary frees the storage, whereas clear() would keep the
      // capacity.
      std::vector<TGenotype>().swap(p->genotypes);
      p->num_genotypes = 0;
    }
  }
}

int TPhenDB::num_loci() {
  const TPhenotype* first = slot_at(phenotypes, 0);
  if (!first || !first->pseudo_hapl1) return 0;
  return static_cast<int>(first->pseudo_hapl1->num_loci());
}
