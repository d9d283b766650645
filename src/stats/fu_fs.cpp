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
  // S' is at least one half here.
  const double s = static_cast<double>(1.0L - fewer);
  if (s < 1) {
    r.fs = std::log(s / (1 - s));
    r.computed = 1;
  } else if (s == 1) {
    r.fs = infinite_theta;
  } else {
    warn(report, MessageCode::negative_s_value_fs_cannot_computed);
  }
  return r;
}
