#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class AlleleRecords;
class Population;

// The definitions and counts of a sample's haplotype list, in list order; an entry
// without a definition gives an empty one. The views refer to the list's definitions.
std::vector<std::string_view> list_definitions(const Population& sample);
std::vector<std::int64_t> list_entry_counts(const Population& sample);
// The decoded alleles of each entry's definition, in list order (null without one).
std::vector<const AlleleRecords*> list_decoded(const Population& sample);

// True when the list's first entry has no definition text (or the list is empty): such a
// sample has no distances between its haplotypes.
bool first_definition_empty(const Population& sample);
