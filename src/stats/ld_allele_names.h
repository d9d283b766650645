#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "stats/ld_table.h"

class TAllele;

// Allele names in the tables of pairs of loci of one sample. A name longer than a column
// may be wide is written cut to that width and numbered within its locus (its first
// characters, '~' and the number), so that no cell takes the width of a long name; the
// whole name is written once, before the first tables that show it.
class LdAlleleNames {
 public:
  static constexpr std::size_t widest = 15;

  // The text of an allele in the tables: its name, or its cut name once introduced.
  std::string_view label(const TAllele* allele) const;
  // Gives each long name among the alleles of the table (rows of locus `a`, columns of
  // locus `b`) that has none its cut name, and writes those names whole.
  void introduce(std::ostream& out, const TwoLocusTable& table, int a, int b);

 private:
  void introduce(std::ostream& out, const TAllele* allele, int locus);

  std::unordered_map<const TAllele*, std::string> cut_;
  std::unordered_map<int, int> cut_at_locus_;
};
