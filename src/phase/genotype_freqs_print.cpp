// The table of maximum-likelihood genotype frequencies of each phenotype.
#include <iomanip>
#include <ostream>

#include "popdata/phen_db.h"
#include "popdata/pop_haplotype.h"

// The second parameter is unnamed and not read: the table rests on the counts, exp_freq and
// genotype frequencies already stored with the phenotypes.
void TPhenDB::print_ML_genotype_freqs(std::ostream& o, const double*) {
  o << "\n\n-------------------------------------------"
    << "\nMaximum-likelihood frequencies of genotypes"
    << "\n-------------------------------------------\n\n"
    << "(Haplotypes that are not listed above have a negative id)\n\n";
  double total = 0.0;
  for (long i = 0; i < phenotypes.count(); ++i) {
    // Null slots are left out of the total and skipped again when printing, yet they keep their
    // place in the numbering, so printed phenotype numbers may have gaps.
    if (const TPhenotype* p = phenotypes[i]) total += p->count;
  }
  o << std::fixed << std::setprecision(6);
  for (long i = 0; i < phenotypes.count(); ++i) {
    const TPhenotype* p = phenotypes[i];
    if (!p) continue;
    o << "Phenotype #" << i + 1 << " : " << std::setw(10) << p->count << std::setw(10)
      << (total > 0.0 ? p->count / total : 0.0) << "\n";
    if (p->genotypes.empty()) {
      o << "\nGenotypes are undefined for this phenotype...\n";
      continue;
    }
    for (std::size_t g = 0; g < p->genotypes.size(); ++g) {
      const TGenotype& gen = p->genotypes[g];
      // The genotype's part of its phenotype's expected frequency: freq 0.02 with exp_freq 0.08
      // prints 0.25. An exp_freq of 0 prints 0 instead of dividing by it.
      const double share = p->exp_freq > 0.0 ? gen.freq / p->exp_freq : 0.0;
      o << "\tGen. #" << g + 1 << " : " << std::setw(10) << share << std::setw(12) << gen.freq << "\t";
      o << std::setw(5) << gen.hapl1->listing_number << " ";
      write_result_alleles(o, *gen.hapl1);
      o << "\t" << std::setw(5) << gen.hapl2->listing_number << " ";
      write_result_alleles(o, *gen.hapl2);
      o << "\n";
    }
    o << "\n";
  }
}
