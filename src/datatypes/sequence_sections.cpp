/*
 * Holds the sections common to sequence-type samples (standard diversity, theta estimators,
 * mismatch distribution) and the driver that runs the selected ones in a fixed order. Results are
 * stored in the sample's fields, which the writing functions read afterwards, so computing must
 * precede writing. The DriverCall passes the settings, the result stream, the knowledge of gametic
 * phase and the state of haplotype identification from section to section. Besides the result
 * stream, some functions add columns to batch rows, where the order of the calls is the order of
 * the columns.
 */
#include "datatypes/sequence_sections.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/expansion_fits.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"
#include "stats/gene_diversity.h"
#include "stats/mismatch_fit_values.h"
#include "stats/pop_genetics.h"

const StandardDiversityLabels dna_standard_labels{"\nNo. of sequences         : ", "\nsequences in sample      : "};
const StandardDiversityLabels rflp_standard_labels{"\nNo. haplotypes           : ", "\nhaplotypes in sample     : "};

void write_locus_and_haplotype_diversity(PopGenetics& sample, settings& www, std::ostream& out,
                                         bool haplotype_level) {
  if (!www.GenotypicData)
    sample.print_locus_stats_haplotypic(out, www, true, true, true);
  else
    sample.print_locus_stats_genotypic(sample.phen_db, out, www, true, true, true);
  if (!haplotype_level) return;
  // These calls fill the fields printed below, so they must stay ahead of the output. They are
  // reached only when the entries stand for haplotypes.
  sample.calc_gene_diversity();
  sample.calc_gene_diversity_sd();
  sample.calc_sum_square_freqs();
  out << "\nHaplotype-level computations\n"
      << "----------------------------\n"
      << "\nSum of square freqs.     : " << Fixed{sample.sum_sq_freq, 7, 4}
      << "\nGene diversity           : " << Fixed{sample.gene_diversity, 7, 4} << " +/- "
      << Fixed{sample.gene_diversity_sd, 7, 4} << "\n\n"
      << "(Standard deviation is for the sampling process)";
}

bool standard_diversity_section(PopGenetics& sample, DriverCall& call, const StandardDiversityLabels& labels,
                                const std::function<void()>& before_identification) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // True lets the driver go on to the next section; nothing is written for this one. The stop
  // request below returns false instead and ends the whole run.
  if (www.RecessiveAllelesEM) return true;
  *log_stream << "\tComputing standard diversity indices ...\n";
  if (status_and_stop(www, "Computing standard diversity indices ...")) return false;
  write_section_banner(out, "== Standard diversity indices : (", sample.name, 31);
  write_labelled_reference(out, my_string("Nei_1987"));

  // The hook must run before identification, because settings it copies into the sample, such as
  // the deletion weight, can change which sites are found polymorphic.
  before_identification();
  sample.check_data();
  sample.identify_haplotypes(www);
  // Tells later sections that the haplotypes are ready; the mismatch section, for one, identifies
  // them itself when checked is not set.
  call.checked = call.identified = true;

  const bool original = www.InferHaplotypeDefinitionFromDistanceMatrix && !www.GenotypicData;
  out << "No. of gene copies       : " << static_cast<long>(sample.sample_size);
  if (call.phase_known) out << labels.distinct << sample.num_entries;
  if (original) out << "\nNo. of original " << labels.original << sample.num_read_hapl;
  // Zero is taken as not counted yet, so a count that is already there is kept.
  if (sample.num_loci == 0) sample.count_loci();
  out << "\nNo. of loci              : " << sample.num_loci << "\nNo. of usable loci       : " << sample.num_usable_loci
      << " loci with at most " << Fixed{sample.missing_data_level * 100.0, 5, 2} << " % missing data"
      << "\nNo. of polymorphic sites : " << sample.num_polymorphic_loci << "\n";
  write_locus_and_haplotype_diversity(sample, www, out, call.phase_known);
  out << std::endl;

  BatchSummaryStreams& batch = www.batch();
  if (batch.switches.gene_diversity && batch.gen_div) {
    std::ostream& row = *batch.gen_div;
    row << batch_prefix(www, sample.name) << static_cast<long>(sample.sample_size) << "\t";
    write_haplotype_count(row, sample, call.phase_known);
    if (original) row << sample.num_read_hapl << "\t";
    row << sample.num_loci << "\t" << sample.num_usable_loci << "\t" << sample.num_polymorphic_loci << "\t";
    // Worked out afresh for the row alone: the sample's own values stay as the section left them.
    std::optional<double> diversity;
    // With unknown phase the optional stays empty and the row shows N.A. in its last column.
    if (call.phase_known)
      diversity = 1.0 - calc_gene_diversity(sample.sample_size, sample.num_entries, sample.list_counts()).homozygosity;
    write_haplotype_diversity(row, diversity);
  }
  if (sample.profile.GenotypicData && sample.profile.GameticPhase) sample.print_heterozygosity(www);
  *log_stream << "\tdone !" << std::endl;
  return true;
}

