#include <ctime>
#include <iomanip>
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

// Pairs of the n gene copies.
long gene_copy_pairs(double n) { return static_cast<long>(n * (n - 1.0) / 2.0); }

}  // namespace

void PopulRFLP::write_mismatch_table(std::ostream& out, int top) {
  out << std::setw(8) << "#Diff." << std::setw(8) << "Count" << std::setw(12) << "Exp. Count" << "\n"
      << std::setw(8) << "------" << std::setw(8) << "-----" << std::setw(12) << "----------" << "\n";
  if (top == 0 || mismatch_observed.empty() || mismatch_expected.empty()) {
    out << std::setw(8) << 0 << std::setw(8) << gene_copy_pairs(sample_size) << std::setw(8) << 0 << "\n";
    return;
  }
  // Classes beyond the computed counts are never read.
  const int last = std::min({top, static_cast<int>(mismatch_observed.size()) - 1,
                             static_cast<int>(mismatch_expected.size()) - 1});
  for (int c = 0; c <= last; ++c) {
    const auto k = static_cast<std::size_t>(c);
    out << std::setw(8) << c << std::setw(8) << mismatch_observed[k] << Fixed{mismatch_expected[k], 12, 3} << "\n";
  }
}

void PopulRFLP::write_mismatch_counts(int top) {
  BatchFile* only = batch_streams.only_mismatch_sp.get();
  if (top == 0 || mismatch_observed.empty() || mismatch_expected.empty()) {
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get()})
      if (f) *f << gene_copy_pairs(sample_size);
    return;
  }
  if (only) *only << batch_prefix(name);
  const int last = std::min(max_pairwise_distance, static_cast<int>(mismatch_observed.size()) - 1);
  for (int c = 0; c <= last; ++c) {
    const int count = mismatch_observed[static_cast<std::size_t>(c)];
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), only})
      if (f) *f << count << "\t";
  }
}

bool PopulRFLP::mismatch_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  switch (start_mismatch_section(*this, call)) {
    case SectionStart::stop: return false;
    case SectionStart::skip: return true;
    case SectionStart::go: break;
  }
  *log_stream << "\tComputing mismatch distribution...\n";
  const std::clock_t start = std::clock();
  set_distance_settings(www.MismatchDistanceMethod, www.DeletionWeight);
  compute_distance_matrix(nullptr, www, 1);
  compute_mismatch_counts(*this);

  const bool batch = batch_streams.switches.mismatch != 0;
  out << "Distance method : " << rflp_method_name(distance_method) << "\n\n";
  if (batch) {
    // Every row starts with the project and the sample, as its file's header says.
    for (BatchFile* f : {batch_streams.mismatch.get(), batch_streams.mismatch_sp3.get(), batch_streams.mismatch_sp4.get()})
      if (f) *f << batch_prefix(name) << rflp_method_short_name(distance_method) << " inf\t";
  }
  const int top = last_mismatch_class > 0 ? last_mismatch_class : max_pairwise_distance;
  write_mismatch_table(out, top);

  mismatch_expansion_blocks(*this, call, dashed_header("Estimated parameters from the sudden expansion model:"),
                            dashed_header("Estimated parameters from the spatial expansion model:"), [&] {
                              if (batch) write_mismatch_counts(top);
                            });
  if (batch) end_mismatch_batch_rows();
  out << "\n";
  log_done(start);
  return true;
}
