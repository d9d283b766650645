#pragma once

#include <ostream>

struct OneGroupAmova;

// Fields of an analysis's line of amovares.sum after the project path, tab-separated in
// the stream's default number format. Every design writes the same twelve observed
// fields (d.f. and components of four sources, then FST, FSC, FCT, FIT).

// The observed fields of populations of gene copies in one group.
void write_one_group_batch_values(std::ostream& os, const OneGroupAmova& r);

// The permutation fields: count run and P-value, then the line end.
void write_batch_test_values(std::ostream& os, long long permutations, double p_value);
