#pragma once

#include <vector>

#include "amova/hierarchical_amova.h"

class Amova;

// The analysis's population matrix and grouping as the plain data of the estimators.

// The population matrix as pair sums, rows by sample index; with the allele table the
// populations' current counts instead (no sum of two populations is formed).
PopulationPairSums pair_sums(Amova& a);

// The populations' gene copies by sample index.
std::vector<double> sizes_by_index(const Amova& a);

// The current per-group lists as sample indices; `out` keeps its capacity.
void current_grouping(const Amova& a, Grouping& out);
