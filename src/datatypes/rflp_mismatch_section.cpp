/*
 * Writes the mismatch distribution of an RFLP sample, followed by its two expansion fits, to the
 * result stream and, when switched on, to batch files. The steps depend on each other: the
 * settings determine the matrix, the matrix gives the counts, and the table and fits are written
 * after those counts.
 */
#include <ctime>
#include <string>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

namespace {

// The dashed header of an expansion fit's block.
std::string dashed_header(const char* model) { return std::string("\n\n") + model + "\n" + std::string(53, '-'); }

}  // namespace

bool PopulRFLP::mismatch_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  const SectionStart begun = start_mismatch_section(*this, call);
  // A skipped section counts as success and returns true; any outcome other than go or skip
  // returns false.
  if (begun != SectionStart::go) return begun == SectionStart::skip;
  const std::clock_t start = std::clock();
  set_distance_settings(www.MismatchDistanceMethod, www.DeletionWeight);
  // Scaling is requested because the mismatch classes are numbers of differences, which raw
  // proportions would not fit.
  compute_distance_matrix(nullptr, www, 1);
  compute_mismatch_counts(*this);

  const bool batch = batch_streams.switches.mismatch != 0;
  out << "Distance method : " << rflp_method_name(distance_method) << "\n\n";
  if (batch) {
    // Every row starts with the project and the sample, as its file's header says.
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), batch_streams.mismatch_sp4.get()})
      if (f) *f << batch_prefix(name) << rflp_method_short_name(distance_method) << " inf\t";
  }
  write_mismatch_table(*this, out);

  // The batch counts are passed as a callback, so the shared routine decides when they are
  // written.
  mismatch_expansion_blocks(*this, call, dashed_header("Estimated parameters from the sudden expansion model:"),
                            dashed_header("Estimated parameters from the spatial expansion model:"), [&] {
                              if (batch) write_mismatch_batch_counts(*this);
                            });
  if (batch) end_mismatch_batch_rows();
  out << "\n";
  log_done(start);
  return true;
}
