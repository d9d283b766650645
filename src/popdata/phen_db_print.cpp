// The table of maximum-likelihood genotype frequencies of each phenotype.
#include <iomanip>
#include <ios>
#include <ostream>
#include <string>
#include <utility>

#include "core/my_vector.h"
#include "output/text_escape.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplotype.h"

namespace {

// setf only adds flags, so they stay set on the caller's stream; with fixed, setprecision counts
// decimals.
void add_fixed_right_showpoint(std::ostream& o) { o.setf(std::ios::fixed | std::ios::right | std::ios::showpoint); }

// The expected frequency of a genotype under the haplotype frequencies f and the
// inbreeding coefficient F, as the EM's model has it.
double genotype_frequency(const TGenotype& g, double F) {
  const double f1 = g.hapl1->freq;
  // One haplotype object on both sides means a homozygote: F = 0.1 and f1 = 0.2 give 0.9 * 0.04 +
  // 0.1 * 0.2 = 0.056.
  if (g.hapl1 == g.hapl2) return (1.0 - F) * f1 * f1 + F * f1;
  // The 2 covers both orders of the pair: F = 0.1 with 0.2 and 0.3 gives 2 * 0.9 * 0.06 = 0.108.
  return 2.0 * (1.0 - F) * f1 * g.hapl2->freq;
}

}  // namespace

// The sort works on block[1] to block[n], so block[0] stays put and the array must hold n + 1
// genotypes.
void sort_genotypes_by_freq(long n, TGenotype* block) {
  heapsort_1based(n, block, [](const TGenotype& a, const TGenotype& b) { return a.freq > b.freq; });
}

// Writes two lines, one per haplotype; the blank columns of the second keep both haplotypes
// aligned. k counts from 0 but prints from 1, and e is the phenotype's total, which turns freq
// into a share.
void TGenotype::print_row(std::ostream& o, long k, double e) const {
  add_fixed_right_showpoint(o);
  o << std::setw(5) << k + 1 << "\t" << std::setprecision(6) << std::setw(12) << freq / e << "\t" << std::setw(12)
    << freq << "\t" << std::setw(12) << hapl1->listing_number << "\t";
  write_result_alleles(o, *hapl1);
  o << "\n" << std::setw(5) << " " << "\t" << std::setw(12) << " " << "\t" << std::setw(12) << " " << "\t"
    << std::setw(12) << hapl2->listing_number << "\t";
  write_result_alleles(o, *hapl2);
  o << "\n";
}

// Not a pure print: it overwrites exp_freq and each genotype's freq from the current haplotype
// frequencies, and leaves the genotypes reordered.
void TPhenotype::print_genotype_table(std::ostream& o, long index, double threshold, double F) {
  if (genotypes.empty()) {
    exp_freq = 0.0;
    o << "\nGenotypes are undefined for this phenotype...\n";
    return;
  }
  exp_freq = 0.0;
  for (TGenotype& g : genotypes) {
    g.freq = genotype_frequency(g, F);
    exp_freq += g.freq;
  }

  const int w = static_cast<int>(name.length()) + 2;
  add_fixed_right_showpoint(o);
  o << "\n================\n" << "Phenotype #" << std::setw(5) << index + 1 << "\n" << "================\n";
  // The phenotype's observed count beside its expected frequency under the estimate.
  o << std::setw(w) << "Name" << "\t" << std::setw(12) << "Abs. Freq." << "\t" << std::setw(12) << "Exp. Freq.\n";
  o << std::setw(w) << as_markup(name.view()) << "\t" << std::setw(7) << static_cast<long>(count) << "\t" << std::setprecision(6)
    << std::setw(18) << exp_freq << "\n\n";

  // The first of the largest frequencies goes to the top, the rest is heap-sorted.
  std::size_t top = 0;
  for (std::size_t g = 1; g < genotypes.size(); ++g) {
    if (genotypes[g].freq > genotypes[top].freq) top = g;
  }
  std::swap(genotypes[0], genotypes[top]);
  // Element 0 is already in place, so one fewer is sorted; a single genotype passes 0.
  sort_genotypes_by_freq(static_cast<long>(genotypes.size()) - 1, genotypes.data());

  o << "List of genotypes (" << std::setw(5) << genotypes.size() << ")\n" << std::string(25, '-') << "\n";
  o << std::setw(5) << "Gen. #" << "\t" << std::setw(12) << "Rel. Freq." << "\t" << std::setw(12) << "Exp. Freq."
    << "\t" << std::setw(12) << "Hapl. IDs" << "\t" << "Haplotypes\n";
  for (std::size_t k = 0; k < genotypes.size(); ++k) {
    const TGenotype& g = genotypes[k];
    // The threshold applies to the share within the phenotype: 0.03 of 0.12 is 0.25. The test is
    // strict, so a threshold of 0 still drops genotypes of frequency 0.
    if (g.freq / exp_freq > threshold) g.print_row(o, static_cast<long>(k), exp_freq);
  }
}

void TPhenDB::print_ML_genotype_freqs(std::ostream& o, const double* threshold) {
  o << "\n\n-------------------------------------------"
    << "\nMaximum-likelihood frequencies of genotypes"
    << "\n-------------------------------------------\n\n"
    << "(Haplotypes that are not listed above have a negative id)\n\n";
  const double t = threshold ? *threshold : 0.0;
  for (long i = 0; i < phenotypes.count(); ++i) {
    // The slot position is passed on as the phenotype number, so an empty slot leaves a gap in the
    // numbering.
    if (TPhenotype* p = phenotypes[i]) p->print_genotype_table(o, i, t, inbreeding_coeff);
  }
}
