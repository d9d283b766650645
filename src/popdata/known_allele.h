#pragma once

#include <string_view>

class TAllele;

// An allele is known unless its name begins with the missing-data character or,
// for DNA, with an ambiguity letter. An empty name is known.
bool is_known_allele(std::string_view name, char missing, bool dna);

// An allele is missing when its name begins with the sample's missing-data character,
// or, in DNA data, with an ambiguity code (`N`, `R`, ...), as the diversity indices read
// it: every per-site analysis counts the same alleles.
bool is_missing_allele(const TAllele* allele, char missing);
