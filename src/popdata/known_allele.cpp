/*
 * Decides from the first character of its name whether an allele counts as missing.
 */
#include "popdata/known_allele.h"

#include "alleles/allele.h"
#include "input/profile_settings.h"
#include "popdata/dna_pair_class.h"

bool is_known_allele(std::string_view name, char missing, bool dna) {
  if (name.empty()) return true;
  const char first = name[0];
  if (first == missing) return false;
  return !(dna && is_ambiguity_code(first));
}

bool is_missing_allele(const TAllele* allele, char missing) {
  // An absent record is missing too, and is tested before its name is read.
  return !allele || !is_known_allele(allele->name.view(), missing, data_type_code == DNA);
}
