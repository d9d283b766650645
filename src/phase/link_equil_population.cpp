// Maximum likelihood under linkage equilibrium on a sample's phenotype and haplotype
// databases: the genotypes as for EM, the allele frequencies by the plain kernel, and
// every haplotype at the product of its alleles' frequencies.
#include <new>
#include <unordered_map>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/settings.h"
#include "phase/em_call.h"
#include "phase/link_equil_kernel.h"
#include "popdata/population.h"

namespace {

// Every allele record of the database, locus after locus, with its index.
struct AlleleIndex {
  // Position i here is position i of the kernel's frequency vector, and index is the reverse
  // lookup. The records belong to the allele database and must outlive this object.
  std::vector<TAllele*> alleles;
  std::vector<int> locus_sizes;
  std::unordered_map<const TAllele*, int> index;

  explicit AlleleIndex(TAlleleDB& adb) {
    for (long l = 0; l < adb.num_loci(); ++l) {
      TLocus* locus = adb.locus(l);
      // A null locus still gets an entry of size 0, which keeps locus_sizes in step with the locus
      // numbers. Sizes 3, 0 and 2 place the first allele of the third locus at index 3.
      const long n = locus ? locus->num_alleles() : 0;
      locus_sizes.push_back(static_cast<int>(n));
      for (long k = 0; k < n; ++k) {
        index[locus->allele(k)] = static_cast<int>(alleles.size());
        alleles.push_back(locus->allele(k));
      }
    }
  }
  // Finds a record by its address, not by its name. An allele that is not in the database, or a
  // null pointer, gives -1, which the kernel treats as a locus without allele.
  int of(const TAllele* a) const {
    const auto it = index.find(a);
    return it == index.end() ? -1 : it->second;
  }
};

}  // namespace

// Copies the phenotypes into plain index data, runs the kernel on them, then writes the allele
// frequencies, haplotype frequencies and expected phenotype frequencies back. The genotypes must
// be prepared first, because the copy reads the first genotype of each phenotype.
double Population::calc_ML_hapl_freq_link_equil(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                                int* distinct_maxima, int* inbreeding, double* F, TPopHaploDB* start,
                                                int* start_loci, int* compact, int* initial_conditions,
                                                int* max_iterations, double* epsilon) {
  // A stopped run returns -1000.0, while a failed estimate returns em_lowest_log_likelihood.
  if (www.StopFlag) return -1000.0;
  if (!allele_db) return em_lowest_log_likelihood;
  prepare_em_genotypes(*this, phenotypes, haplotypes, www, start, start_loci, compact);

  EmResult r;
  const AlleleIndex alleles(*allele_db);
  std::vector<double> freqs(alleles.alleles.size(), 0.0);
  std::vector<TPhenotype*> listed;
  std::vector<LePhenotype> plain;
  // A phenotype is seen through its first genotype: the two gametes as read.
  for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
    TPhenotype* p = phenotypes.phenotypes[i];
    if (!p || p->genotypes.empty()) continue;
    // One genotype is enough: the genotypes of a phenotype differ in phase, and under equilibrium
    // the phase does not change the product over the loci.
    const TGenotype& g = p->genotypes.front();
    LePhenotype e;
    e.count = p->count;
    for (long l = 0; l < g.hapl1->num_loci(); ++l) {
      e.first.push_back(alleles.of(g.hapl1->allele(l)));
      e.second.push_back(alleles.of(g.hapl2->allele(l)));
    }
    // listed and plain grow together, so entry i of both is the same phenotype even when earlier
    // ones were skipped. The write-back below relies on this.
    listed.push_back(p);
    plain.push_back(std::move(e));
  }

  const EmOptions options = em_call_options(*this, initial_conditions, max_iterations, epsilon, inbreeding, F);
  try {
    r = le_allele_frequencies(plain, freqs, alleles.locus_sizes, options, em_progress_and_stop(www));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "Population::calc_ML_hapl_freq_hill95_LD()", MessageCode::not_enough_memory);
    // Leaves before the write-back, so the allele records keep the frequencies they had before the
    // kernel ran.
    return em_lowest_log_likelihood;
  }

  // The allele records must have their new frequencies before link_equil_hapl_freq, which forms
  // the haplotype frequencies from them.
  for (std::size_t a = 0; a < freqs.size(); ++a) alleles.alleles[a]->set_freq(freqs[a]);
  haplotypes.link_equil_hapl_freq();
  for (std::size_t i = 0; i < listed.size(); ++i) listed[i]->exp_freq = plain[i].prob;
  return em_call_result(phenotypes, r, distinct_maxima, F);
}

double Population::calc_ML_hapl_freq_link_equil(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                                int* distinct_maxima, int* inbreeding, double* F, int* compact,
                                                int* initial_conditions, int* max_iterations, double* epsilon) {
  // The two null pointers stand for no starting haplotypes and no starting loci.
  return calc_ML_hapl_freq_link_equil(phenotypes, haplotypes, www, distinct_maxima, inbreeding, F, nullptr, nullptr,
                                      compact, initial_conditions, max_iterations, epsilon);
}
