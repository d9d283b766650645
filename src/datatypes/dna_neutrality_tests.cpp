/*
 * Computes Fu's Fs and Tajima's D, with the mean pairwise difference they rest on. Both diversity
 * methods fix the distance settings, then try the quick count by sites, and build a distance
 * matrix only if that fails. Either way the result is left in mean_pairwise_diff, so the settings
 * must be in place first.
 */
#include <cstdint>
#include <iomanip>

#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "stats/bnum_mat.h"
#include "stats/fu_fs.h"

// Writes fs only when a value was obtained; otherwise the caller's value stays. The Stirling table
// and its ready flag belong to the sample, so they last from one call to the next.
int PopulDNA::Fu_Fs(double theta, int k, double& fs, int report) {
  const FuFs r = ::fu_fs(stirling_table, stirling_table_ready, theta, k, sample_size, report != 0);
  if (r.fs) fs = *r.fs;
  return r.computed;
}

std::optional<TajimaObserved> PopulDNA::tajima_observed(DriverCall& call) {
  settings& www = call.www;
  // A deletion weight of 0 leaves indels out, as the printed report states.
  set_distance_settings(0, 0.0, 0.0, www.TransitionWeight, www.TranversionWeight);
  ensure_identified(*this, call);
  // Without a distance matrix there is no pi: the failure has been reported and no
  // value is made up from it.
  if (!molecular_diversity_by_sites(www)) {
    if (!compute_distance_matrix(nullptr, www, 0)) return std::nullopt;
    compute_molecular_diversity(www);
  }
  const auto n = static_cast<std::int64_t>(sample_size);
  const int S = sites_with_substitutions;
  // Leaves its result in tajima_d, read by the report and the returned record.
  calc_tajima_D(n, mean_pairwise_diff, S);
  call.out << "Sample size                           : " << std::setw(8) << n << "\n"
           << "No. of sites with substitutions (S)   : " << std::setw(8) << S << "\n"
           << "Mean No. of pairwise differences (Pi) : " << Fixed{mean_pairwise_diff, 8, 5}
           << "\nDistance method                       : "
           << "Pairwise difference (no Gamma correction, indels not taken into account)\n"
           << "\nTajima's D                            : " << Fixed{tajima_d, 8, 5} << "\n";
  return TajimaObserved{n, S, tajima_d, mean_pairwise_diff};
}

std::optional<double> PopulDNA::fu_diversity(DriverCall& call) {
  settings& www = call.www;
  ensure_haplotypes(*this, call);
  // Unlike for Tajima's D, the deletion weight comes from the settings, so the two means can
  // differ for one sample.
  set_distance_settings(0, 0.0, www.DeletionWeight, www.TransitionWeight, www.TranversionWeight);
  if (!molecular_diversity_by_sites(www)) {
    // No matrix means no mean: the caller gets nullopt, not a value left from before.
    if (!compute_distance_matrix(nullptr, www, 0)) return std::nullopt;
    compute_molecular_diversity(www);
  }
  return mean_pairwise_diff;
}
