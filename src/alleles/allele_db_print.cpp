/*
 * Prints the alleles as a table, one column per non-null locus and one row per allele index. A
 * first pass finds each column's width and the largest number of alleles; the second writes the
 * rows.
 */
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <vector>

#include "alleles/allele_db.h"

std::ostream& operator<<(std::ostream& os, TAlleleDB& db) {
  long rows = 0;
  std::vector<int> column_width(static_cast<std::size_t>(db.num_loci()), 0);
  for (long i = 0; i < db.num_loci(); ++i) {
    TLocus* l = db.locus(i);
    if (!l) continue;
    int widest = 0;
    for (long k = 0; k < l->num_alleles(); ++k) {
      if (const TAllele* a = l->allele(k)) widest = std::max(widest, a->name.length());
    }
    column_width[static_cast<std::size_t>(i)] = 1 + widest;
    rows = std::max(rows, l->num_alleles());
  }
  for (long r = 0; r < rows; ++r) {
    for (long i = 0; i < db.num_loci(); ++i) {
      TLocus* l = db.locus(i);
      if (!l) continue;
      const int w = column_width[static_cast<std::size_t>(i)];
      os << std::right;
      if (const TAllele* a = l->allele(r)) {
        // The cast drops the fraction: a count of 0.129 prints as 12%.
        os << std::setw(w) << a->name << std::setw(4) << static_cast<int>(100.0 * a->count) << "%|";
      } else {
        // As wide as a filled cell, so the columns stay aligned.
        os << std::setw(w) << " " << std::setw(4) << " " << " |";
      }
    }
    os << std::endl;
  }
  return os;
}
