#pragma once

#include <string>
#include <vector>

// Individuals that an EM estimate left out because their genotypes would not fit in
// memory: a changed estimate must not go unnoticed, so the program names each on
// standard error.

// Keeps the individual of the sample (each pair once).
void note_left_out_individual(const std::string& sample, const std::string& individual);

// Forgets them, for a new run of the program.
void forget_left_out_individuals();

// One line for standard error per individual kept, in the order noted.
std::vector<std::string> left_out_individual_warnings();
