/*
 * Writes three tables for microsatellite loci, the allelic range, the Garza-Williamson index and
 * its modified form, with a row for each locus and a column for each sample, and stores their
 * means in the summary statistics. The order of the tables matters: the first collects the total
 * range of each locus, which the third divides by, and also forms the total of the index family.
 * The third table changes the samples too, using two of their members first as running sums and
 * then for the results.
 */
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <span>
#include <string>
#include <vector>

#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/within_summary.h"
#include "stats/pop_genetics.h"

namespace {

// A vector that has no capacity yet is given 10; otherwise its capacity is kept.
void empty_values(my_vector<double>& v) { v.resize(v.capacity() > 0 ? v.capacity() : 10); }

template <class T>
double entry(const my_vector<T>& v, int k) {
  // A sample whose vector is too short for locus k counts as 0. Only the upper end is tested, so k
  // may not be negative.
  return k < v.count() ? static_cast<double>(v[k]) : 0.0;
}

// Total allelic range of locus k over the samples that have a known allele there,
// formed in 64 bits; 0 when no sample has one.
std::int64_t total_range(const WithinSummary& s, int k) {
  // The start values lie at the far ends of the 32-bit range, so the first sample replaces both.
  // Samples spanning 10 to 14 and 12 to 20 give 20 - 10 = 10.
  std::int64_t lo = 2147483647, hi = -2147483647;
  bool any = false;
  for (const PopGenetics* p : s.pops) {
    // A sample without alleles at the locus is left out, so that its stored sizes cannot widen the
    // range.
    if (entry(p->locus_num_alleles, k) <= 0 || k >= p->locus_min_allele_size.count() ||
        k >= p->locus_max_allele_size.count())
      continue;
    any = true;
    lo = std::min<std::int64_t>(lo, p->locus_min_allele_size[k]);
    hi = std::max<std::int64_t>(hi, p->locus_max_allele_size[k]);
  }
  return any ? hi - lo : 0;
}

// The allelic range and the Garza-Williamson index of a sample are averaged over its
// polymorphic loci, where the column above lists every locus: their rows say so, in a
// label column as wide as the label.
const char* const polymorphic_mean = "Mean over polymorphic loci";
const char* const polymorphic_sd = "s.d. over polymorphic loci";
const int polymorphic_label_width = 26;

// Stores the samples' means and s.d. in the family and writes the row of means. That row is left
// open, because the caller may add a last column before ending it.
void family_rows(WithinSummary& s, SumStatFamily& f, const char* mean_label, int label_width,
                 double (*mean_of)(const PopGenetics&), double (*sd_of)(const PopGenetics&), int decimals,
                 MeanSd& mean_row, MeanSd& sd_row) {
  empty_values(f.values);
  empty_values(f.sd_values);
  const std::vector<double> means = s.per_sample(mean_of), sds = s.per_sample(sd_of);
  for (double v : means) f.values.add(v);
  mean_row = s.table.double_row(mean_label, label_width, means, decimals, decimals);
  for (double v : sds) f.sd_values.add(v);
  // The s.d. values are only summarised here; the caller writes their row after it has ended the
  // row of means.
  sd_row = mean_sd_of(sds);
}

}  // namespace

