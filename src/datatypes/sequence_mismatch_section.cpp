// The mismatch section of DNA and RFLP samples: one frame, the texts of each data type.
#include <ctime>
#include <functional>
#include <ostream>
#include <string>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"

namespace {

// Where the sections of the two data types differ: the distance settings they copy into
// the sample, how the pairs are counted, the result lines that follow the distances (method, table), the method and
// gamma columns of the batch rows, and the headers of the two fits.
struct MismatchFlavour {
  std::function<void()> distance_settings;
  std::function<void()> count_pairs;
  std::function<void(std::ostream&)> method_lines;
  std::function<void(std::ostream&)> batch_method;
  std::string sudden_header;
  std::string spatial_header;
};

bool sequence_mismatch_section(PopGenetics& sample, DriverCall& call, const MismatchFlavour& flavour) {
  const SectionStart begun = start_mismatch_section(sample, call);
  if (begun != SectionStart::go) return begun == SectionStart::skip;
  const std::clock_t start = std::clock();
  flavour.distance_settings();
  flavour.count_pairs();
  flavour.method_lines(call.out);

  BatchSummaryStreams& streams = call.www.batch();
  const bool batch = streams.switches.mismatch != 0;
  if (batch) {
    // Every row starts with the project and the sample, as its file's header says.
    for (BatchFile* f : {streams.mismatch.get(), streams.mismatch_sp3.get(), streams.mismatch_sp4.get()})
      if (f) {
        *f << batch_prefix(call.www, sample.name);
        flavour.batch_method(*f);
      }
  }
  mismatch_expansion_blocks(sample, call, flavour.sudden_header, flavour.spatial_header);
  if (batch) {
    write_mismatch_batch_counts(call.www, sample);
    end_mismatch_batch_rows(streams);
  }
  call.out << "\n";
  log_done(start);
  return true;
}

// The starred header of an expansion fit's block in a DNA section.
std::string starred_header(const char* model) {
  const std::string stars(54, '*');
  return "\n\n" + stars + model + "\n" + stars;
}

// The dashed header of an expansion fit's block in an RFLP section.
std::string dashed_header(const char* model) { return std::string("\n\n") + model + "\n" + std::string(53, '-'); }

}  // namespace

bool PopulDNA::mismatch_section(DriverCall& call) {
  settings& www = call.www;
  const MismatchFlavour flavour{
      [&] {
        set_distance_settings(www.MismatchDistanceMethod, www.MismatchGammaAValue, www.DeletionWeight,
                              www.TransitionWeight, www.TranversionWeight);
      },
      [&] { mismatch_by_pairs(www); },
      [&](std::ostream& out) {
        out << "Distance method : " << dna_method_name(distance_method, "Pairwise difference");
        if (gamma_a == 0.0)
          out << " (no Gamma correction)\n\n";
        else
          out << " (Gamma correction : a=" << gamma_a << ")\n\n";
        if (!www.MismatchDemogExp && !www.MismatchSpatialExp) write_observed_mismatch_table(*this, out);
      },
      [&](std::ostream& row) {
        row << dna_method_short_name(distance_method);
        if (gamma_a == 0.0)
          row << " inf\t";
        else
          row << gamma_a << "\t";
      },
      starred_header("\nParameters estimated under the sudden expansion model:"),
      starred_header("\nParameters estimated under the spatial expansion model:")};
  return sequence_mismatch_section(*this, call, flavour);
}

bool PopulRFLP::mismatch_section(DriverCall& call) {
  settings& www = call.www;
  const MismatchFlavour flavour{
      [&] { set_distance_settings(www.MismatchDistanceMethod, www.DeletionWeight); },
      [&] {
        compute_distance_matrix(nullptr, www, 1);
        compute_mismatch_counts(*this);
      },
      [&](std::ostream& out) {
        out << "Distance method : " << rflp_method_name(distance_method) << "\n\n";
        write_mismatch_table(*this, out);
      },
      [&](std::ostream& row) { row << rflp_method_short_name(distance_method) << " inf\t"; },
      dashed_header("Estimated parameters from the sudden expansion model:"),
      dashed_header("Estimated parameters from the spatial expansion model:")};
  return sequence_mismatch_section(*this, call, flavour);
}
