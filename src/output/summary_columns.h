#pragma once

#include <string>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "output/pair_columns.h"
#include "output/sum_stats.h"

// The columns of one pass as they are composed: each field whose keyword is selected
// adds its column names to the header text (when the header is wanted) and its values to
// the values text, a pairwise family its values, whose columns are made as the line is
// written (PairColumns); `finish` appends them to the summary line. Column names carry
// "gr_" in the group pass.
class SummaryColumns {
 public:
  SummaryColumns(SumStats& line, bool with_header);

  // One column per value: <stem>1, <stem>2 ...
  void items(SumStats::Flag keyword, const my_vector<double>& values, const char* stem);
  // One column.
  void single(SumStats::Flag keyword, double value, const char* name);
  // The lower triangle of a matrix of n samples, row by row: <stem>2_1, <stem>3_1,
  // <stem>3_2 ...; its values are copied. Without values, the family of a comparison of
  // `not_computed` samples that did not run: N.A. columns. A family the settings did not
  // ask for (`asked` false) has no column, whatever values it was handed.
  void pairwise(SumStats::Flag keyword, bool asked, const my_vector<double>& values, int not_computed,
                const char* stem);
  void finish();

 private:
  void column(const std::string& name);
  void value(double v);

  SumStats& line_;
  bool with_header_;
  const char* prefix_;
  my_string header_;
  my_string values_;
  std::vector<PairColumns> pairs_;
};
