#pragma once

#include <cstddef>
#include <span>
#include <vector>

// One mark per site of the sequences of a pass: 1 when a sample carries a scored
// substitution there. The run empties it at each pass; the DNA and RFLP comparisons
// grow it and set their marks; the within-samples summary reads it.
extern std::vector<unsigned char> substitution_site_marks;

// Sets the marks of `sites` (0-based, each below `length`), first growing the marks to
// `length` sites with zeros. Marks already set by earlier samples stay.
void mark_substitution_sites(std::size_t length, std::span<const int> sites);