namespace {

// A mismatch distribution whose variance is at most this fits no expansion.
constexpr double kSmallestMismatchVariance = 1e-07;

// The mismatch mean and variance that open an expansion fit, under `header`.
void write_mismatch_moments(std::ostream& out, const char* header, double mean, double variance) {
  // The fixed format and the precision persist on the stream, but a width holds for one value
  // only, which is why setw is repeated for the variance.
  out << header << "\n\nMismatch observed mean              : " << std::fixed << std::showpoint << std::setprecision(3)
      << std::setw(12) << mean << "\nMismatch observed variance          : " << std::setw(12) << variance;
}

void write_small_mismatch_variance(std::ostream& out) {
  out << "\n\n    The variance of the mismatch distribution is to small,\n"
      << "    no demographic parameters can be estimated." << std::endl;
}

// Pads the label on the left to 20 characters under the default alignment, so that the colons line
// up: "Theta(S) : " has 11 characters and gets 9 blanks.
void theta_label(std::ostream& out, const char* text) { out << std::setw(20) << text; }

}  // namespace

void write_theta_hom(PopGenetics& sample, std::ostream& out) {
  sample.calc_theta_hom();
  out << "\n";
  theta_label(out, "Theta(Hom) : ");
  out << Fixed{sample.theta_hom, 12, 6} << "\n";
  theta_label(out, "S.D. Theta(Hom) : ");
  out << Fixed{sample.theta_hom_sd, 12, 6} << std::endl;
}

void write_theta_k(PopGenetics& sample, std::ostream& out) {
  out << "\n";
  theta_label(out, "Theta(k) : ");
  sample.calc_theta_k(static_cast<std::int64_t>(sample.sample_size), sample.num_entries, 0.05);
  out << Fixed{sample.theta_k, 12, 6};
}

void write_theta_hom_and_k(settings& www, PopGenetics& sample, std::ostream& out, int bits, bool phase_known,
                           const char* log_indent, int width) {
  // The lines of genotypes of unknown phase are no haplotypes: nothing is said of them.
  if (!phase_known) {
    // The notice depends on the theta(Hom) bit: a request for theta(k) alone returns here with
    // nothing written.
    if (bits & THETA_HOM)
      refuse_theta_hom_for_unknown_phase(www, out, "\nUnable to compute theta(Hom) for genotypes of unknown gametic phase");
    return;
  }
  // With as many haplotypes as gene copies, say 20 of each, no two copies are alike and neither
  // estimator has a finite value. The message appears whichever bits are set.
  if (sample.num_entries == sample.sample_size) {
    out << "\nUnable to compute theta(Hom) and theta(k) when all gene copies are different" << std::endl;
    return;
  }
  if (bits & THETA_HOM) write_theta_hom(sample, out);
  if (!(bits & THETA_K)) return;
  // Theta(k) needs this table; when it cannot be had only theta(k) is skipped, as theta(Hom) has
  // already been written above.
  if (!compute_bmat_logged(log_indent, "\t\t\tFile 500k100.bnb not found... skipping task !\n")) return;
  write_theta_k(sample, out);
  // The interval is not worked out for so many alleles or gene copies.
  if (sample.num_entries <= 999 && sample.sample_size < 5000)
    out << "\n95 % confidence interval limits for theta(k) : [ " << Fixed{sample.theta_k_low, width, 6} << ", "
        << Fixed{sample.theta_k_high, width, 6} << " ]" << std::endl;
}

