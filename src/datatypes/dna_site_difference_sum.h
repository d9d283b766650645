#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "datatypes/dna_distances.h"

// The sum over all pairs of gene copies of their pairwise difference (method 0, the
// weighted number of differences), taken site by site instead of pair by pair: at each
// usable site, the copies holding each character, and for every two characters the
// products of their copies times what the two add to a pair's difference. It costs the
// sequences times the sites (eight sites at a time where a sequence holds what the
// first one does), not the pairs, and holds no matrix.
//
// `sequences` and `copies` are the entries of a haplotype list and their gene copies;
// the usable-site flags are those of count_pair_sites (without flags every site of the
// longest sequence is read; a sequence holds missing data past its end). The sum is the
// one the pairs' distances add up to, to the last bit, only where every term is a whole
// number: nothing (nullopt) when a weight is not a whole number, when two characters
// add another difference in one order than in the other (a digit code against '-'),
// or when the sum might not be held exactly by a double.
std::optional<double> site_difference_sum(std::span<const std::string_view> sequences,
                                          std::span<const double> copies, std::span<const std::uint8_t> usable,
                                          const DnaDistanceParams& params);
