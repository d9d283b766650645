#pragma once

#include <vector>

// One mark per site of the sequences of a pass: 1 when a sample carries a scored
// substitution there. The run empties it at each pass; the DNA and RFLP comparisons
// grow it and set their marks; the within-samples summary reads it.
extern std::vector<unsigned char> substitution_site_marks;
