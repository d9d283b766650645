#include "stats/fu_fs.h"

#include <cmath>

#include "core/message_log.h"
#include "stats/ewens_probabilities.h"
#include "stats/gene_diversity.h"

namespace {

void warn(bool report, MessageCode code) {
  if (report) message_log.report(WARNING, "PopulDNA::Fu_Fs()", code);
}

}  // namespace

FuFs fu_fs(BnumMat& table, int& table_ready, double theta, int k, double n, bool report) {
  FuFs r;
  if (theta <= 0) {
    warn(report, MessageCode::no_molecular_diversity_within_sample_performing);
    r.fs = infinite_theta;
    return r;
  }
  if (grow_stirling_table(table, table_ready, n, k) == 0 || n >= 5000 || k > 999) {
    warn(report, MessageCode::too_many_alleles_or_too_large);
    r.beyond_limits = true;
    return r;
  }
  if (theta > 10000) {
    r.fs = infinite_theta;
    return r;
  }
  const int ni = static_cast<int>(n);
  const long double fewer = ewens_prob_fewer_alleles(table, k, ni, theta);
  if (fewer > 0.5L) {
    // S' is below one half: summed from its own terms, in logarithms, it keeps its
    // precision however small it is, where 1 - P(fewer) would be rounding noise.
    const long double log_s = ewens_log_prob_at_least(table, k, ni, theta);
    const long double s = std::exp(log_s);
    if (log_s == -INFINITY) {
      r.fs = -infinite_theta;
    } else if (s < 1.0L) {
      r.fs = static_cast<double>(log_s - std::log1p(-s));
      r.computed = 1;
    } else {
      r.fs = infinite_theta;
    }
    return r;
  }
  // S' is at least one half here. Taken as 1 - P(fewer), S' leaves 1 - S' the digits of
  // P(fewer) above the rounding of 1: 10 of them or more while P(fewer) is at least 1e-6.
  // Below, 1 - S' is P(fewer) itself, summed in logarithms; it has no term only for a
  // single allele, which makes S' 1.
  if (fewer < 1e-6L) {
    const long double log_fewer = ewens_log_prob_fewer_alleles(table, k, ni, theta);
    if (log_fewer == -INFINITY) {
      r.fs = infinite_theta;
    } else {
      r.fs = static_cast<double>(std::log1p(-std::exp(log_fewer)) - log_fewer);
      r.computed = 1;
    }
    return r;
  }
  const double s = static_cast<double>(1.0L - fewer);
  if (s < 1) {
    r.fs = std::log(s / (1 - s));
    r.computed = 1;
  } else {
    warn(report, MessageCode::negative_s_value_fs_cannot_computed);
  }
  return r;
}
