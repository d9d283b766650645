/*
 * Shortens long allele names for table cells and writes a legend line for each one shortened.
 * introduce() has to run on a table before label() is used for its cells, as label() falls back to
 * the whole name.
 */
#include "stats/ld_allele_names.h"

#include <string>

#include "alleles/allele.h"
#include "output/text_escape.h"

std::string_view LdAlleleNames::label(const TAllele* allele) const {
  const auto found = cut_.find(allele);
  return found != cut_.end() ? std::string_view(found->second) : allele->name.view();
}

void LdAlleleNames::introduce(std::ostream& out, const TwoLocusTable& table, int a, int b) {
  for (const TAllele* allele : table.row_alleles) introduce(out, allele, a);
  for (const TAllele* allele : table.col_alleles) introduce(out, allele, b);
}

void LdAlleleNames::introduce(std::ostream& out, const TAllele* allele, int locus) {
  const std::string_view name = allele->name.view();
  // An allele already cut keeps its number and is not written again.
  if (name.size() <= widest || cut_.contains(allele)) return;
  const std::string number = std::to_string(++cut_at_locus_[locus]);
  // Room is left for '~' and the number: number 7 keeps 13 characters and number 12 keeps 12, both
  // giving 15.
  const std::size_t kept = number.size() + 1 < widest ? widest - number.size() - 1 : 0;
  std::string& cut = cut_[allele];
  cut.assign(name.substr(0, kept));
  cut.push_back('~');
  cut.append(number);
  out << "  Allele " << as_markup(cut) << " of locus " << locus << " stands for " << as_markup(name) << "\n";
}
