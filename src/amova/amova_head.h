#pragma once

#include <ctime>
#include <ostream>
#include <span>
#include <string>

struct BatchSummaryStreams;
class settings;

// The start-time text of an analysis: "dd/mm/yyyy at hh:mm:ss)".
std::string format_amova_start_time(const std::tm& local_time);

// The line after the structure header of the AMOVA section: the conventional
// F-statistics notice, or the distance method (nothing more when the pair of data type
// and method has no name), or nothing.
void write_amova_method_line(std::ostream& os, int conventional_fst, int compute_distance_matrix,
                             int data_type, int method);

// Opens this analysis's line of amovares.sum with the project path and a tab, when the
// file is on; the design continues the line. The line of the AMOVA of one locus (`locus`
// 0 or more) names it after the path, "locus 3", in place of the observed fields, which
// that AMOVA does not write.
void start_amova_batch_line(const settings& www, int locus = -1);

// The amovares.sum stream when the file is on, else null.
std::ostream* amova_batch_stream(BatchSummaryStreams& batch);

// Ends the line that start_amova_batch_line opened, when the design left it open (no
// design, a design that computes nothing, a failure part-way): a line without values
// gets "none", and so does the line of a locus `not_estimated` (a line that nothing
// continued after its locus).
void end_amova_batch_line(BatchSummaryStreams& batch, bool not_estimated = false);

// Individual-level designs take gene copies two by two: every population must hold an
// even number of them, or an individual would straddle two populations.
bool amova_sizes_pair_up(std::span<const double> population_sizes);

// The permutation vector holds populations + gene copies + 1 entries, indexed by int.
bool amova_sizes_fit_int(double gene_copy_total, int populations);
