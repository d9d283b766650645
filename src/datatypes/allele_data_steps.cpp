/*
 * Checks and prepares the haplotype data of a sample, frames the computation of its distance
 * matrix, and writes its diversity and mismatch results. The steps share their state through
 * PopGenetics: the checks correct its counts, the opening sizes the matrix by them, and the
 * diversity is computed from that matrix. A null matrix is the sign that none was completed. Text
 * goes to the report stream, and some values also to tab-separated batch rows when their switch is
 * on. The gene diversity row is begun by write_allele_standard_indices and finished by
 * end_gene_diversity_row, so the two must run in that order.
 */
#include "datatypes/allele_data_steps.h"

#include <iomanip>
#include <new>

#include "datatypes/dna_driver_frame.h"
#include "datatypes/dna_sites.h"
#include "datatypes/haplotype_list.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"
#include "stats/pop_genetics.h"

namespace {

// Null when the switch is off or when there is no file, so callers need only one test before
// writing a row.
BatchFile* open_row(int on, const std::unique_ptr<BatchFile>& file) { return on ? file.get() : nullptr; }

}  // namespace

int check_haplotype_counts(PopGenetics& sample, MessageType mismatch_level, const char* location) {
  const bool known_phase_genotypes = sample.profile.GenotypicData && sample.profile.GameticPhase;
  const DnaListCheck check = check_dna_haplotypes(list_entry_counts(sample), {}, sample.sample_size,
                                                  sample.num_entries, known_phase_genotypes);
  // The counts are taken over even without a warning, which is how a silent correction reaches the
  // sample. A return of 0 therefore means that something was reported, not that the sample kept
  // its old counts.
  sample.sample_size = check.sample_size;
  sample.num_entries = check.nb_haplotypes;
  for (MessageCode code : check.warnings) {
    const MessageType level = code == MessageCode::sum_haplotype_frequencies_not_add_up ? WARNING : mismatch_level;
    message_log.report(level, location, code);
  }
  return check.warnings.empty() ? 1 : 0;
}

int identify_allele_haplotypes(PopGenetics& sample, settings& www) {
  sample.missing_data_level = www.AllowedLevelOfMissingData;
  // Phenotypes are compared only when all three hold: the data are genotypic, their phase is
  // unknown and no gametes were entered. Entered gametes give haplotypes to compare even without
  // known phase.
  if (!sample.profile.GenotypicData || sample.profile.GameticPhase || sample.gametes_entered)
    sample.compare_haplotypes();
  else
    sample.compare_phenotypes();
  return 1;
}

bool open_allele_distance_matrix(PopGenetics& sample, const char* location) {
  const long k = sample.hapl_list.count();
  // Tested before anything is reset, so that an empty list leaves the sample's matrix and counts
  // as they were.
  if (k == 0) {
    message_log.report(ERROR, location, MessageCode::haplotype_list_empty);
    return false;
  }
  sample.num_entries = static_cast<int>(k);
  // Freed before the new matrix is allocated, so that the two never take memory together. If the
  // allocation then fails, the pointer stays null and no old distances can pass for new ones.
  sample.distance_matrix.reset();
  sample.distance_rows.clear();
  sample.locus_table.reset();
  // With an allele table wanted, this succeeds without a matrix: distance_matrix is null although
  // the result is true.
  return sample.locus_table_wanted || allocate_allele_distance_matrix(sample, location);
}

bool allocate_allele_distance_matrix(PopGenetics& sample, const char* location) {
  try {
    // num_entries must already be the list's count: 200 haplotypes take a matrix of 200 by 200, or
    // 40000 cells.
    sample.distance_matrix = std::make_unique<RectMat>(sample.num_entries, sample.num_entries);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return false;
  }
  return true;
}

int close_allele_distance_matrix(PopGenetics& sample, bool stopped, int largest, std::clock_t start) {
  if (stopped) {
    // A partly filled matrix is never left for later analyses.
    sample.distance_matrix.reset();
    return 0;
  }
  // Set only for a finished matrix; after a stop, the sample keeps its earlier largest distance.
  sample.max_pairwise_distance = largest;
  log_done(start, "\t\t");
  return 1;
}

AlleleDiversity allele_molecular_diversity(PopGenetics& sample, settings& www, const char* empty_location,
                                           const char* no_matrix_location, bool counts_differences) {
  // The matrix can still be null after this call, for instance when the computation was stopped,
  // so it is tested again below.
  if (!sample.distance_matrix) sample.compute_distance_matrix(nullptr, www, 0);
  // Tested before the missing matrix, so that an empty list gets this error and status 0, not the
  // report about the matrix.
  if (sample.hapl_list.count() == 0) {
    message_log.report(ERROR, empty_location, MessageCode::haplotype_list_empty);
    return {0, std::nullopt};
  }
  if (!sample.distance_matrix) {
    message_log.report(ERROR, no_matrix_location, MessageCode::distance_matrix_not_exist);
    // The status stays 1 here, as it does for an empty first definition: callers must test
    // `values` before using them, not the status alone.
    return {};
  }
  if (first_definition_empty(sample)) return {};
  // Where distances do not count differences, the sum is 0 and the matrix is not read, though it
  // still had to exist.
  const double S = counts_differences ? pairwise_difference_sum(*sample.distance_matrix, sample.list_counts()) : 0.0;
  return {1, molecular_diversity(S, sample.sample_size, sample.num_usable_loci)};
}

