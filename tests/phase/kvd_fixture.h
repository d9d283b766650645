#pragma once

#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "input/settings.h"
#include "phase/genot_sample.h"
#include "popdata/phen_db.h"

namespace kvdtest {

// One individual of a test sample: its name and its two gametes as data lines (one
// character per locus, or blank-separated tokens).
struct Genotype {
  std::string name;
  std::string gamete1;
  std::string gamete2;
};

// A genotypic sample as a run prepares it: every locus of the allele database starts
// with the recessive placeholder "null", then the alleles of the gametes follow in order
// of entry.
struct KvdData {
  KvdData(int loci, const std::vector<Genotype>& genotypes, char separator = 0) {
    for (int l = 0; l < loci; ++l) alleles.add_allele(l, my_string("null"), 0.0);
    for (const Genotype& g : genotypes) {
      auto p = std::make_unique<TPhenotype>(my_string(g.name), 1.0);
      p->data1 = g.gamete1;
      p->data2 = g.gamete2;
      if (separator)
        p->add_alleles_separated(alleles, separator);
      else
        p->add_alleles(alleles);
      phenotypes.phenotypes.add(std::move(p));
    }
  }
  std::unique_ptr<TGenotSample> sample(char missing = '?', int data_type = 0) {
    return std::make_unique<TGenotSample>(phenotypes, alleles, missing, data_type);
  }

  TAlleleDB alleles;
  TPhenDB phenotypes;
};

// Seeds the generator (the seeding takes one value).
inline void seed_ran3(long seed) {
  long s = seed;
  ran3(&s);
}

inline double next_ran3() {
  long s = 1;
  return ran3(&s);
}

// A phase from two code lists.
inline TGenotPhase phase(std::vector<int> h0, std::vector<int> h1, int count = 0) {
  TGenotPhase p;
  p.hap[0].alleles = std::move(h0);
  p.hap[1].alleles = std::move(h1);
  p.count = count;
  return p;
}

}  // namespace kvdtest
