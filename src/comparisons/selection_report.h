#pragma once

#include <ostream>
#include <string>

#include "core/my_vector.h"

class settings;

// Result texts of the detection of loci under selection.

// The model block and the column titles of the per-locus table: the finite island
// model of `demes` demes, or (hierarchical) `groups` groups of `demes` demes each.
void write_selection_model_block(std::ostream& out, bool hierarchical, int demes, int groups, int num_sims);

// One tested locus: the result row and the row of "fdist2_ObsOut.txt". In the finite
// island model a P-value of 2 or more (heterozygosity beyond the simulated ones)
// shows as "2".
void write_selection_locus_row(std::ostream& result, std::ostream& file, int locus, double hbp, double fst, double p,
                               double quantile, bool hierarchical);

// The line that closes the per-locus table.
void write_selection_table_end(std::ostream& out, bool hierarchical);

// The table of the quantiles of the simulated FST distribution at 20 heterozygosities
// from h_min to h_max.
void write_selection_quantile_table(std::ostream& out, const my_vector<double>& H, const my_vector<double>& F,
                                    double h_min, double h_max);

// The closing notes on the two side files.
void write_selection_file_notes(std::ostream& out);

// Says on standard error why the detection of loci under selection gave up (the log and
// the result file say it in their own words).
void warn_selection_not_run(const settings& www, const std::string& reason);
