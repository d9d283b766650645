#pragma once

#include <string>

#include "alleles/allele_db.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"

// A haplotype of one allele a locus, each named by a character of `alleles` and found in
// `adb` at its locus.
inline TPopHaplotype haplotype_of(TAlleleDB& adb, const std::string& alleles) {
  TPopHaplotype h;
  for (std::size_t l = 0; l < alleles.size(); ++l)
    h.add_allele(adb.find_allele(static_cast<int>(l), my_string(std::string(1, alleles[l]).c_str())));
  return h;
}

// The individual "ind" of the gene copies `g1` and `g2`, as haplotype_of reads them.
inline TPhenotype phenotype_of(TAlleleDB& adb, const std::string& g1, const std::string& g2) {
  TPhenotype p(my_string("ind"), 1.0);
  p.set_pseudo_hapl(haplotype_of(adb, g1), 0);
  p.set_pseudo_hapl(haplotype_of(adb, g2), 1);
  return p;
}
