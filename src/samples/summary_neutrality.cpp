/*
 * Writes the neutrality-test table and the mismatch-analysis table, one column per sample, from
 * results already stored on the samples. The task bits choose the test blocks, and the mismatch
 * settings choose the expansion models and whether bootstrap rows appear. Results that could not
 * be computed are turned into NaN before printing, which shows N.A. in that cell and keeps the
 * sample out of the row's mean. Tajima's D and Fu's FS are also passed on to the shared summary
 * statistics, with the mean and s.d. their printed rows returned.
 */
#include <cmath>
#include <iomanip>
#include <limits>
#include <string>

#include "datatypes/popul_dna.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/within_summary.h"
#include "stats/pop_genetics.h"

namespace {

using Na = SummaryTable::NaRule;

// Sizes the vector by its existing capacity, or 10 when that is zero, before new values are added.
void empty_values(my_vector<double>& v) { v.resize(v.capacity() > 0 ? v.capacity() : 10); }

// For DNA this is the count of sites with substitutions; other data fall back on the number of
// polymorphic loci, so the row labelled S has a value for RFLP as well.
double substitution_sites(const PopGenetics& p) {
  if (const auto* d = dynamic_cast<const PopulDNA*>(&p)) return d->sites_with_substitutions;
  return p.num_polymorphic_loci;
}

// Label width of the neutrality rows.
constexpr int kW = 60;

// The underline is made from the title's own length, so a changed title needs no second edit.
void block_title(std::ostream& o, const char* name) { o << name << "\n" << std::string(std::string(name).size(), '-') << "\n"; }

void sample_size_row(WithinSummary& s) {
  s.table.integer_row("Sample size", kW, s.per_sample([](const PopGenetics& p) { return p.sample_size; }), 5);
  s.table.out << '\n';
}

// Prints the size of the haplotype list. It is labelled as the real number when haplotypes are
// inferred from distances and the phase is not unknown; otherwise the label says unchecked. The
// count as first read follows as a second row for inferred haplotypes of non-genotypic data.
void allele_rows(WithinSummary& s) {
  const bool infer = s.www.InferHaplotypeDefinitionFromDistanceMatrix != 0;
  const bool unknown_phase = s.www.GenotypicData != 0 && s.www.GameticPhase == 0;
  const char* label = !infer || unknown_phase ? "No. of alleles(unchecked)" : "Real no. of alleles";
  s.table.integer_row(label, kW,
                      s.per_sample([](const PopGenetics& p) { return static_cast<double>(p.hapl_list.count()); }), 5);
  s.table.out << '\n';
  if (infer && s.www.GenotypicData == 0) {
    s.table.integer_row("Orig. no. of alleles", kW,
                        s.per_sample([](const PopGenetics& p) { return static_cast<double>(p.num_read_hapl); }), 5);
    s.table.out << '\n';
  }
}

// NaN is the one value that shows N.A. under every NaRule and is skipped by the mean without
// making the mean N.A. as well.
constexpr double not_computed = std::numeric_limits<double>::quiet_NaN();

// A value of a test that the sample's size or number of alleles put beyond its limits:
// left as it started (negative: not computed), it is N.A. and left out of the mean.
double beyond_limits(bool beyond, double value) { return beyond && value < 0.0 ? not_computed : value; }
// A value of -1 with the flag set becomes NaN and drops just this sample from the mean. The same
// -1 without the flag passes through, and under Na::full it turns the row's mean and s.d. into
// N.A. A value of 0.3 is kept in both cases.
double ewens(const PopGenetics& p, double value) { return beyond_limits(p.ewens_beyond_limits, value); }
double chakraborty(const PopGenetics& p, double value) { return beyond_limits(p.chakraborty_beyond_limits, value); }

// Returns the unrounded mean and s.d., so a caller can store what the row shows without computing
// it again.
MeanSd row(WithinSummary& s, const char* label, double (*value)(const PopGenetics&), Na na, int width = kW) {
  const MeanSd r = s.table.double_row(label, width, s.per_sample(value), 5, 5, na);
  s.table.out << '\n';
  return r;
}

// Replaces a family's per-sample values by the row's, and its mean and s.d.
void hand_over(WithinSummary& s, SumStatFamily& f, double (*value)(const PopGenetics&), const MeanSd& r) {
  // Both vectors are prepared, but only values is refilled below, as these tests have no s.d. per
  // sample to store.
  empty_values(f.values);
  empty_values(f.sd_values);
  for (double v : s.per_sample(value)) f.values.add(v);
  f.mean = r.mean;
  f.sd = r.sd;
}

}  // namespace

