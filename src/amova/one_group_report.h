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

// Name column width of the population-specific tables: the longest name plus 2, at
// least 10.
int pop_specific_name_width(std::span<const my_string> names);

// The table of a population-specific index ("FST", "FIS"), one row per population in
// the order given. With `not_available_marker`, a value at or below -9.99999 (no
// variance in that population) is written "N.A.".
void write_pop_specific_table(std::ostream& os, const char* index, std::span<const my_string> names,
                              std::span<const double> values, bool not_available_marker);

// The table of population-specific FST values, one row per population in sample order.
void write_pop_specific_fst_table(std::ostream& os, std::span<const my_string> names,
                                  std::span<const double> values);

// "Significance tests (<permutations> permutations)" and its underline.
void write_significance_heading(std::ostream& os, long long permutations);

// The significance of Va and FST: the shares of larger and equal permuted values and
// the P-value with its standard deviation.
void write_va_significance(std::ostream& os, const PermutationTally& tally);

// The three lines of one test: `label` and the share of extreme permuted values, the
// share of equal ones, the P-value with its standard deviation.
void write_significance_lines(std::ostream& os, const PermutationTally& tally, std::string_view label);

// One column of the histogram section: a component's name ("Va", ...), the histogram of
// its null distribution and its observed value.
struct HistogramColumn {
  const char* name;
  const NullHistogram* histogram;
  double observed;
};

// The histograms of the null distributions side by side (every histogram with the same
// number of bins), then the observed values with 8 decimals in a field of
// `observed_width` (0: as long as they are).
void write_null_histograms(std::ostream& os, std::span<const HistogramColumn> columns, int observed_width = 0);

// The histogram of the null distribution of Va and the observed Va.
void write_va_histogram(std::ostream& os, const NullHistogram& histogram, double va);
