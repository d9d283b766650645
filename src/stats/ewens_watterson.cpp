/*
 * Sets the homozygosity F and the Slatkin statistic of an observed list of allele counts against
 * configurations drawn at random for the same n and k. neutrality_tests first turns away samples
 * that allow no test, then fixes the observed statistics and grows the Stirling table, which each
 * draw reads. Every simulated configuration raises shared counters and feeds one accumulator per
 * class, and the p-values are the counters divided by the number of simulations. The accumulators
 * must be finished before the table of expected frequencies is printed.
 */
#include "stats/ewens_watterson.h"

#include <cmath>
#include <iomanip>

#include "stats/gene_diversity.h"

namespace {

const std::string dashes45(45, '-');
const std::string dashes60(60, '-');
// As wide as the expected table: columns of 10 + 12 + 12 + 16 + 12 characters.
const std::string dashes62(62, '-');

// These settings stay on the stream after the call, unlike a width, which holds for one field.
// Integers written later are not affected by them.
std::ostream& fixed5(std::ostream& os) {
  return os << std::fixed << std::showpoint << std::setprecision(5);
}

// Sum of squared frequencies of a configuration of class sizes.
double configuration_f(std::span<const int> sizes, int n) {
  // The sizes become doubles so that the observed list and the simulated ones go through the same
  // summation. A class of size 1 is still read as a count, because only values below 1 are taken
  // as frequencies.
  std::vector<double> values(sizes.begin(), sizes.end());
  return list_sum_square_freqs(values, n, 0.0);
}

// The texts of the two configurations the test cannot use: all copies different
// or a single allele.
void write_impossible(const EwensTestInput& in, int k, bool single_allele, std::ostream& out,
                      std::ostream* batch) {
  // Both flags are needed: the original count is shown only for haplotypic data whose haplotypes
  // were redefined from real differences. The batch row gains its extra column under the same
  // condition.
  const bool show_original = in.real_haplotypes && in.haplotypic;
  out << "No. of genes in sample   : " << in.n << "\n";
  if (show_original)
    out << (single_allele ? "No. of original alleles in sample   :"
                          : "No. of original alleles in sample      :")
        << in.original_haplotypes << "\n";
  out << "No. of alleles in sample : " << k << "\n";
  if (single_allele)
    out << "\nThe test is impossible because there is only one allele in \n"
        << "the sample";
  else
    out << "\nThe test is impossible because all gene copies are different";
  out << "\n" << dashes60 << "\n" << std::endl;
  if (batch == nullptr) return;
  *batch << batch_row_prefix(in.project_path, in.sample_name);
  fixed5(*batch) << in.n << "\t";
  if (show_original) *batch << in.original_haplotypes << "\t";
  *batch << k;
  if (single_allele)
    *batch << "\tEwens-Watterson test is impossible because there is only one allele in the sample\n";
  else
    *batch << "\tEwens-Watterson test is impossible because all gene copies are different\n";
}

// Sum of squared allele counts of the observed list (values below 1 are relative
// frequencies). Whole numbers, so that a simulated configuration with the same
// homozygosity ties exactly whatever the order of summing.
long long observed_square_sum(std::span<const double> values, int n) {
  long long s = 0;
  for (double v : values) {
    // Rounding, not truncation, recovers the count: 0.29 * 100 comes out just under 29 in doubles
    // and must give 29, which adds 841 to the sum.
    const long long count = v < 1 ? std::llround(v * n) : std::llround(v);
    s += count * count;
  }
  return s;
}

// Class sizes of the observed list: each value truncated to an int.
double observed_slatkin_statistic(std::span<const double> values, int n) {
  std::vector<int> sizes;
  sizes.reserve(values.size());
  for (double v : values) sizes.push_back(static_cast<int>(v));
  return slatkin_statistic(sizes, n);
}

}  // namespace