// The caller chooses S, so each data type decides which sites count as segregating. The two
// estimators are independent of each other, and theta_row may be null when no batch row is wanted.
void write_theta_s_and_pi(PopGenetics& sample, std::ostream& out, int bits, int S, std::ostream* theta_row) {
  if (bits & THETA_S) {
    sample.calc_theta_S(static_cast<std::int64_t>(sample.sample_size), S);
    out << "\n";
    theta_label(out, "Theta(S) : ");
    out << Fixed{sample.theta_s, 12, 6} << "\n";
    theta_label(out, "S.D. Theta(S) : ");
    out << Fixed{sample.theta_s_sd, 12, 6} << std::endl;
    if (theta_row) write_theta_entry(*theta_row, sample.theta_s, "S");
  }
  if (bits & THETA_PI) {
    // A pi that could not be computed gives no theta(pi) either.
    const bool computed = !std::isnan(sample.mean_pairwise_diff);
    if (computed) {
      sample.calc_theta_pi(sample.mean_pairwise_diff);
    } else {
      // NaN is copied into both fields so that values from an earlier computation cannot be
      // printed as if they belonged to this one. The batch entry becomes N.A. instead.
      sample.theta_pi = sample.theta_pi_sd = sample.mean_pairwise_diff;
    }
    out << "\n";
    theta_label(out, "Theta(Pi) : ");
    out << Fixed{sample.theta_pi, 12, 6};
    out << "\n";
    theta_label(out, "S.D. Theta(Pi) : ");
    out << Fixed{sample.theta_pi_sd, 12, 6};
    out << "\n";
    if (theta_row) write_theta_entry(*theta_row, computed ? std::optional(sample.theta_pi) : std::nullopt, "Pi");
  }
}

std::string haplotype_count_text(const PopGenetics& sample, bool haplotype_level) {
  return haplotype_level ? std::to_string(sample.num_entries) : std::string("N.A.");
}

void refuse_theta_hom_for_unknown_phase(settings& www, std::ostream& out, const char* line) {
  out << line << std::endl;
  www.diagnostics().warn_user(
      "genotypes of unknown gametic phase: theta(Hom) and the number of haplotypes of the molecular diversity are "
      "not computed (N.A.): they count haplotypes, and the two lines of a genotype of unknown phase are not its "
      "haplotypes");
}

// Writes its own trailing tab, so the caller adds none before the next column.
void write_haplotype_count(std::ostream& row, const PopGenetics& sample, bool haplotype_level) {
  if (haplotype_level)
    row << sample.num_entries;
  else
    row << "N.A.";
  row << "\t";
}

// Ends the row with a line break and therefore has to be the last column written.
void write_haplotype_diversity(std::ostream& row, std::optional<double> diversity) {
  if (diversity)
    row << std::fixed << std::setprecision(6) << *diversity;
  else
    row << "N.A.";
  row << "\n";
}

// Sets the precision but not the number format, so whether six decimals or six significant digits
// appear depends on the state of the stream.
void write_theta_entry(std::ostream& row, std::optional<double> value, const char* label) {
  if (value)
    row << std::setprecision(6) << *value;
  else
    row << "N.A.";
  row << "\t(" << label << ")\t";
}

// The result has three values because the caller must tell two ways of ending apart: skip leaves
// this section and lets the run go on, stop ends the run. Only go means that the distances may be
// computed next.
SectionStart start_mismatch_section(PopGenetics& sample, DriverCall& call, const char* refusal) {
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Mismatch distribution cannot be computed \n");
    call.www.diagnostics().warn_user(
        "genotypes of unknown gametic phase: the mismatch distribution and its expansion fits (TaskNumber bit 4) "
        "are not computed: they compare haplotypes, and the two lines of a genotype of unknown phase are not its "
        "haplotypes");
    return SectionStart::skip;
  }
  write_section_banner(out, "== Mismatch distribution : (", sample.name, 26);
  write_reference(out, my_string("Rogers_and_Harpending_1992"), 0);
  write_reference_line(out, "Hudson_1990");
  write_reference_line(out, "Slatkin_and_Hudson_1991");
  write_reference_line(out, "Harpending_1994");
  write_reference(out, my_string("Rogers_1995"), 2);
  // Checked after the banner and the references, so a refused section still appears under its
  // heading, whereas the refusal for unknown phase above comes before them.
  if (refusal) {
    out << refusal << std::endl;
    return SectionStart::skip;
  }
  if (status_and_stop(call.www, "Computing mismatch distribution ...")) return SectionStart::stop;
  // Done only when no earlier section has set the flag, which spares a second identification.
  if (!call.checked) {
    sample.identify_haplotypes(call.www);
    call.identified = true;
  }
  *log_stream << "\tComputing mismatch distribution...\n";
  return SectionStart::go;
}

void compute_mismatch_counts(PopGenetics& sample) {
  std::ostringstream discarded;
  // A stream in a failed state ignores everything inserted into it. The computation can thus run
  // for the fields it fills in the sample, while its text is dropped.
  discarded.setstate(std::ios::failbit);
  sample.compute_mm_distr(discarded);
}

