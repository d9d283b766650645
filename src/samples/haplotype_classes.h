#pragma once

#include <functional>
#include <span>
#include <vector>

// Distance between two haplotypes given by their matrix indices.
using HaplotypeDistance = std::function<double(int, int)>;

// Class of every position of a haplotype list (`definition_index[p]` is the matrix
// index of the definition at position p): two positions share a class when they are
// at distance 0 from exactly the same positions (each other included), and the class
// takes the index of its first position. For distances without missing data these are
// the haplotypes at distance 0; a haplotype whose missing data let it match two
// haplotypes that differ stays in a class of its own. The classes do not depend on the
// order of the list. The matrix is read with positions as indices.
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