// Inverts the cumulative sum of the table terms, each term being the weight of one class size. The
// size never exceeds n - k + 1, so each of the other k - 1 classes can still get a gene: with n =
// 10 and k = 3 the largest size is 8, leaving 2 genes for 2 classes. The loops stop short of that
// last size, so a sum that rounds slightly below the target still ends on a valid one.
int draw_ewens_class_size(const BnumMat& table, int k, int n, double u) {
  const double b = table(n, k);
  const double target = u * b;
  if (target <= 0 || n < k) return 0;
  const int last = n - k + 1;
  int j = 1;
  if (std::isfinite(b)) {
    double sum = 0.0;
    for (; j < last; ++j) {
      sum += table(n - j, k - 1) / j;
      if (sum >= target) break;
    }
    return j;
  }
  // B(n, k) beyond the double range: the same search on the terms divided by it.
  const double log_b = table.log_value(n, k);
  // Each term is divided by B(n, k) through a difference of logarithms, so the running share is
  // compared with u itself and not with the target, which is not finite here.
  double share = 0.0;
  for (; j < last; ++j) {
    share += std::exp(table.log_value(n - j, k - 1) - std::log(static_cast<double>(j)) - log_b);
    if (share >= u) break;
  }
  return j;
}

// Tallying the sizes first fixes the order of summing, so two configurations with the same sizes
// give the same double in whatever order they were drawn; the comparison with the observed value
// relies on this for ties. Classes of size 1 add ln 1 = 0. For sizes 3, 1, 2, 1 with n = 7 the
// result is -(ln 2 + ln 3), about -1.79.
double slatkin_statistic(std::span<const int> class_sizes, int n) {
  if (n < 1) return 0.0;
  std::vector<int> classes_of_size(static_cast<size_t>(n) + 1, 0);
  for (int s : class_sizes)
    if (s >= 1 && s <= n) ++classes_of_size[s];
  double t = 0.0;
  for (int i = 1; i <= n; ++i)
    if (classes_of_size[i] > 0) t -= classes_of_size[i] * std::log(static_cast<double>(i));
  return t;
}

double simulate_ewens_samples(const BnumMat& table, int k, int n,
                              long long observed_square_sum, double observed_t, bool slatkin_on,
                              std::vector<MeanSdAccumulator>& accumulators, EwensCounters& counters,
                              const std::function<double()>& uniform) {
  std::vector<int> sizes;
  sizes.reserve(k);
  int genes_left = n;
  for (int c = 1; c < k; ++c) {
    // The class count passed includes the class being drawn: for k = 3 the calls use 3 and then 2
    // classes, each with the genes still left, and the third class takes the rest without a draw.
    const int j = draw_ewens_class_size(table, k - c + 1, genes_left, uniform());
    sizes.push_back(j);
    genes_left -= j;
  }
  sizes.push_back(genes_left);
  // Sizes go in as drawn, unsorted, so accumulator r gathers the class drawn in position r of each
  // simulation.
  for (size_t r = 0; r < sizes.size() && r < accumulators.size(); ++r) accumulators[r].add(sizes[r]);
  const double f = configuration_f(sizes, n);
  long long square_sum = 0;
  // F is this sum divided by n squared, and n is the same on both sides, so comparing the whole
  // numbers orders configurations as F does. Sizes 5, 3 and 2 give 38, which is F = 0.38 for n =
  // 10.
  for (int j : sizes) square_sum += static_cast<long long>(j) * j;
  if (square_sum <= observed_square_sum) ++counters.f_at_most_observed;
  if (slatkin_on && slatkin_statistic(sizes, n) <= observed_t) ++counters.slatkin_at_most_observed;
  return f;
}

