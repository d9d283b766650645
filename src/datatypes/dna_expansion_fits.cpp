/*
 * Fits the sudden and the spatial expansion model to a sample's observed mismatch distribution.
 * Both methods follow one path: the sample's data go into a MismatchSample, the fit is set up and
 * given zero starting parameters, then solved, and its batch fields are written if that output is
 * on. The results end in mismatch_fit_values, which the two fits share, each writing its own part.
 */
#include <algorithm>

#include "datatypes/popul_dna.h"
#include "driver/batch_streams.h"
#include "input/settings.h"
#include "simulation/ann_missmatch.h"
#include "simulation/mismatch_spatial_expansion.h"

namespace {

// Places in the sample's expansion results: the sudden fit's values first, then the spatial fit's.
constexpr std::size_t kSpatialOffset = 19;

MismatchSample mismatch_sample(PopGenetics& sample) {
  MismatchSample m;
  m.counts = sample.mismatch_observed;
  m.class_bound = sample.last_mismatch_class;
  m.largest_difference = sample.max_pairwise_distance;
  m.sample_size = static_cast<int>(sample.sample_size);
  // Points into the sample, so the sample must outlive a fit built on this.
  m.tree = &sample.tree;
  return m;
}

template <class Analysis>
void set_up(Analysis& a, const PopGenetics& sample, const settings& www) {
  a.name = std::string(sample.name.view());
  a.replicates = www.NumBootExpDem;
  a.alpha = 0.05;
  a.transition_share = 0.33;
  a.observed_polymorphic_sites = sample.num_polymorphic_loci;
}

}  // namespace

int PopulDNA::fit_sudden_expansion(settings& www, std::ostream& out) {
  const MismatchSample m = mismatch_sample(*this);
  ann_missmatch fit(m, www);
  set_up(fit, *this, www);
  fit.init_parameters(0.0, 0.0, 0.0);
  fit.solve_least_square_rh(out);
  if (batch_streams.switches.mismatch && batch_streams.mismatch) *batch_streams.mismatch << fit.batch_fields();
  const auto values = fit.summary_values();
  // Starts at place 0: more than 19 values here would overwrite the spatial fit's part.
  std::copy(values.begin(), values.end(), mismatch_fit_values.begin());
  return fit.failure;
}

int PopulDNA::fit_spatial_expansion(settings& www, std::ostream& out) {
  const MismatchSample m = mismatch_sample(*this);
  mismatchSpatialExpansion fit(m, www);
  set_up(fit, *this, www);
  fit.init_parameters(0.0, 0.0, 0.0, 0.0);
  const int failure = fit.estimate_selected_variants(www.MismatchSpatialExpNumParams, out);
  if (batch_streams.switches.mismatch && batch_streams.mismatch_sp3)
    *batch_streams.mismatch_sp3 << fit.batch_fields();
  const auto values = fit.summary_values();
  // Value i lands at place 19 + i, so the third (i = 2) is at 21.
  std::copy(values.begin(), values.end(), mismatch_fit_values.begin() + kSpatialOffset);
  return failure;
}
