#pragma once

#include <cstdint>

#include "core/my_vector.h"
#include "simulation/tree_node.h"

// Process-wide tables of the mutation placement, shared by every simulation.

// Number of mutations that hit each site during the last placement.
extern my_vector<long> site_hit_counts;
// Mutations placed since the last reset: the next site of sequential placement.
extern std::int64_t next_site_counter;
// Branches eligible for the single-mutation draw and their normalised lengths,
// built by TTree::pick_mutation_branch. The node list does not own its nodes.
extern my_ptr_vector<TNode> mutation_branch_nodes;
extern my_vector<double> mutation_branch_lengths;

// Empties the branch tables, so that the next draw rebuilds them for the
// current genealogy.
void clear_branch_work_list();

// Empties the hit counts, as every simulation loop does first.
void clear_site_hit_counts();

// Readies the hit counts for a placement on `num_sites` sites: a table of zeros of that
// length, whatever length the table had. 0 when the table cannot be allocated (the
// MEMORY report made): nothing must be placed.
int prepare_site_hit_counts(const int& num_sites);
