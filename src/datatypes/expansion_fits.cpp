/*
 * Fits the sudden and the spatial expansion model to a sample's mismatch distribution. Both fits
 * follow one order: extract the mismatch data, copy the common settings, set the starting
 * parameters, estimate, write the batch fields if wanted, then store the values in the sample. The
 * PopulDNA members only forward to the free functions.
 */
#include "datatypes/expansion_fits.h"

#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "simulation/ann_missmatch.h"
#include "simulation/mismatch_spatial_expansion.h"
#include "stats/mismatch_fit_values.h"

namespace {

template <class Analysis>
void set_up(Analysis& a, const PopGenetics& sample, const settings& www) {
  a.name = std::string(sample.name.view());
  a.replicates = www.NumBootExpDem;
  a.alpha = 0.05;
  a.transition_share = 0.33;
  a.observed_polymorphic_sites = sample.num_polymorphic_loci;
}

}  // namespace

int fit_sudden_expansion(PopGenetics& sample, settings& www, std::ostream& out) {
  const MismatchSample m = mismatch_sample_of(sample);
  ann_missmatch fit(m, www);
  set_up(fit, sample, www);
  fit.init_parameters(0.0, 0.0, 0.0);
  fit.solve_least_square_rh(out);
  BatchSummaryStreams& batch = www.batch();
  // The switch and the stream pointer are both tested, since a null stream cannot be written to.
  if (batch.switches.mismatch && batch.mismatch) *batch.mismatch << fit.batch_fields();
  store_fit_values(sample, fit);
  return fit.failure;
}

int fit_spatial_expansion(PopGenetics& sample, settings& www, std::ostream& out) {
  const MismatchSample m = mismatch_sample_of(sample);
  mismatchSpatialExpansion fit(m, www);
  set_up(fit, sample, www);
  fit.init_parameters(0.0, 0.0, 0.0, 0.0);
  const int failure = fit.estimate_selected_variants(www.MismatchSpatialExpNumParams, out);
  BatchSummaryStreams& batch = www.batch();
  if (batch.switches.mismatch && batch.mismatch_sp3) *batch.mismatch_sp3 << fit.batch_fields();
  store_fit_values(sample, fit);
  return failure;
}

// The leading :: selects the free function; the bare name would find this two-parameter member and
// not compile.
int PopulDNA::fit_sudden_expansion(settings& www, std::ostream& out) { return ::fit_sudden_expansion(*this, www, out); }

int PopulDNA::fit_spatial_expansion(settings& www, std::ostream& out) {
  return ::fit_spatial_expansion(*this, www, out);
}