// The result fills up as the test advances, so an early return leaves the later members unset. The
// p-values and the mean F exist only after all simulations have run.
EwensTestResult neutrality_tests(const EwensTestInput& in, BnumMat& table, int& table_ready,
                                 std::ostream& out, std::ostream* batch,
                                 const std::function<double()>& uniform,
                                 const std::function<bool()>& tick) {
  EwensTestResult r;
  if (in.stop_requested) return r;
  const int k = static_cast<int>(in.values.size());
  const double n = in.n;
  // With as many alleles as genes, each class must hold one gene, so there is only one possible
  // configuration and nothing to compare. This check precedes the one for a single allele, so a
  // sample of one gene gets the text about different copies.
  if (static_cast<double>(k) == n) {
    write_impossible(in, k, false, out, batch);
    return r;
  }
  if (k == 1) {
    write_impossible(in, 1, true, out, batch);
    return r;
  }
  // Turned away before the table is grown and before n is converted to an int.
  if (k > BnumMat::max_columns || n > BnumMat::max_rows) {
    out << "No. of genes in sample   : " << n << "\n"
        << "No. of alleles in sample : " << k << "\n"
        << "\nThe test is impossible because the number of genes is bigger than " << 5000
        << "\n or the number of Alleles is bigger than " << 1000 << " ."
        << "\n" << dashes60 << "\n" << std::endl;
    r.beyond_limits = true;
    return r;
  }
  const int ni = static_cast<int>(n);
  double observed_t = 0.0;
  if (in.slatkin_on) {
    observed_t = observed_slatkin_statistic(in.values, ni);
    r.slatkin_obs_stat = observed_t;
  }
  std::vector<MeanSdAccumulator> accumulators(k);
  const double observed_f = list_sum_square_freqs(in.values, n, 0.0);
  const long long observed_squares = observed_square_sum(in.values, ni);
  // Set before the table is grown, so a return between here and the first simulation still reports
  // the observed F.
  r.list_sum_sq_freq = observed_f;

  // The growth is tried first, whatever the limits say, and must succeed before any draw reads the
  // table. The largest sample that goes on has 4999 genes and 999 alleles.
  if (grow_stirling_table(table, table_ready, n, k) == 0 || n >= 5000 || k > 999) {
    out << "Watterson F-test of selective neutrality is not possible with more than " << 1000
        << " alleles or \n"
        << "with more than " << 5000 << " gene copies" << std::endl;
    r.beyond_limits = true;
    return r;
  }
  const int sims = in.num_simulations;
  // Also keeps the divisions by sims below from dividing by zero. The observed statistics are
  // returned, but no text is written.
  if (sims <= 0) return r;

  EwensCounters counters;
  double sum_f = 0.0;
  for (int s = 0; s < sims; ++s) {
    const double f = simulate_ewens_samples(table, k, ni, observed_squares, observed_t, in.slatkin_on,
                                            accumulators, counters, uniform);
    sum_f += f;
    r.list_sum_sq_freq = f;  // the last configuration summed, until the test completes
    // Polled at s = 0, 100, 200 and so on. A stop here comes before any result text or batch row
    // is begun, so neither output is left half written.
    if (s % 100 == 0 && tick()) return r;
  }
  r.ewens_mean_f = sum_f / sims;
  // With 1000 simulations of which 37 have F at or below the observed value, this gives 0.037.
  r.ewens_p = static_cast<double>(counters.f_at_most_observed) / sims;
  r.slatkin_p = static_cast<double>(counters.slatkin_at_most_observed) / sims;
  // Must follow the last draw and precede print_exp_hapl_freq, which expects finished
  // accumulators.
  for (MeanSdAccumulator& a : accumulators) a.finish(sims, ni);

  out << std::right;
  fixed5(out);
  if (batch) {
    *batch << batch_row_prefix(in.project_path, in.sample_name);
    fixed5(*batch);
  }
  // The batch row depends on this choice: n and k with the original definition, but n, the
  // original count and k for haplotypic data with real differences. Readers of the row must allow
  // for the extra column.
  if (!in.real_haplotypes) {
    out << "Original haplotype definition was used for the tests\n\n"
        << "No. of genes in sample                 :" << std::setw(12) << ni << "\n"
        << "No. of haplotypes in sample            :" << std::setw(12) << k << "\n";
    if (batch) *batch << ni << "\t" << k << "\t";
  } else {
    out << "Haplotype real differences were checked before tests\n\n"
        << "No. of genes in sample                 :" << std::setw(12) << n << "\n";
    if (batch) *batch << ni << "\t";
    if (in.haplotypic) {
      out << "No. of original haplotypes in sample   :" << std::setw(12) << in.original_haplotypes
          << "\n";
      if (batch) *batch << in.original_haplotypes << "\t";
    }
    out << "No. of different haplotypes in sample  :" << std::setw(12) << k << "\n";
    if (batch) *batch << k << "\t";
  }
  out << "Observed F value                       :" << std::setw(12) << observed_f << "\n"
      << "Expected F value                       :" << std::setw(12) << *r.ewens_mean_f << "\n"
      << "No. of simulated samples               :" << std::setw(12) << sims << "\n"
      << "Ewens-Watterson test:\n"
      << "Pr(rand F &lt;= obs F)                    :" << std::setw(12) << *r.ewens_p << "\n"
      << "Slatkin's Exact test P-value           :" << std::setw(12) << *r.slatkin_p << "\n";
  if (batch)
    *batch << observed_f << "\t" << *r.ewens_mean_f << "\t" << *r.ewens_p << "\t" << *r.slatkin_p
           << "\n";

  // The loop left the F of the last simulated configuration here; a completed test reports the
  // observed one.
  r.list_sum_sq_freq = observed_f;
  print_obs_hapl_freq(out, in.values, ni, in.xml_obs_open, in.xml_obs_close);
  print_exp_hapl_freq(out, accumulators, in.xml_exp_open, in.xml_exp_close);
  return r;
}

