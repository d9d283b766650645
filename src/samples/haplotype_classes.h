#pragma once

#include <functional>
#include <span>
#include <vector>

// Distance between two haplotypes given by their matrix indices.
using HaplotypeDistance = std::function<double(int, int)>;

// Classes of n positions by distance 0 to the position that opens each class: every
// class lists its members in increasing order and ends with -1.
std::vector<int> haplotype_class_list(int n, const HaplotypeDistance& distance);

// The class list of a class array (as haplotype_merge_classes gives it): the positions that
// share a value form one class, the classes in the order of their first position.
std::vector<int> haplotype_class_list(std::span<const int> classes);

// Where each class of a class list starts: position 0, then the entry after every
// separator but the last (so an empty list still gives one start).
std::vector<int> haplotype_class_starts(std::span<const int> class_list);
