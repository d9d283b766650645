#pragma once

#include <vector>

#include "amova/hierarchical_amova.h"

class Amova;

// The analysis's population matrix and grouping as the plain data of the estimators.

// The pair sums of the current arrangement, rows by sample index: with the allele
// table, or where the distances are whole (Amova::pooled_pairs_ssd), the populations'
// current counts (no sum of two populations is formed); else the population matrix,
// filled here.
PopulationPairSums pair_sums(Amova& a);

// The populations' gene copies by sample index.
std::vector<double> sizes_by_index(const Amova& a);

// The current per-group lists as sample indices; `out` keeps its capacity.
void current_grouping(const Amova& a, Grouping& out);
