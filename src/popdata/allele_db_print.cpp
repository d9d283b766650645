/*
 * Prints the database as a text table in two passes over the loci, one column per locus and one
 * row per allele position. The first pass stores each column's width in its locus; the second
 * reads it back for each cell.
 */
#include <algorithm>
#include <iomanip>
#include <ostream>

#include "popdata/allele_db.h"

std::ostream& operator<<(std::ostream& os, TAlleleDB& db) {
  long rows = 0;
  for (long i = 0; i < db.num_loci(); ++i) {
    TLocus* l = db.locus(i);
    if (!l) continue;
    int widest = 0;
    for (long k = 0; k < l->num_alleles(); ++k) {
      if (const TAllele* a = l->allele(k)) widest = std::max(widest, a->name.length());
    }
    l->column_width = 1 + widest;
    rows = std::max(rows, l->num_alleles());
  }
  for (long r = 0; r < rows; ++r) {
    for (long i = 0; i < db.num_loci(); ++i) {
      TLocus* l = db.locus(i);
      if (!l) continue;
      os << std::right;
      if (const TAllele* a = l->allele(r)) {
        // The percentage is cut, not rounded: 0.678 prints as 67.
        os << std::setw(l->column_width) << a->name << std::setw(4) << static_cast<int>(100.0 * a->count)
           << "%|";
      } else {
        // As wide as a filled cell, keeping later columns aligned.
        os << std::setw(l->column_width) << " " << std::setw(4) << " " << " |";
      }
    }
    os << std::endl;
  }
  return os;
}