// Writes a block for each test whose bit is set in the task number. Tajima's and Fu's blocks also
// need DNA or RFLP data. The sample size and allele rows are repeated in the blocks that use them,
// so a block can be read alone.
void write_neutrality_table(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int L = s.table.line_length(84);
  const long task = s.www.TaskNumber;
  const bool sequences = data_type_code == DNA || data_type_code == RFLP;
  s.open_table("neutests", "Neutrality tests", "\n----------------\nNeutrality tests\n", nullptr, nullptr);
  write_dash_line(o, L);
  s.table.header("Statistics", kW);
  write_dash_line(o, L);
  if (task & TASK_EWENS_WATTERSON) {
    block_title(o, "Ewens-Watterson test");
    sample_size_row(s);
    allele_rows(s);
    row(s, "Observed F value", [](const PopGenetics& p) { return ewens(p, p.list_sum_sq_freq); }, Na::full);
    row(s, "Expected F value", [](const PopGenetics& p) { return ewens(p, p.ewens_mean_f); }, Na::full);
    // The label spells the less-than sign with the four characters of its markup form, which
    // display as one. Width 63 is kW plus those 3 extra characters, so the columns line up once
    // rendered.
    row(s, "   Watterson test: Pr(rand F &lt;= obs F)", [](const PopGenetics& p) { return ewens(p, p.ewens_p); },
        Na::full, 63);
    row(s, "Slatkin's exact test P-value", [](const PopGenetics& p) { return ewens(p, p.slatkin_p); }, Na::full);
  }
  if (task & TASK_CHAKRABORTY) {
    block_title(o, "Chakraborty's test");
    sample_size_row(s);
    allele_rows(s);
    // With cells_then_mean a negative cell shows N.A., but the mean and s.d. are hidden only if
    // the mean itself is negative.
    row(s, "Obs. homozygosity", [](const PopGenetics& p) { return chakraborty(p, p.homozygosity); },
        Na::cells_then_mean);
    // The flag alone decides here, whatever the sign of the value. Fu's block prints the same
    // field without this test, because the limits are those of Chakraborty's test.
    row(s, "Exp. no. of alleles",
        [](const PopGenetics& p) { return p.chakraborty_beyond_limits ? not_computed : p.exp_num_alleles; }, Na::none);
    row(s, "P(k or more alleles)", [](const PopGenetics& p) { return chakraborty(p, p.chakraborty_p_last); },
        Na::full);
  }
  if (sequences && (task & TASK_TAJIMA)) {
    block_title(o, "Tajima's D test");
    sample_size_row(s);
    s.table.integer_row("S", kW, s.per_sample(substitution_sites), 5);
    o << '\n';
    row(s, "Pi", [](const PopGenetics& p) { return p.tajima_pi; }, Na::none);
    // D can properly be negative, so its row uses Na::none; any rule that treats a negative value
    // as missing would hide real results.
    auto d = [](const PopGenetics& p) { return p.tajima_d; };
    // The inner call to row runs first, as an argument, so the line is printed before hand_over
    // stores the values. Both use the same function d, which keeps the stored values equal to the
    // printed ones.
    hand_over(s, s.www.sum_stats().TAJIMAD, d, row(s, "Tajima's D", d, Na::none));
    row(s, "Tajima's D p-value", [](const PopGenetics& p) { return p.tajima_d_p; }, Na::full);
  }
  if (sequences && (task & TASK_FU_FS)) {
    block_title(o, "Fu's FS test");
    allele_rows(s);
    row(s, "Theta_pi", [](const PopGenetics& p) { return p.theta_pi; }, Na::full);
    row(s, "Exp. no. of alleles", [](const PopGenetics& p) { return p.exp_num_alleles; }, Na::none);
    auto fs = [](const PopGenetics& p) { return p.fu_fs; };
    hand_over(s, s.www.sum_stats().FUFS, fs, row(s, "FS", fs, Na::none));
    // Fs beyond the test's limits is not a number, and has no P-value either.
    row(s, "FS p-value", [](const PopGenetics& p) { return std::isnan(p.fu_fs) ? not_computed : p.fu_fs_p; },
        Na::at_minus_one);
  }
  write_dash_line(o, L);
}

