#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "datatypes/dna_distances.h"

class AlleleRecords;

// The sum over all pairs of gene copies of their pairwise difference (method 0, the
// weighted number of differences), taken site by site instead of pair by pair: at each
// usable site, the copies holding each character, and for every two characters the
// products of their copies times what the two add to a pair's difference. Only the
// sites where the sequences differ are counted: found from the codes of the alleles the
// sequences were decoded into where all of them were decoded together (`decoded`, one
// per sequence, or empty), else by comparing each text with the first one, 64 sites at a
// time where they hold the same. It costs the sequences times the sites, not the pairs,
// and holds no matrix.
//
// `sequences` and `copies` are the entries of a haplotype list and their gene copies;
// the usable-site flags are those of count_pair_sites (without flags every site of the
// longest sequence is read; a sequence holds missing data past its end). The sum is the
// one the pairs' distances add up to, to the last bit, only where every term is a whole
// number: nothing (nullopt) when a weight or a number of copies is not a whole number,
// when two characters add another difference in one order than in the other (a digit
// code against '-'), or when the sum might not be held exactly by a double.
std::optional<double> site_difference_sum(std::span<const std::string_view> sequences,
                                          std::span<const AlleleRecords* const> decoded,
                                          std::span<const double> copies, std::span<const std::uint8_t> usable,
                                          const DnaDistanceParams& params);
