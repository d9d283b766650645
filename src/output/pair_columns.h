#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A pairwise family of one pass on the summary line: the lower triangle of a matrix of
// `samples` samples, row by row (rows 2..n, columns 1..row-1), kept as its values. Its
// n(n-1)/2 columns are made into text only as the line is written: 5,000 samples give
// 12.5 million columns, whose names alone take 169 MB.
struct PairColumns {
  int header_at = -1;      // where its names go in the header line; -1 where the pass wrote no header
  int values_at = 0;       // where its values go in the values line
  std::string name_start;  // of every name: "FST_", "gr_PI_" ...
  int samples = 0;
  // Empty for a comparison that did not run: every column N.A.
  std::vector<double> values;

  // Hands the names, each followed by a tab (<name_start>2_1, <name_start>3_1,
  // <name_start>3_2 ...), to `take` in pieces of a few kB, while it returns true; false
  // when `take` stopped it.
  bool each_name(const std::function<bool(std::string_view)>& take) const;
  // Hands the values likewise, each in the line's form (format_sum_stat) and followed by
  // a tab.
  bool each_value(const std::function<bool(std::string_view)>& take) const;
};

// The number of samples whose lower triangle holds `pairs` values: n with n(n-1)/2 =
// pairs (1 for none).
int samples_of_pairs(long pairs);
