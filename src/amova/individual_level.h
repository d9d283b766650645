#pragma once

#include <vector>

class Amova;

// Steps shared by the designs with individuals as a level (one population, one group,
// groups of populations).

// The within-populations sum of squares of the current arrangement: the populations'
// counts rebuilt from the permutation vector, then their pair sums over their gene
// copies, added up.
double rebuilt_within_populations_ssd(Amova& a);

// Each population's FIS from its current within sums, by sample index, into `out`
// (sized to the populations). ssd_within_individuals must have run on the arrangement.
void population_fis_values(Amova& a, std::vector<double>& out);

// Adds 1 to the permutation count of every population whose FIS on the current
// arrangement is available and reaches the observed one.
void count_population_fis(Amova& a);

// The section of population-specific FIS values (its anchor, then the table), with the
// P-values of their test when `with_tests`; rows in the structure's order.
void write_population_fis_section(Amova& a, bool with_tests);

// Turns the permutation counts into P-values and writes the section with them when the
// report is printed.
void finish_population_fis_tests(Amova& a);
