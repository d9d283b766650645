/*
 * Writes the mismatch distribution section of a DNA sample. Control runs from the common start of
 * the section through the distance settings, the matrix and the counts taken from it, to the
 * report and the expansion fits. Batch rows are built up along the way: a prefix first, then the
 * fits' fields, then the row ends, so these steps must keep their order.
 */
#include <ctime>
#include <iomanip>
#include <string>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

namespace {

// The starred header of an expansion fit's block.
std::string starred_header(const char* model) {
  // The parentheses matter: with braces this would be a string of the two characters '6' (code 54)
  // and '*'.
  const std::string stars(54, '*');
  return "\n\n" + stars + model + "\n" + stars;
}

}  // namespace

bool PopulDNA::mismatch_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  const SectionStart begun = start_mismatch_section(*this, call);
  // A skipped section counts as success and returns true; any other result but go returns false.
  if (begun != SectionStart::go) return begun == SectionStart::skip;
  const std::clock_t start = std::clock();
  // Must come before the matrix, which is computed under these settings; the header below then
  // prints the sample's method and gamma value.
  set_distance_settings(www.MismatchDistanceMethod, www.MismatchGammaAValue, www.DeletionWeight,
                        www.TransitionWeight, www.TranversionWeight);
  compute_distance_matrix(nullptr, www, 1);
  compute_mismatch_counts(*this);

  out << "Distance method : " << dna_method_name(distance_method, "Pairwise difference");
  if (gamma_a == 0.0)
    out << " (no Gamma correction)\n\n";
  else
    out << " (Gamma correction : a=" << gamma_a << ")\n\n";
  const bool batch = batch_streams.switches.mismatch != 0;
  // Applies one writer to each mismatch batch file that is open, and does nothing when the batch
  // switch is off.
  auto for_rows = [&](auto write) {
    if (!batch) return;
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), batch_streams.mismatch_sp4.get()})
      if (f) write(*f);
  };
  for_rows([&](std::ostream& row) {
    row << batch_prefix(name) << dna_method_short_name(distance_method);
    // A gamma shape of infinity means equal rates at all sites, so a = 0, used here for no
    // correction, is written as inf.
    if (gamma_a == 0.0)
      row << " inf\t";
    else
      row << gamma_a << "\t";
  });
  // The observed table is written here only when neither expansion model is asked for.
  if (!www.MismatchDemogExp && !www.MismatchSpatialExp) write_observed_mismatch_table(*this, out);
  mismatch_expansion_blocks(*this, call, starred_header("\nParameters estimated under the sudden expansion model:"),
                            starred_header("\nParameters estimated under the spatial expansion model:"), [] {});

  if (batch) {
    // The distribution-only row names the sample even when it has no counts.
    if (!write_mismatch_batch_counts(*this))
      if (BatchFile* only = batch_streams.only_mismatch_sp.get()) *only << batch_prefix(name);
    // Comes after the last fields, since it closes the rows begun above.
    end_mismatch_batch_rows();
  }
  out << "\n";
  log_done(start);
  return true;
}
