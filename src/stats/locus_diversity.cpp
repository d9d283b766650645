/*
 * Computes per-locus diversity figures and writes frequencies and pooled counts into allele
 * records. The list form of mean_sd_of gathers its values in a MeanSdSums and ends in the form
 * that takes sums. Both store functions log a skipped write through the same helper and return
 * false for it.
 */
#include "stats/locus_diversity.h"

#include <cmath>
#include <limits>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "stats/haplotype_list_columns.h"

double expected_heterozygosity(std::int64_t n, double sum_sq_counts) {
  if (n < 2) return 0.0;
  const double dn = static_cast<double>(n);
  // Counts 3 and 1 give n = 4 and a sum of squares of 10, so 4 / 3 * (1 - 10 / 16) = 0.5.
  return dn / (dn - 1.0) * (1.0 - sum_sq_counts / (dn * dn));
}

MeanSd mean_sd_of(double sum, double sum_sq, std::int64_t m) {
  MeanSd r;
  if (m <= 0) return r;
  const double dm = static_cast<double>(m);
  r.mean = sum / dm;
  if (m < 2) return r;
  const double bracket = dm / (dm - 1.0) * (sum_sq / dm - r.mean * r.mean);
  // Rounding can bring the bracket of nearly equal values below 0, where the root would be NaN.
  r.sd = bracket > 0.0 ? std::sqrt(bracket) : 0.0;
  return r;
}

MeanSd mean_sd_of(std::span<const double> values) {
  MeanSdSums s;
  for (double v : values)
    if (!std::isnan(v)) s.add(v);
  // Separates a list holding nothing but NaN from an empty one, which goes on to mean 0 and s.d.
  // 0.
  if (s.m == 0 && !values.empty()) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return s.result();
}

AlleleSizeSummary summarize_allele_sizes(std::span<const int> sizes, std::span<const double> freqs) {
  AlleleSizeSummary s;
  if (sizes.empty()) return s;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i] < s.min_size) s.min_size = sizes[i];
    if (sizes[i] > s.max_size) s.max_size = sizes[i];
    // A size without a matching frequency weighs 0 here but still counts for the range and the
    // number of alleles.
    s.mean_size += sizes[i] * (i < freqs.size() ? freqs[i] : 0.0);
  }
  s.range = static_cast<std::int64_t>(s.max_size) - s.min_size;
  // Sizes 10, 12 and 14 have range 4 and give 3 / 5 = 0.6. The added 1 also avoids a division by 0
  // for a single allele.
  s.gw_index = static_cast<double>(sizes.size()) / (static_cast<double>(s.range) + 1.0);
  return s;
}

namespace {

void note_not_stored(std::string_view name, int sample) {
  if (log_stream)
    *log_stream << "\tNo frequency entry for sample " << sample << " in allele \"" << name
                << "\": frequency not stored\n";
}

}  // namespace

bool store_sample_frequency(TAllele& a, int sample, double f) {
  if (a.pop_freqs.present() && sample >= 0 && sample < a.pop_freqs.size()) {
    a.pop_freqs[sample] = f;
    return true;
  }
  note_not_stored(a.name.view(), sample);
  return false;
}

bool store_sample_frequency(TAlleleDB& db, long locus, int position, std::string_view name, int sample, double f) {
  if (db.set_sample_frequency(locus, position, sample, f)) return true;
  note_not_stored(name, sample);
  return false;
}

void enter_pooled(TAlleleDB& pooled, int k, const RecordCount& r, double c) {
  if (r.record)
    pooled.add_allele(k, r.record->name, c);
  else if (r.plain)
    pooled.add_allele(k, r.plain->name, c);
}
