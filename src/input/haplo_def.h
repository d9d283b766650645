#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "alleles/allele_records.h"
#include "core/my_string.h"

class ProfileSettings;
class TAllele;
class TAlleleDB;

// One named haplotype: its identifier, its definition text (the alleles at all
// loci) and, once decoded, the allele records of the project's allele database.
class HaploDef {
 public:
  HaploDef();
  HaploDef(const HaploDef& other);
  HaploDef& operator=(const HaploDef& other);

  // Reads the definition from a text, keeping the characters the current data type
  // allows; 1 on success, 0 (after an ERROR report for a bad character) otherwise.
  int read_data(std::string_view text, const ProfileSettings& profile);
  // The same from a stream, up to the line end (consumed), the end of input or a '}'
  // (left unread).
  int read_data(std::istream& is, const ProfileSettings& profile);

  // Rebuilds `alleles` from the definition, entering each allele into the database with
  // the amount: one character per locus when the separator is 0, else the non-empty
  // fields between separators.
  void decode_alleles(TAlleleDB& db, char separator, double amount);
  // 1 when the other definition holds the same allele record at every locus of this one.
  int same_alleles(const HaploDef& other) const;

  // One allele record per locus, not owned (they belong to the allele database).
  AlleleRecords alleles;
  int index = -1;  // position in the user distance matrix, -1 until associated
  my_string id;
  my_string definition;
  std::int64_t count = 0;
};

// Why read_data refuses `text` as a definition of the profile's data type, in words for
// the user: the first character the type does not hold, or no allele at all; empty when
// it would read it.
std::string definition_problem(std::string_view text, const ProfileSettings& profile);
// The first part alone: the first character the data type does not hold (DNA and RFLP
// data; a quote says that alleles are written without quotes), or an empty text.
std::string character_problem(std::string_view text, const ProfileSettings& profile);

// Writes the identifier, a tab and the definition (a blank and the identifier when
// the definition is empty).
std::ostream& operator<<(std::ostream& os, const HaploDef& def);