namespace {

// One mismatch row of fit value `index`, five decimals; M cells of 100000 or more in
// scientific notation.
// A value not computed (a fit that did not run, a bootstrap that kept no replicate) is -1:
// its cell shows "N.A." and, as in the other tables, it is left out of the mean and s.d.
// of its row (both "N.A." when no sample has the value).
void fit_row(WithinSummary& s, const char* label, int index, bool m_row = false) {
  std::ostream& o = s.table.out;
  const std::vector<double> v = s.per_sample([index](const PopGenetics& p) {
    // The index is not checked, so mismatch_fit_values must already hold an entry at that
    // position.
    const double x = p.mismatch_fit_values[static_cast<std::size_t>(index)];
    return x <= -1.0 ? not_computed : x;
  });
  if (!m_row) {
    s.table.double_row(label, 25, v, 5, 5);
    o << '\n';
    return;
  }
  // The M row is built by hand because its notation can change from cell to cell. A field width
  // lasts for one output, so setw is repeated before each cell.
  o << std::setw(25) << label << std::setprecision(5);
  for (double x : v) {
    if (std::isnan(x)) {
      o << std::setw(s.table.width()) << "N.A.";
      continue;
    }
    // 250000 comes out as 2.50000e+05. Switching back to fixed after the cell keeps the notation
    // from spreading to the next cells and to later rows.
    if (x >= 100000.0) o << std::scientific;
    o << std::setw(s.table.width()) << x << std::fixed;
  }
  const MeanSd r = mean_sd_of(v);
  if (std::isnan(r.mean))
    o << std::setw(12) << "N.A." << std::setw(12) << "N.A." << '\n';
  else
    o << std::setw(12) << r.mean << std::setw(12) << r.sd << '\n';
}

// The four quantiles lie next to each other in the fit values: a first index of 7 prints entries
// 7, 8, 9 and 10 as the 2.5%, 5%, 95% and 97.5% rows.
void quantile_rows(WithinSummary& s, const char* name, int first) {
  static const char* const kQt[] = {" qt 2.5%", " qt 5%", " qt 95%", " qt 97.5%"};
  for (int q = 0; q < 4; ++q) fit_row(s, (std::string(name) + kQt[q]).c_str(), first + q);
}

}  // namespace

// The two models use the same layout in the fit values: three parameters, the SSD and its p-value,
// the raggedness and its p-value, then three groups of four quantiles. That makes 7 + 12 = 19
// entries, so a spatial index is the demographic one plus 19. A new value has to keep both ranges
// in step.
void write_mismatch_table(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int L = s.table.line_length(49);
  // P-values and quantiles come from the bootstrap, so their rows are dropped when no replicates
  // were asked for.
  const bool boot = s.www.NumBootExpDem != 0;
  s.open_table("mismatch", "Mismatch analysis", "\n-----------------\nMismatch analysis\n", nullptr, nullptr);
  write_dash_line(o, L);
  s.table.header("Statistics", 25);
  write_dash_line(o, L);
  if (s.www.MismatchDemogExp) {
    o << "\nDemographic expansion\n" << std::string(21, '-') << '\n';
    fit_row(s, "Tau", 0);
    if (boot) quantile_rows(s, "Tau", 7);
    fit_row(s, "Theta0", 1);
    if (boot) quantile_rows(s, "Theta0", 11);
    fit_row(s, "Theta1", 2);
    if (boot) quantile_rows(s, "Theta1", 15);
    fit_row(s, "SSD", 3);
    if (boot) fit_row(s, "Model (SSD) p-value", 4);
    fit_row(s, "Raggedness index", 5);
    if (boot) fit_row(s, "Raggedness p-value", 6);
  }
  if (s.www.MismatchSpatialExp) {
    o << "\nSpatial expansion\n" << std::string(17, '-') << '\n';
    fit_row(s, "Tau", 19);
    if (boot) quantile_rows(s, "Tau", 26);
    fit_row(s, "Theta", 20);
    if (boot) quantile_rows(s, "Theta", 30);
    fit_row(s, "M", 21, true);
    if (boot) quantile_rows(s, "M", 34);
    fit_row(s, "SSD", 22);
    if (boot) fit_row(s, "Model (SSD) p-value", 23);
    fit_row(s, "Raggedness index", 24);
    if (boot) fit_row(s, "Raggedness p-value", 25);
  }
  write_dash_line(o, L);
}
