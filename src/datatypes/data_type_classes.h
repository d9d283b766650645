#pragma once

#include <memory>

#include "stats/pop_genetics.h"

// The class of every sample follows the project's data-type code: 0 DNA sequences,
// 1 RFLP haplotypes, 2 microsatellites, 3 standard data, 4 allele frequencies and any
// other code standard data.
std::unique_ptr<PopGenetics> new_population(int data_type);
std::unique_ptr<PopGenetics> new_population(int data_type, const Population& read);
