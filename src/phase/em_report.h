#pragma once

#include <ostream>
#include <string>
#include <vector>

// Writes a double as the stream's flags say, except that with both fixed and
// scientific set it uses general notation (not hexadecimal) with the precision as
// significant digits.
void write_em_double(std::ostream& o, double value);

class settings;

// The WARNING, in the log and on standard error (once per sample), that an EM estimate
// of the sample stopped at the iteration limit before it converged.
void warn_em_not_converged(settings& www, const std::string& sample, int iteration_limit);

struct EmHeader {
  double gene_copies = 0.0;  // of the individuals kept
  double left_out = 0.0;     // individuals whose genotypes did not fit in memory; said when any
  int initial_conditions = 0;
  int distinct_maxima = 0;
  double epsilon = 0.0;
  double log_likelihood = 0.0;
  int inbreeding = 0;  // nonzero: the coefficient line is written
  double inbreeding_coeff = 0.0;
  bool converged = true;  // false: the line of the iteration limit follows the likelihood
  int max_iterations = 0;
};

// The header block of the one-pass estimate; the format flags it adds stay set.
void write_one_pass_header(std::ostream& o, const EmHeader& h);

// The line of an estimate that stopped at `iteration_limit` iterations before converging.
void write_em_not_converged(std::ostream& o, int iteration_limit);

struct ZipperHeader {
  EmHeader em;
  int window_size = 0;
  int orders = 0;
  std::vector<int> loci_in_windows;  // 0-based, in the order's positions
};

// The head of the zipper section, up to its inbreeding line; flags it adds stay set.
void write_zipper_header(std::ostream& o, const ZipperHeader& h);
