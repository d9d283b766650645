#pragma once

#include <span>
#include <vector>

class HaploDef;

// The merge of identical haplotypes over all samples of a project.

// One class per position of a haplotype list, the definition index of the class's first
// position. Two definitions match when they hold the same allele at every locus where
// both hold one, over all loci (an allele named by the missing-data character alone
// matches any); they share a class when they match each other and exactly the same
// other definitions, so a definition whose missing data match two that differ stays
// apart. The classes do not depend on the order of the list.
std::vector<int> haplotype_merge_classes(std::span<HaploDef* const> defs, char missing);

// Gives every definition of a class of several the allele of any member at each locus
// where it has none, so that the members of a class hold one sequence whatever their
// order. The definition text follows: one character per locus with no `separator`,
// else the allele names joined by it. Returns the number of definitions changed.
int fill_class_sequences(std::span<HaploDef* const> defs, std::span<const int> classes, char missing,
                          char separator);
