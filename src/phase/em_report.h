#pragma once

#include <ostream>
#include <vector>

// Writes a double as the stream's flags say, except that with both fixed and
// scientific set it uses general notation (not hexadecimal) with the precision as
// significant digits.
void write_em_double(std::ostream& o, double value);

struct EmHeader {
  double gene_copies = 0.0;  // of the individuals kept
  double left_out = 0.0;     // individuals whose genotypes did not fit in memory; said when any
  int initial_conditions = 0;
  int distinct_maxima = 0;
  double epsilon = 0.0;
  double log_likelihood = 0.0;
  int inbreeding = 0;  // nonzero: the coefficient line is written
  double inbreeding_coeff = 0.0;
};

// The header block of the one-pass estimate; the format flags it adds stay set.
void write_one_pass_header(std::ostream& o, const EmHeader& h);

struct ZipperHeader {
  EmHeader em;
  int window_size = 0;
  int orders = 0;
  std::vector<int> loci_in_windows;  // 0-based, in the order's positions
};

// The head of the zipper section, up to its inbreeding line; flags it adds stay set.
void write_zipper_header(std::ostream& o, const ZipperHeader& h);
