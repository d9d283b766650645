#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "simulation/mismatch_bootstrap.h"

// Result-file text of the mismatch expansion fits. Arrays are 1-based as in
// mismatch_observed.h; frequencies are written as pair counts (times T).

// One "label : value" line per entry, each value fixed with 3 decimals in a
// field of 12, then a flushed line end. Leaves fixed, right and showpoint set.
void write_parameter_lines(std::ostream& out,
                           std::span<const std::pair<const char*, double>> lines);

// The table of observed and model frequencies for indices 1 .. n, between
// lines of `dashes` '-'.
void write_plain_mismatch_table(std::ostream& out, int dashes, const char* header,
                                std::span<const double> x, std::span<const double> y,
                                std::span<const double> E, int n, double T);

// One parameter of the interval tables: its label, fitted value and sorted
// bootstrap values.
struct IntervalRow {
  const char* label;
  double fitted;
  const std::vector<double>* sorted;
};

// How the two models' bootstrap texts differ.
struct BootstrapLayout {
  const char* distributions_rule;  // follows "\nMismatch distributions:"
  const char* table_element;       // XML element of the mismatch table
  const char* region_element;      // XML element of a confidence region, before "_%f"
  const char* region_heading;
};

// Everything a completed bootstrap writes: the goodness-of-fit test, the
// mismatch table with the mean simulated distribution, and for the levels 0.01,
// 0.05 and 0.1 the confidence intervals and the confidence region. `rows` are
// the three parameter rows; `observed_polymorphic_sites` is the sample's.
void write_bootstrap_results(std::ostream& out, const BootstrapLayout& layout,
                             const BootstrapRun& run, const std::array<IntervalRow, 3>& rows,
                             double observed_ssd, double observed_raggedness,
                             std::span<const double> x, std::span<const double> E, int n,
                             double T, const std::string& sample_name,
                             int observed_polymorphic_sites);
