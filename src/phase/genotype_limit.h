#pragma once

#include <cstdint>
#include <cstddef>

// How many genotypes one individual of unknown phase may list: what fits in the memory
// the process may use.

// What one listed genotype costs at most with haplotypes of `loci` loci (sites of a
// DNA sequence): grows with the number of loci by two allele pointers per locus.
std::size_t bytes_per_genotype(long loci);

// The most genotypes an individual of `loci` loci may list when the process may use
// `usable` bytes and holds `in_use` of them already: three quarters of what is left,
// the other quarter kept for the rest of the run. At most 2^30, so that the haplotypes
// of the genotypes can be numbered by int.
std::int64_t genotype_limit(std::uint64_t usable, std::uint64_t in_use, long loci);
