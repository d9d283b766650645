/*
 * Writes the text around an AMOVA run, in the main output and in one row of the batch summary, and
 * checks population sizes before work begins. A row is opened with the project path, the design
 * continues it through the stream handed out here, and the closing call ends whatever is still
 * open. The row functions do nothing unless the batch switch is on and the stream exists.
 */
#include "amova/amova_head.h"

#include <climits>
#include <cmath>

#include "amova/amova_design.h"
#include "input/batch_row_project.h"
#include "input/settings.h"
#include "output/batch_streams.h"

std::string format_amova_start_time(const std::tm& local_time) {
  char buffer[80];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%d/%m/%Y at %H:%M:%S)", &local_time);
  return std::string(buffer, n);
}

void write_amova_method_line(std::ostream& os, int conventional_fst, int compute_distance_matrix,
                             int data_type, int method) {
  if (conventional_fst) {
    os << "\nComputing conventional F-Statistics from haplotype frequencies\n";
  } else if (compute_distance_matrix) {
    os << "\nDistance method: ";
    const std::string_view name = amova_distance_method_name(data_type, method);
    if (!name.empty()) os << name << '\n';
  }
}

void start_amova_batch_line(const settings& www, int locus) {
  BatchSummaryStreams& batch = www.batch();
  // The switch and the stream are tested separately, since the pointer may be null while the
  // switch is on.
  if (!batch.switches.amova_res || !batch.amovares) return;
  *batch.amovares << batch_row_project(www) << '\t';
  if (locus >= 0) *batch.amovares << "locus " << locus + 1;
}

std::ostream* amova_batch_stream(BatchSummaryStreams& batch) {
  return batch.switches.amova_res && batch.amovares ? batch.amovares.get() : nullptr;
}

void end_amova_batch_line(BatchSummaryStreams& batch, bool not_estimated) {
  if (!batch.switches.amova_res || !batch.amovares) return;
  if (not_estimated) *batch.amovares << '\t';
  batch.amovares->end_open_row();
}

bool amova_sizes_pair_up(std::span<const double> population_sizes) {
  for (const double size : population_sizes)
    if (std::fmod(size, 2.0) != 0.0) return false;
  return true;
}

// The sum is formed in double, so the test itself cannot overflow an int. With 6 populations,
// 2147483640 gene copies just fit (the sum is 2147483647) and one more does not; a NaN total fails
// the comparisons.
bool amova_sizes_fit_int(double gene_copy_total, int populations) {
  return gene_copy_total >= 0.0 && populations >= 0 &&
         gene_copy_total + static_cast<double>(populations) + 1.0 <= static_cast<double>(INT_MAX);
}
