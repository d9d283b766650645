#pragma once

#include <cstdint>
#include <span>
#include <string_view>


class TAllele;
class TAlleleDB;
struct RecordCount;

// Plain per-locus diversity arithmetic shared by the per-locus tables and the
// within-samples summary.

// Expected heterozygosity of n gene copies whose allele counts have the sum of
// squares `sum_sq_counts`: n / (n - 1) (1 - sum_sq / n^2); 0 when n < 2.
double expected_heterozygosity(std::int64_t n, double sum_sq_counts);

// Mean and standard deviation of m values, the s.d. with the m - 1 divisor:
// sqrt(m / (m - 1) (Q / m - mean^2)); the s.d. is 0 when m < 2 or the bracket is not
// positive, both are 0 when m is 0. Of a list, a value that is not a number (N.A.: not
// computed) is left out; a list of such values only has neither mean nor s.d. (N.A.).
struct MeanSd {
  double mean = 0.0;
  double sd = 0.0;
};
MeanSd mean_sd_of(double sum, double sum_sq, std::int64_t m);
MeanSd mean_sd_of(std::span<const double> values);

// Running sums for mean_sd_of.
struct MeanSdSums {
  double sum = 0.0;
  double sum_sq = 0.0;
  std::int64_t m = 0;
  void add(double x) {
    sum += x;
    sum_sq += x * x;
    ++m;
  }
  MeanSd result() const { return mean_sd_of(sum, sum_sq, m); }
};

// Allele sizes of the distinct known alleles of one microsatellite locus. The range
// is formed in 64 bits; a locus without a known allele has range 0 and statistic 0
// (its smallest and largest sizes keep their starting values).
struct AlleleSizeSummary {
  int min_size = 2147483647;
  int max_size = -2147483647;
  double mean_size = 0.0;
  std::int64_t range = 0;
  double gw_index = 0.0;  // number of alleles / (range + 1)
};
AlleleSizeSummary summarize_allele_sizes(std::span<const int> sizes, std::span<const double> freqs);

// Writes f into the sample's entry of the allele's first frequency vector; a vector that
// is absent or too short for the sample is left alone and the skip is logged (false).
bool store_sample_frequency(TAllele& a, int sample, double f);
// The same for the allele at `position` of locus `locus` of the database, which may be
// kept without records there.
bool store_sample_frequency(TAlleleDB& db, long locus, int position, std::string_view name, int sample, double f);
// Enters the allele of `r` at locus k of a pooled database with count c.
void enter_pooled(TAlleleDB& pooled, int k, const RecordCount& r, double c);
