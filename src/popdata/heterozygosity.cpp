/*
 * Computes observed and expected heterozygosity from genotype classes built afresh from phen_db,
 * for one locus into the caller's variables or for whole haplotypes as text on the result stream.
 */
#include <ostream>

#include "input/settings.h"
#include "popdata/genotype_classes.h"
#include "popdata/population.h"

void Population::locus_heterozygosity(int locus, double& observed, double& expected, long& genotyped) {
  GenotypeClasses classes;
  Heterozygosity h;
  // When the classes cannot be built, h keeps its zeros, so the caller's variables are still set.
  if (locus_genotype_classes(phen_db, locus, profile.MissingData, classes)) h = heterozygosity_of(classes);
  observed = h.observed;
  expected = h.expected;
  genotyped = h.genotyped;
}

void Population::print_heterozygosity(settings& www) {
  if (!www.ResultStream) return;
  GenotypeClasses classes;
  Heterozygosity h;
  if (haplotype_genotype_classes(phen_db, profile.MissingData, classes)) h = heterozygosity_of(classes);
  std::ostream& out = *www.ResultStream;
  out << "No. of Heterozygotes     : " << h.heterozygotes << "\n"
      << "No. of Homozygotes       : " << h.homozygotes << "\n"
      << "Obs.Heter.               : " << h.observed << "\n"
      << "Exp.Heter.               : " << h.expected << "\n"
      << std::endl;
}