void print_obs_hapl_freq(std::ostream& os, std::span<const double> values, int n,
                         const std::string& xml_open, const std::string& xml_close) {
  if (!xml_open.empty()) os << xml_open << "\n";
  os << "\n" << dashes45 << "\n" << "Observed haplotype frequencies\n" << dashes45 << "\n";
  os << std::right << std::setw(10) << "All.#" << std::setw(12) << "Rel. freq." << std::setw(16)
     << "Abs. Freq." << "\n" << dashes45 << "\n";
  os << std::fixed << std::showpoint;
  double total_rel = 0.0;
  double total_abs = 0.0;
  int rank = 0;
  for (double v : values) {
    // A frequency is turned back into a whole count, and the relative frequency is then recomputed
    // from it: 0.26 with n = 10 becomes 3 copies and is listed as 0.3. Both columns and their
    // totals thus rest on the same counts.
    const double count = v < 1 ? static_cast<int>(v * n + 0.5) : v;
    const double rel = count / n;
    total_rel += rel;
    total_abs += count;
    os << std::setw(10) << ++rank << std::setprecision(7) << std::setw(12) << rel
       << std::setprecision(4) << std::setw(16) << count << "\n";
  }
  os << dashes45 << "\n";
  // Closed before the totals, so the total row lies outside the XML section.
  if (!xml_close.empty()) os << xml_close << "\n";
  os << std::setw(10) << "Total" << std::setprecision(7) << std::setw(12) << total_rel
     << std::setprecision(4) << std::setw(16) << total_abs << "\n" << dashes45 << "\n" << std::endl;
}

void print_exp_hapl_freq(std::ostream& os, std::span<const MeanSdAccumulator> accumulators,
                         const std::string& xml_open, const std::string& xml_close) {
  if (!xml_open.empty()) os << xml_open << "\n";
  os << "\n" << dashes62 << "\n"
     << "Expected haplotype frequencies under the infinite-allele model\n"
     << "as predicted by Ewens' (1972) sampling distribution\n" << dashes62 << "\n";
  os << std::right << std::setw(10) << "All.#" << std::setw(12) << "Rel. freq." << std::setw(12)
     << "s.d." << std::setw(16) << "Abs. Freq." << std::setw(12) << "s.d." << "\n" << dashes62
     << "\n";
  int rank = 0;
  for (const MeanSdAccumulator& a : accumulators) {
    os << std::setw(10) << ++rank;
    // Only the rank is written here; the accumulator writes its own means and deviations.
    a.print(os);
  }
  os << dashes62 << "\n" << std::endl;
  if (!xml_close.empty()) os << xml_close << "\n";
}

// The trailing tab lets the caller append the next column directly.
std::string batch_row_prefix(const std::string& project_path, const std::string& sample_name) {
  return "\"" + project_path + "\"\t\"" + sample_name + "\"\t";
}
