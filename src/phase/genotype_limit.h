#pragma once

#include <cstdint>
#include <cstddef>

// How many genotypes one individual of unknown phase may list: what fits in the memory
// still available to the process.

// What one listed genotype costs at most with haplotypes of `loci` loci (sites of a
// DNA sequence): grows with the number of loci by two allele pointers per locus.
std::size_t bytes_per_genotype(long loci);

// The most genotypes an individual of `loci` loci may list when `available` bytes are
// still available to the process: three quarters of them, the other quarter kept for
// the rest of the run. At most 2^30, so that the haplotypes of the genotypes can be
// numbered by int.
std::int64_t genotype_limit(std::uint64_t available, long loci);
