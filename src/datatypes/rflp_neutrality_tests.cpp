/*
 * Prepares the diversity values that the neutrality tests need from an RFLP sample. Both methods
 * request distance method 0, rebuild the matrix unscaled and then derive the mean pairwise
 * difference. The rebuild must come before the diversity step, which would otherwise reuse a
 * matrix left by another section.
 */
#include <cstdint>
#include <iomanip>

#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_rflp.h"
#include "input/settings.h"

std::optional<TajimaObserved> PopulRFLP::tajima_observed(DriverCall& call) {
  settings& www = call.www;
  set_distance_settings(0, www.DeletionWeight);
  ensure_identified(*this, call);
  // A matrix that cannot be built has been reported; pi then stays as it is.
  compute_distance_matrix(nullptr, www, 0);
  compute_molecular_diversity(www);
  const auto n = static_cast<std::int64_t>(sample_size);
  // D counts every polymorphic site, deletion sites included, as pi does.
  calc_tajima_D(n, mean_pairwise_diff, static_cast<double>(num_polymorphic_loci));
  call.out << "Sample size                           : " << std::setw(8) << sample_size << "\n"
           << "No. of segregating sites (S)          : " << std::setw(8) << sites_with_substitutions << "\n"
           << "Mean No. of pairwise differences (Pi) : " << Fixed{mean_pairwise_diff, 8, 4}
           << "\nDistance method                       : "
           << "Pairwise difference (no Gamma correction)\n"
           << "Tajima's D                            : " << Fixed{tajima_d, 8, 4} << std::endl;
  // The S returned here, like the one printed, counts substitution sites, whereas D was computed
  // from num_polymorphic_loci; the two can differ.
  return TajimaObserved{n, sites_with_substitutions, tajima_d, mean_pairwise_diff};
}

std::optional<double> PopulRFLP::fu_diversity(DriverCall& call) {
  ensure_haplotypes(*this, call);
  set_distance_settings(0, call.www.DeletionWeight);
  compute_distance_matrix(nullptr, call.www, 0);
  compute_molecular_diversity(call.www);
  // The result always holds a value here, even if the matrix failed and the mean is an earlier
  // one.
  return mean_pairwise_diff;
}
