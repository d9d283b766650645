#pragma once

#include <span>
#include <string>

// Mean allele size at one locus of microsatellite-type data, where allele names
// are repeat numbers.

// One allele copy (or one haplotype's allele) and its weight in the sample.
struct WeightedAllele {
  std::string name;
  double weight = 0.0;
};

// Size of an allele name: the name read as a decimal number (0 when it is none),
// rounded half up; sizes beyond the int range saturate.
int allele_size(const std::string& name);

// Weighted mean size of the copies whose name does not begin with `missing`;
// 0 when none is left.
double mean_allele_size(std::span<const WeightedAllele> copies, char missing);
