#pragma once

#include <span>
#include <vector>

#include "amova/amova_result.h"
#include "core/my_vector.h"

// The AMOVA over all loci formed from the per-locus results of the locus-by-locus
// analysis: summed sums of squares and components, indices as ratios of summed
// components (each locus weighs with its share of the denominator), permutation tests
// against the mean of the per-locus null distributions, and bootstrap over loci.

enum class FixationIndex { FST, FIS, FIT, FSC, FCT };

// One row of the averaged AMOVA table.
struct AverageSource {
  const char* label;    // label lines, written as they stand
  bool line_before;     // the row follows the previous one after "\n" instead of "\n\n"
  double AMOVA_result::*ssd;
  double AMOVA_result::*component;
};

struct AverageIndexLine {
  const char* label;
  FixationIndex index;
};

struct AverageTest {
  const char* label;
  double AMOVA_result::*component;
  my_vector<double> AMOVA_result::*null_values;
  bool upper_tail;
  FixationIndex index;  // the index the label names: no P-value where it is not computed
};

// What one result kind contributes to the average: rows, index lines, bootstrap
// sections and tests, each in output order.
struct AverageLayout {
  std::vector<AverageSource> sources;
  std::vector<AverageIndexLine> index_lines;
  std::vector<FixationIndex> bootstrap;
  std::vector<AverageTest> tests;
};

// The layout of kinds 1 to 7; null for the kinds that have no average (0, 8, 9, above 9).
const AverageLayout* average_layout(int kind);

// The five indices, 0 where a kind does not define one.
struct IndexValues {
  double fst = 0.0, fis = 0.0, fit = 0.0, fsc = 0.0, fct = 0.0;
  double get(FixationIndex i) const;
};

// Summed components Sa..Sd and their total ST.
struct ComponentSums {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0, total = 0.0;
};

// Point estimates of kind `kind` from the sums; an index whose denominator is 0 or less
// is not computed (not a number), one the kind does not define is 0.
IndexValues point_indices(int kind, const ComponentSums& s);
// Bootstrap estimates of kind `kind` (all 0 when the total is 0).
IndexValues bootstrap_indices(int kind, const ComponentSums& s);

// The components of every record summed (var_a .. var_d, var_total).
ComponentSums sum_components(std::span<const AMOVA_result* const> loci);

struct LocusPermutationTest {
  double p_extreme = 0.0;
  double p_equal = 0.0;
  double p_value = 0.0;
};

// The test of the mean component over loci against the mean, over loci, of value p of
// each locus's null distribution, for p below `permutations` (a locus whose
// distribution is shorter contributes nothing to p, the mean still divides by all loci).
LocusPermutationTest test_mean_component(std::span<const AMOVA_result* const> loci, const AverageTest& test,
                                         long permutations);

// The 0-based positions in the sorted bootstrap values of the percentile lines, with
// their labels.
struct PercentileLine {
  const char* label;
  long position;
};
inline constexpr long bootstrap_replicates = 20000;
std::span<const PercentileLine> percentile_lines();

// `replicates` bootstrap samples of loci (one ran3 draw per drawn locus); returns, for
// each index of layout.bootstrap in order, its values sorted ascending.
std::vector<my_vector<double>> bootstrap_over_loci(int kind, const AverageLayout& layout,
                                                   std::span<const AMOVA_result* const> loci, long replicates);