void write_microsat_tables(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int nl = s.num_loci;
  const int W = s.table.width();
  // Allelic size range.
  const int P = polymorphic_label_width;
  int L = s.table.line_length(36 + P);
  s.open_table("allRange", "Allelic range", "\n------------------\nAllelic size range", "sumAllelicSizeRange", "range");
  write_dash_line(o, L);
  s.table.header("Locus#", P, "Tot. range");
  write_dash_line(o, L);
  o << std::fixed;
  // The loop below adds to this total, so it has to start at 0.
  s.www.sum_stats().GW.total = 0.0;
  std::vector<double> R;
  MeanSdSums r_sums;
  for (int k = 0; k < nl; ++k) {
    const std::string label = std::to_string(k + 1);
    s.table.integer_row(label.c_str(), P,
                        s.per_sample_row([k](const PopGenetics& p) { return entry(p.locus_allele_range, k); }), 3,
                        s.typed_at(k));
    // The row is still open at this point, and the total range closes it as the last column.
    const std::int64_t r = total_range(s, k);
    o << std::setw(12) << r << '\n';
    // One value is added for each locus, so R[k] is valid for all loci in the modified index
    // below.
    R.push_back(static_cast<double>(r));
    r_sums.add(static_cast<double>(r));
    const double T = k < static_cast<int>(s.total_allele_counts.size()) ? s.total_allele_counts[k] : 0.0;
    // Adding 1 keeps the divisor above 0 when all alleles have one size. A locus with 5 alleles
    // and a range of 9 adds 5 / 10 = 0.5.
    s.www.sum_stats().GW.total += T / (static_cast<double>(r) + 1.0);
  }
  // Turns the sum into a mean over the loci, and avoids a division by 0 when there are none.
  if (nl >= 1) s.www.sum_stats().GW.total /= nl;
  write_dash_line(o, L);
  MeanSd mean_row, sd_row;
  family_rows(s, s.www.sum_stats().RANGE, polymorphic_mean, P, [](const PopGenetics& p) { return p.mean_allele_range; },
              [](const PopGenetics& p) { return p.sd_allele_range; }, 3, mean_row, sd_row);
  // Taken over the total ranges of the loci, unlike mean_row, which is taken over the samples.
  const MeanSd over_loci = r_sums.result();
  o << std::setw(12) << over_loci.mean << '\n';
  s.www.sum_stats().RANGE.mean = mean_row.mean;
  s.www.sum_stats().RANGE.sd = mean_row.sd;
  s.www.sum_stats().RANGE.total = over_loci.mean;
  s.table.double_row(polymorphic_sd, P, s.per_sample([](const PopGenetics& p) { return p.sd_allele_range; }), 3, 3);
  o << std::setw(12) << over_loci.sd << '\n';
  write_dash_line(o, L);
  s.close_element("sumAllelicSizeRange");

  // Garza-Williamson index.
  L = s.table.line_length(24 + P);
  s.open_table("GW", "Garza-Williamson index", "\n----------------------\nGarza-Williamson index", "sumGWIndex", "GWIndex");
  write_dash_line(o, L);
  s.table.header("Locus#", P);
  write_dash_line(o, L);
  o << std::fixed << std::setprecision(5);
  for (int k = 0; k < nl; ++k) {
    const std::string label = std::to_string(k + 1);
    s.table.double_row(label.c_str(), P, s.per_sample_row([k](const PopGenetics& p) { return entry(p.locus_gw_index, k); }),
                       5, 5, SummaryTable::NaRule::none, s.typed_at(k));
    o << '\n';
  }
  write_dash_line(o, L);
  family_rows(s, s.www.sum_stats().GW, polymorphic_mean, P, [](const PopGenetics& p) { return p.mean_gw_index; },
              [](const PopGenetics& p) { return p.sd_gw_index; }, 5, mean_row, sd_row);
  o << '\n';
  // Mean and s.d. are set here, while the total of this family was already formed in the range
  // table.
  s.www.sum_stats().GW.mean = mean_row.mean;
  s.www.sum_stats().GW.sd = mean_row.sd;
  s.table.double_row(polymorphic_sd, P, s.per_sample([](const PopGenetics& p) { return p.sd_gw_index; }), 5, 5);
  o << '\n';
  write_dash_line(o, L);
  s.close_element("sumGWIndex");

  // Garza-Williamson modified index: the per-sample sums over the loci each sample typed
  // go into the two members first.
  std::vector<std::int64_t> typed_loci(s.pops.size(), 0);
  // The 30 is made up of 6 for the locus number and 12 each for the mean and the s.d.
  L = s.table.line_length(30);
  s.open_table("GWN", "Garza-Williamson modified index", "\n-------------------------------\nGarza-Williamson modified index",
               "sumModGWIndex", "modGWIndex");
  write_dash_line(o, L);
  s.table.header("Locus#", 6);
  write_dash_line(o, L);
  o << std::fixed << std::setprecision(5);
  for (int k = 0; k < nl; ++k) {
    o << std::setw(6) << k + 1;
    MeanSdSums row;
    const std::span<const std::uint8_t> typed = s.typed_at(k);
    for (std::size_t i = 0; i < s.pops.size(); ++i) {
      PopGenetics* p = s.pops[i];
      // Multiplying by the sample's own range plus 1 cancels that divisor of the index, and the
      // total range plus 1 takes its place. An index of 0.5 with a range of 9 and a total range of
      // 19 gives 0.5 * 10 / 20 = 0.25.
      const double v = entry(p->locus_gw_index, k) * (entry(p->locus_allele_range, k) + 1.0) / (R[k] + 1.0);
      o << std::setw(W) << v;
      // The value of a sample that did not type the locus is printed, but stays out of its sums
      // and of the row's mean.
      if (!typed[i]) continue;
      // The members hold the sum and the sum of squares for now. They are added to without being
      // reset, so they have to be 0 when the function is called.
      p->mean_mod_gw_index += v;
      p->sd_mod_gw_index += v * v;
      ++typed_loci[i];
      row.add(v);
    }
    const MeanSd r = row.result();
    o << std::setw(12) << r.mean << std::setw(12) << r.sd << '\n';
  }
  write_dash_line(o, L);
  for (std::size_t i = 0; i < s.pops.size(); ++i) {
    PopGenetics* p = s.pops[i];
    // Replaces the sums by the mean and s.d. over the loci each sample typed. This has to be done
    // before family_rows reads the two members.
    const MeanSd m = mean_sd_of(p->mean_mod_gw_index, p->sd_mod_gw_index, typed_loci[i]);
    p->mean_mod_gw_index = m.mean;
    p->sd_mod_gw_index = m.sd;
  }
  // The means here cover all loci a sample typed, not just the polymorphic ones, hence the plain
  // label.
  family_rows(s, s.www.sum_stats().NGW, "Mean", 6, [](const PopGenetics& p) { return p.mean_mod_gw_index; },
              [](const PopGenetics& p) { return p.sd_mod_gw_index; }, 5, mean_row, sd_row);
  o << '\n';
  s.www.sum_stats().NGW.mean = mean_row.mean;
  s.www.sum_stats().NGW.sd = mean_row.sd;
  s.table.double_row("s.d.", 6, s.per_sample([](const PopGenetics& p) { return p.sd_mod_gw_index; }), 5, 5);
  o << '\n';
  write_dash_line(o, L);
  s.close_element("sumModGWIndex");
}