void mismatch_expansion_blocks(PopGenetics& sample, DriverCall& call, const std::string& sudden_header,
                               const std::string& spatial_header) {
  settings& www = call.www;
  std::ostream& out = call.out;
  BatchSummaryStreams& streams = www.batch();
  const bool batch = streams.switches.mismatch != 0;
  // Copied once, so both blocks open with the same moments even if the first fit were to change
  // the sample's fields. The mismatch counts must have been computed before this call.
  const double mean = sample.mismatch_mean;
  const double variance = sample.mismatch_variance;
  if (www.MismatchDemogExp) {
    write_mismatch_moments(out, sudden_header.c_str(), mean, variance);
    if (batch && streams.mismatch) *streams.mismatch << mean << "\t" << variance << "\t";
    // If all pairs differ at the same number of sites the variance is 0, so the message replaces
    // the fit. The moments are already in the batch row by then.
    if (variance <= kSmallestMismatchVariance) {
      write_small_mismatch_variance(out);
      store_sudden_expansion_not_fitted(sample);
    } else {
      fit_sudden_expansion(sample, www, out);
      out << std::endl;
    }
  }
  if (www.MismatchSpatialExp) {
    write_mismatch_moments(out, spatial_header.c_str(), mean, variance);
    if (batch && streams.mismatch_sp3) *streams.mismatch_sp3 << mean << "\t" << variance << "\t";
    if (variance <= kSmallestMismatchVariance) {
      write_small_mismatch_variance(out);
      store_spatial_expansion_not_fitted(sample);
    } else {
      fit_spatial_expansion(sample, www, out);
    }
  }
}

namespace {

// For 20 gene copies this gives 20 * 19 / 2 = 190 pairs; for 0 or 1 copies it gives 0.
long gene_copy_pairs(double n) { return static_cast<long>(n * (n - 1.0) / 2.0); }

// The last class of the mismatch table.
int mismatch_top_class(const PopGenetics& sample) {
  // A last class of zero or less counts as not set, and the largest pairwise distance is used
  // instead.
  return sample.last_mismatch_class > 0 ? sample.last_mismatch_class : sample.max_pairwise_distance;
}

// The top class is tested as well as the two vectors: a distribution confined to class 0 counts as
// having none, even if the vectors hold elements.
bool has_mismatch_counts(const PopGenetics& sample) {
  return mismatch_top_class(sample) != 0 && !sample.mismatch_observed.empty() && !sample.mismatch_expected.empty();
}

}  // namespace

void write_mismatch_table(const PopGenetics& sample, std::ostream& out) {
  out << std::setw(8) << "#Diff." << std::setw(8) << "Count" << std::setw(12) << "Exp. Count" << "\n"
      << std::setw(8) << "------" << std::setw(8) << "-----" << std::setw(12) << "----------" << "\n";
  if (!has_mismatch_counts(sample)) {
    // Without counts all pairs go into class 0: a sample of 20 copies shows 190 there.
    out << std::setw(8) << 0 << std::setw(8) << gene_copy_pairs(sample.sample_size) << std::setw(8) << 0 << "\n";
    return;
  }
  const std::vector<long long>& observed = sample.mismatch_observed;
  const std::vector<double>& expected = sample.mismatch_expected;
  // Classes beyond the computed counts are never read.
  const int last = std::min(
      {mismatch_top_class(sample), static_cast<int>(observed.size()) - 1, static_cast<int>(expected.size()) - 1});
  // The bound is inclusive and is the smallest of the three limits: a top class of 8 with 6
  // observed and 10 expected elements gives min(8, 5, 9) = 5.
  for (int c = 0; c <= last; ++c) {
    const auto k = static_cast<std::size_t>(c);
    out << std::setw(8) << c << std::setw(8) << observed[k] << Fixed{expected[k], 12, 3} << "\n";
  }
}

// Unlike the table with expected counts, this one needs no expected values and ends at the largest
// pairwise distance, whatever last class is set.
void write_observed_mismatch_table(const PopGenetics& sample, std::ostream& out) {
  const std::string rule(26, '-');
  out << "Observed mismatch distribution:\n" << rule << "\n        #Diff     Observed\n" << rule << "\n";
  if (sample.mismatch_observed.empty()) {
    // No two copies differ: every pair lies in class 0.
    out << std::setw(13) << 0 << std::setw(13) << gene_copy_pairs(sample.sample_size) << "\n";
  } else {
    const int last = std::min(sample.max_pairwise_distance, static_cast<int>(sample.mismatch_observed.size()) - 1);
    for (int c = 0; c <= last; ++c)
      out << std::setw(13) << c << std::setw(13) << sample.mismatch_observed[static_cast<std::size_t>(c)] << "\n";
  }
  out << rule << "\n";
}

