#pragma once

#include <ostream>
#include <span>

#include "core/my_string.h"

struct OnePopulationOfIndividuals;
struct PopulationsOfIndividuals;
struct GroupsOfIndividuals;

// Result-file and batch text of the analyses with individuals as a level.

// The tables of variation with their fixation indices. `gene_copies` gives the total
// d.f. of the table (gene copies - 1).
void write_one_population_table(std::ostream& os, const OnePopulationOfIndividuals& r, double gene_copies);
void write_populations_of_individuals_table(std::ostream& os, const PopulationsOfIndividuals& r);
void write_groups_of_individuals_table(std::ostream& os, const GroupsOfIndividuals& r);

// The population-specific FIS values with the P-values of their permutation test, one
// row per population in the order given; a population without variance shows "N.A."
// for both.
void write_pop_specific_fis_tests(std::ostream& os, std::span<const my_string> names, std::span<const double> values,
                                  std::span<const double> p_values, long long permutations);

// The observed values of the amovares.sum line (no line end).
void write_one_population_batch_values(std::ostream& os, const OnePopulationOfIndividuals& r);
void write_populations_of_individuals_batch_values(std::ostream& os, const PopulationsOfIndividuals& r);
void write_groups_of_individuals_batch_values(std::ostream& os, const GroupsOfIndividuals& r);
