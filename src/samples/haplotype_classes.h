#pragma once

#include <functional>
#include <span>
#include <vector>

// Distance between two haplotypes given by their matrix indices.
using HaplotypeDistance = std::function<double(int, int)>;

// Class of every position of a haplotype list (`definition_index[p]` is the matrix
// index of the definition at position p): a grouping pass puts each position in the
// class of the last lower position at distance 0 from it, then a splitting pass sends
// back to their own index the pairs of one class that are not at distance 0. The
// matrix is read with positions as indices.
std::vector<int> haplotype_classes(std::span<const int> definition_index, const HaplotypeDistance& distance);

// Classes of n positions by distance 0 to the position that opens each class: every
// class lists its members in increasing order and ends with -1.
std::vector<int> haplotype_class_list(int n, const HaplotypeDistance& distance);

// The class list of a class array (as haplotype_classes gives it): the positions that
// share a value form one class, the classes in the order of their first position.
std::vector<int> haplotype_class_list(std::span<const int> classes);

// Where each class of a class list starts: position 0, then the entry after every
// separator but the last (so an empty list still gives one start).
std::vector<int> haplotype_class_starts(std::span<const int> class_list);
