#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "datatypes/dna_distances.h"
#include "stats/locus_allele_table.h"

// The pairwise differences (method 0) between DNA sequences as a table of their
// characters at the usable sites where some pair differs, the characters as symbols
// whose distance is what the two add to a pair: the sums of the AMOVA and of the
// pairwise comparisons then come from per-site counts, without a matrix between the
// sequences. Sites where every two characters present add nothing are left out.
//
// `sequences` are the rows (one per entry of the haplotype list), `usable` the
// usable-site flags of count_pair_sites (without flags every site of the longest
// sequence is read; a sequence holds missing data past its end), `gene_copies` the
// copies the sums will count. Nothing when a weight is not a whole number, when two
// characters present add another difference in one order than in the other, when the
// sums over `gene_copies` copies might not be held exactly by a double, or when the
// table would hold more cells than the matrix between the rows (rows times the sites
// kept against half the rows squared): the matrix is then the smaller form.
std::optional<LocusAlleleTable> dna_site_table(std::span<const std::string_view> sequences,
                                               std::span<const std::uint8_t> usable,
                                               const DnaDistanceParams& params, double gene_copies);
