#include <ctime>
#include <iomanip>
#include <sstream>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

namespace {

// The mean and variance block that opens an expansion fit.
void write_moments(std::ostream& out, const char* model, double mean, double variance) {
  out << "\n\n******************************************************" << model
      << "\n******************************************************"
      << "\n\nMismatch observed mean              : " << std::fixed << std::showpoint << std::setprecision(3)
      << std::setw(12) << mean << "\nMismatch observed variance          : " << std::setw(12) << variance;
}

constexpr double kSmallestVariance = 1e-07;

void write_small_variance(std::ostream& out) {
  out << "\n\n    The variance of the mismatch distribution is to small,\n"
      << "    no demographic parameters can be estimated." << std::endl;
}

}  // namespace

bool PopulDNA::mismatch_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Mismatch distribution cannot be computed \n");
    return true;
  }
  write_section_banner(out, "== Mismatch distribution : (", name, 26);
  write_reference(out, my_string("Rogers_and_Harpending_1992"), 0);
  print_reference("Hudson_1990", out);
  print_reference("Slatkin_and_Hudson_1991", out);
  print_reference("Harpending_1994", out);
  write_reference(out, my_string("Rogers_1995"), 2);
  if (status_and_stop(www, "Computing mismatch distribution ...")) return false;
  if (!call.checked) {
    identify_haplotypes(www);
    call.identified = true;
  }
  *log_stream << "\tComputing mismatch distribution...\n";
  const std::clock_t start = std::clock();
  set_distance_settings(www.MismatchDistanceMethod, www.MismatchGammaAValue, www.DeletionWeight,
                        www.TransitionWeight, www.TranversionWeight);
  compute_distance_matrix(nullptr, www, 1);
  std::ostringstream discarded;
  discarded.setstate(std::ios::failbit);
  compute_mm_distr(discarded);

  out << "Distance method : " << dna_method_name(distance_method, "Pairwise difference");
  if (gamma_a == 0.0)
    out << " (no Gamma correction)\n\n";
  else
    out << " (Gamma correction : a=" << gamma_a << ")\n\n";
  const bool batch = batch_streams.switches.mismatch != 0;
  auto for_rows = [&](auto write) {
    if (!batch) return;
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), batch_streams.mismatch_sp4.get()})
      if (f) write(*f);
  };
  for_rows([&](std::ostream& row) {
    row << batch_prefix(name) << dna_method_short_name(distance_method);
    if (gamma_a == 0.0)
      row << " inf\t";
    else
      row << gamma_a << "\t";
  });
  const int top = last_mismatch_class > 0 ? last_mismatch_class : max_pairwise_distance;

  if (www.MismatchDemogExp) {
    write_moments(out, "\nParameters estimated under the sudden expansion model:", mismatch_mean, mismatch_variance);
    if (batch && batch_streams.mismatch) *batch_streams.mismatch << mismatch_mean << "\t" << mismatch_variance << "\t";
    if (mismatch_variance <= kSmallestVariance) {
      write_small_variance(out);
    } else {
      fit_sudden_expansion(www, out);
      out << std::endl;
    }
  }
  if (www.MismatchSpatialExp) {
    write_moments(out, "\nParameters estimated under the spatial expansion model:", mismatch_mean, mismatch_variance);
    if (batch && batch_streams.mismatch_sp3)
      *batch_streams.mismatch_sp3 << mismatch_mean << "\t" << mismatch_variance << "\t";
    if (mismatch_variance <= kSmallestVariance)
      write_small_variance(out);
    else
      fit_spatial_expansion(www, out);
  }

  if (batch) {
    BatchFile* only = batch_streams.only_mismatch_sp.get();
    if (only) *only << batch_prefix(name);
    if (top == 0 || mismatch_observed.empty() || mismatch_expected.empty()) {
      const long pairs = static_cast<long>(sample_size * (sample_size - 1.0) / 2.0);
      for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get()})
        if (f) *f << pairs;
    } else {
      // Classes beyond the observed counts are never read.
      const int last = std::min(max_pairwise_distance, static_cast<int>(mismatch_observed.size()) - 1);
      for (int c = 0; c <= last; ++c) {
        const int count = mismatch_observed[static_cast<std::size_t>(c)];
        for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), only})
          if (f) *f << count << "\t";
      }
    }
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), only})
      if (f) *f << "\n";
  }
  out << "\n";
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}
