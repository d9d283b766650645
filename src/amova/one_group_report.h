#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "core/my_string.h"

struct OneGroupAmova;
struct NullHistogram;
class PermutationTally;

// Result-file text of an analysis of molecular variance.

// The banner "AMOVA design and results :" and the method's literature references.
void write_amova_results_head(std::ostream& os);

// The table of variation of populations of gene copies in one group, ending with FST.
void write_one_group_table(std::ostream& os, const OneGroupAmova& r);

// The table of population-specific FST values, one row per population in sample order.
void write_pop_specific_fst_table(std::ostream& os, std::span<const my_string> names,
                                  std::span<const double> values);

// The significance of Va and FST: the shares of larger and equal permuted values and
// the P-value with its standard deviation.
void write_va_significance(std::ostream& os, const PermutationTally& tally);

// The three lines of one test: `label` and the share of extreme permuted values, the
// share of equal ones, the P-value with its standard deviation.
void write_significance_lines(std::ostream& os, const PermutationTally& tally, std::string_view label);

// The histogram of the null distribution of Va and the observed Va.
void write_va_histogram(std::ostream& os, const NullHistogram& histogram, double va);
