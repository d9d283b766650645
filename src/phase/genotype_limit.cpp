#include "phase/genotype_limit.h"

#include <algorithm>
#include <memory>

#include "core/memory_plan.h"
#include "phase/em_kernel.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplotype.h"

std::size_t bytes_per_genotype(long loci) {
  const std::size_t hash_node = 4 * sizeof(void*);
  // Two new haplotypes, each a record with an allele list of one pointer per locus, the
  // database's owning pointer and its index node; in the EM its index entry, its
  // frequency, fixed flag and count.
  const std::size_t haplotype = sizeof(TPopHaplotype) + static_cast<std::size_t>(std::max(loci, 0L)) * sizeof(void*) +
                                sizeof(std::unique_ptr<TPopHaplotype>) + 2 * hash_node + 2 * sizeof(double) +
                                sizeof(int);
  // The genotype's record, its entry in the set of listed pairs and its EM record.
  return sizeof(TGenotype) + hash_node + sizeof(EmGenotype) + 2 * haplotype;
}

std::int64_t genotype_limit(std::uint64_t available, long loci) {
  const std::uint64_t fit = memory_budget(available) / bytes_per_genotype(loci);
  return static_cast<std::int64_t>(std::min<std::uint64_t>(fit, std::uint64_t{1} << 30));
}
