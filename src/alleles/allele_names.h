#pragma once

#include <limits>

#include "core/my_string.h"

class TAllele;
class TLocus;

// What find_allele_by_name gives for a name it does not find: never an index.
inline constexpr int kAlleleNameNotFound = std::numeric_limits<int>::max();

// 1-based heapsort of a[1] to a[n] by the bytes of the allele names; a[0] is not
// touched, n below 2 changes nothing. Null entries sort first.
void sort_names(long n, TAllele** a);

// Puts the locus's alleles in ascending byte order of their names: the smallest is
// swapped to the front, then sort_names orders the rest.
void sort_alleles_by_name(TLocus& locus);

// Index of the first allele among a[0] to a[count - 1] with this name (first character
// compared first, then the whole name), or kAlleleNameNotFound.
int find_allele_by_name(TAllele* const* a, long count, const my_string& name);

// Relative frequency in sample `sample` (its number) of the allele of this name at the
// locus: 0 when the locus, the allele or its entry for the sample is missing.
double frequency_in_sample(TLocus* locus, const my_string& name, int sample);