// Adds the class counts to rows already begun: the prefix of the other two files is written by the
// section before the fits, while the distribution-only file gets its prefix here. The line breaks
// are left to end_mismatch_batch_rows, which has to follow.
void write_mismatch_batch_counts(const settings& www, const PopGenetics& sample) {
  BatchSummaryStreams& batch = www.batch();
  BatchFile* only = batch.only_mismatch_sp.get();
  // The distribution-only row names the sample even when it has no counts.
  if (only) *only << batch_prefix(www, sample.name);
  if (!has_mismatch_counts(sample)) {
    // Here the single number is the count of class 0, holding all pairs. The distribution-only row
    // keeps just its prefix.
    for (BatchFile* f : {batch.mismatch.get(), batch.mismatch_sp3.get()})
      if (f) *f << gene_copy_pairs(sample.sample_size);
    return;
  }
  // Classes beyond the observed counts are never read.
  const int last = std::min(sample.max_pairwise_distance, static_cast<int>(sample.mismatch_observed.size()) - 1);
  for (int c = 0; c <= last; ++c) {
    const long long count = sample.mismatch_observed[static_cast<std::size_t>(c)];
    for (BatchFile* f : {batch.mismatch.get(), batch.mismatch_sp3.get(), only})
      if (f) *f << count << "\t";
  }
}

// Closes the rows once all counts are in. The fourth file receives no class counts, only seven
// columns of "none" that complete its row.
void end_mismatch_batch_rows(BatchSummaryStreams& batch) {
  for (BatchFile* f : {batch.mismatch.get(), batch.mismatch_sp3.get(), batch.only_mismatch_sp.get()})
    if (f) *f << "\n";
  if (BatchFile* sp4 = batch.mismatch_sp4.get()) *sp4 << "none\tnone\tnone\tnone\tnone\tnone\tnone\n";
}

void run_sequence_driver(PopGenetics& sample, settings& www, const SequenceDriver& driver) {
  // Without a result stream nothing is computed at all, and the sample stays untouched.
  if (!www.ResultStream) return;
  DriverCall call{www, *www.ResultStream};
  call.mask = www.TaskNumber;
  // Haplotypic data always count as of known phase; genotypic data do so only when the setting
  // says so.
  call.phase_known = !www.GenotypicData || www.GameticPhase;
  sample.recessive_em = www.RecessiveAllelesEM;
  write_sample_banner(sample, www, call.out, call.mask);

  const long mask = call.mask;
  const NeutralityFlavour& neutral = driver.neutrality;
  const NeutralitySteps& steps = driver.neutrality_steps;
  // Once a section returns false, every later test fails and the remaining sections are passed
  // over. The order matters, because earlier sections leave identified haplotypes and flags that
  // later ones reuse.
  bool go = true;
  if (go && (mask & TASK_STANDARD_INDICES))
    go = standard_diversity_section(sample, call, driver.standard_labels, driver.before_identification);
  if (go && (mask & TASK_MOLECULAR_DIVERSITY)) go = driver.molecular_diversity(call);
  if (go && (mask & TASK_MISMATCH)) go = driver.mismatch(call);
  if (go && (mask & TASK_HAPLOTYPE_FREQUENCIES)) go = haplotype_frequency_section(sample, call, driver.frequency_texts);
  if (go && (mask & TASK_LINKAGE_DISEQUILIBRIUM))
    go = linkage_disequilibrium_section(sample, call, driver.frequency_texts);
  if (go && (mask & TASK_HARDY_WEINBERG)) go = hardy_weinberg_section(sample, call, driver.frequency_texts);
  if (go && (mask & TASK_PAIRWISE_DISTANCES)) go = driver.distance_matrix(call);
  if (go && (mask & TASK_TAJIMA)) go = tajima_section(sample, call, neutral, steps);
  if (go && (mask & TASK_EWENS_WATTERSON)) go = ewens_watterson_section(sample, call, neutral);
  if (go && (mask & TASK_CHAKRABORTY)) go = chakraborty_section(sample, call, neutral);
  bool fu_done = false;
  if (go && (mask & TASK_FU_FS)) {
    go = fu_section(sample, call, neutral, steps);
    fu_done = true;
  }
  // A stopped run leaves here, before the Fu fields are reset and before the alleles are entered
  // for AMOVA.
  if (!go) return;
  if (!fu_done) {
    // When Fu's test was not selected its fields get fixed values in place of leftovers. The -1.0
    // cannot be mistaken for a probability, which lies between 0 and 1.
    sample.fu_fs = 0.0;
    sample.fu_fs_p = -1.0;
  }
  enter_alleles_for_amova_permutations(sample, mask);
}