void write_allele_standard_indices(PopGenetics& sample, settings& www, std::ostream& out, bool show_original) {
  // The phase is taken from the settings here, not from the sample's profile. For genotypic data
  // of unknown phase, the report leaves out the number of haplotypes.
  const bool haplotype_level = !www.GenotypicData || www.GameticPhase;
  BatchSummaryStreams& batch = www.batch();
  BatchFile* row = open_row(batch.switches.gene_diversity, batch.gen_div);
  out << "No. of gene copies       : " << static_cast<long>(sample.sample_size);
  if (haplotype_level) out << "\nNo. haplotypes           : " << sample.num_entries;
  if (row) {
    *row << batch_prefix(www, sample.name) << static_cast<long>(sample.sample_size) << "\t";
    write_haplotype_count(*row, sample, haplotype_level);
  }
  if (show_original) {
    out << "\nNo. of original " << "\nhaplotypes in sample     : " << sample.num_read_hapl;
    if (row) *row << sample.num_read_hapl << "\t";
  }
  // A count of 0 stands for loci not counted yet; the lines below need the counts.
  if (sample.num_loci == 0) sample.count_loci();
  out << "\nNo. of loci              : " << sample.num_loci << "\nNo. of usable loci       : " << sample.num_usable_loci
      << " loci with at most " << Fixed{sample.missing_data_level * 100.0, 5, 2} << " % missing data"
      << "\nNo. of polymorphic loci  : " << sample.num_polymorphic_loci << "\n";
  write_locus_and_haplotype_diversity(sample, www, out, haplotype_level);
}

void end_gene_diversity_row(const PopGenetics& sample, settings& www) {
  BatchFile* row = open_row(www.batch().switches.gene_diversity, www.batch().gen_div);
  if (!row) return;
  *row << sample.num_loci << "\t" << sample.num_usable_loci << "\t" << sample.num_polymorphic_loci << "\t";
  // The diversity is one minus the homozygosity: 0.25 gives 0.75. For unknown phase no value is
  // passed.
  write_haplotype_diversity(*row, !www.GenotypicData || www.GameticPhase ? std::optional(1.0 - sample.homozygosity)
                                                                          : std::nullopt);
}

// Thirteen columns follow the prefix, each ended by a tab, so the row stays open for the columns
// to come. The missing-data level is written as a fraction (0.05), while the report shows it as a
// percentage (5.00).
void begin_allele_mold_div_row(const settings& www, const PopGenetics& sample) {
  BatchFile* row = open_row(www.batch().switches.molecular_diversity, www.batch().mold_div);
  if (!row) return;
  // The level in the same notation on every row, whatever the rows before left on the file.
  *row << batch_prefix(www, sample.name) << "none\tnone\tnone\t" << std::defaultfloat << std::setprecision(3)
       << sample.missing_data_level << "\tnone\tnone\tnone\tnone\t" << sample.num_polymorphic_loci << "\tnone\t"
       << sample.num_usable_loci << "\tnone\tnone\t";
}

void write_mismatch_estimates(const PopGenetics& sample, std::ostream& out) {
  write_mismatch_table(sample, out);
  out << "\n\nMismatch observed mean              : " << Fixed{sample.mismatch_mean, 12, 3}
      << "\nMismatch observed variance          : " << Fixed{sample.mismatch_variance, 12, 3};
  const my_string model = get_reference_citation(my_string("Rogers_1995"));
  // The estimates need a variance no smaller than the mean: a mean of 4.2 with a variance of 3.9
  // stops here, with 6.0 it goes on. The second test catches a variance near 0, such as when both
  // are 0 and the first test passes.
  if (sample.mismatch_mean > sample.mismatch_variance || sample.mismatch_variance <= 1e-7) {
    out << "\n\nImposible to estimate the parameters of the sudden expansion model of " << model << "\n"
        << "using the current observed mismatch distribution\n";
    return;
  }
  out << "\n\nParameters estimated under the sudden expansion model of " << model << "\n"
      << "\nTheta_0                             : " << Fixed{sample.mismatch_theta0, 12, 3}
      << "\nTau                                 : " << Fixed{sample.mismatch_tau, 12, 3}
      << "\nHarpending's Raggedness index       : " << Fixed{sample.mismatch_raggedness, 12, 3};
  // Zero degrees of freedom mark a test that was not made, so the chi-square and P values are not
  // shown.
  if (sample.mismatch_chi2_df == 0) {
    out << "\n\nImpossible to perform a test of goodness of fit between observed "
        << "\nand expected mismatch counts : Expected distribution could not be computed";
  } else {
    out << "\n\nTest of goodness of fit between observed and expected mismatch counts \n"
        << "\nChi2 value                          : " << Fixed{sample.mismatch_chi2, 15, 3}
        << "\nP value                             : " << Fixed{sample.mismatch_chi2_p, 15, 3} << " ("
        << sample.mismatch_chi2_df << " d.f.)";
  }
}
