#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "datatypes/dna_driver_frame.h"
#include "datatypes/frequency_sections.h"
#include "datatypes/neutrality_sections.h"

struct BatchSummaryStreams;
class PopGenetics;

// Sections whose frame the DNA and RFLP drivers share.

// The standard diversity indices (task bit 1); false when the stop flag ends the
// driver. `before_identification` runs just before the list check and the
// identification of the haplotypes (the DNA driver copies its weights there).
struct StandardDiversityLabels {
  const char* distinct;   // "\nNo. of sequences         : "
  const char* original;   // the second line of the original number of haplotypes
};
extern const StandardDiversityLabels dna_standard_labels;
extern const StandardDiversityLabels rflp_standard_labels;

bool standard_diversity_section(PopGenetics& sample, DriverCall& call, const StandardDiversityLabels& labels,
                                const std::function<void()>& before_identification);

// The per-locus table of the standard diversity indices, then, at the haplotype level
// (haplotypic data or known phase), the sum of squared frequencies and the gene
// diversity of the haplotypes.
void write_locus_and_haplotype_diversity(PopGenetics& sample, settings& www, std::ostream& out,
                                         bool haplotype_level);

// Theta lines of the molecular diversity section: theta(Hom), and theta(S) (from S
// segregating sites) and theta(pi) by the bits of ComputeTheta; the values computed
// also go to `theta_row` when it is given.
void write_theta_hom(PopGenetics& sample, std::ostream& out);
// theta(k) of the sample's haplotypes and its line, without its confidence interval.
void write_theta_k(PopGenetics& sample, std::ostream& out);
// A mean number of pairwise differences that is not a number (not computed) gives
// theta(pi) N.A.
void write_theta_s_and_pi(PopGenetics& sample, std::ostream& out, int bits, int S, std::ostream* theta_row);
// The number of distinct haplotypes of a molecular diversity section, "N.A." for
// genotypes of unknown phase (whose lines are no haplotypes).
std::string haplotype_count_text(const PopGenetics& sample, bool haplotype_level);
// Theta(Hom) asked of genotypes of unknown phase: `line` in the section, and why on
// standard error.
void refuse_theta_hom_for_unknown_phase(settings& www, std::ostream& out, const char* line);
// The gen_div.sum fields of the haplotypes: their number (then a tab), and their gene
// diversity (fixed, 6 decimals, then the line end). Genotypes of unknown phase have N.A.
// in both: their haplotypes are not known, and the gametes as the data lines give them
// change with the line each allele is written on.
void write_haplotype_count(std::ostream& row, const PopGenetics& sample, bool haplotype_level);
void write_haplotype_diversity(std::ostream& row, std::optional<double> diversity);

// One entry of a theta.sum row: the value (precision 6), or N.A. where it was not
// computed, then its label in parentheses.
void write_theta_entry(std::ostream& row, std::optional<double> value, const char* label);
// theta(Hom), and theta(k) with its confidence interval (cells `width` wide), by the bits
// of ComputeTheta, when the phase is known; one line instead when all gene copies differ.
// Unknown phase: the line that theta(Hom) is not computed, when it is asked for.
// `log_indent` leads the log line of the Stirling table.
void write_theta_hom_and_k(settings& www, PopGenetics& sample, std::ostream& out, int bits, bool phase_known,
                           const char* log_indent, int width);

// The opening of the mismatch section, common to the four drivers: the refusal for
// unknown phase, banner, references, `refusal` (and a line end) when one is given, which
// ends the section, and status text, then the haplotypes when they were not checked yet
// and the log line that opens the computation.
enum class SectionStart { stop, skip, go };
SectionStart start_mismatch_section(PopGenetics& sample, DriverCall& call, const char* refusal = nullptr);

// The mismatch counts of the sample's distance matrix, without their listing.
void compute_mismatch_counts(PopGenetics& sample);

// The expansion fits that close a mismatch section, each selected by its settings key:
// its header, the observed mean and variance (also into its batch row), then its fit,
// or the notice that the variance is too small for one.
void mismatch_expansion_blocks(PopGenetics& sample, DriverCall& call, const std::string& sudden_header,
                               const std::string& spatial_header);

// The table of the mismatch classes, up to the last class of the distribution (or the
// largest pairwise distance without one) and no further than the counts go, with their
// observed and expected pair counts; with no class or no counts, the one row of 0 pairs
// apart: all pairs of gene copies.
void write_mismatch_table(const PopGenetics& sample, std::ostream& out);
// The observed distribution alone, in the columns of the expansion fits' tables, for a
// DNA section that fits no expansion: "#Diff" and "Observed" from class 0 to the largest.
void write_observed_mismatch_table(const PopGenetics& sample, std::ostream& out);

// The observed counts of the classes up to the sample's largest pairwise distance (no
// further than the counts go) into the rows of mismatch.sum and mismatch_sp3.sum, and
// after the project and sample columns into the distribution-only row; where the table
// above has its one row, only the number of pairs of gene copies into the first two
// rows, and the project and sample columns alone into the distribution-only row.
void write_mismatch_batch_counts(const settings& www, const PopGenetics& sample);

// Ends the sample's rows of the mismatch batch files. The two-size spatial model is
// not fitted: its columns and the distribution of mismatch_sp4.sum hold "none".
void end_mismatch_batch_rows(BatchSummaryStreams& batch);

// The steps of a DNA or RFLP driver that depend on the data type.
struct SequenceDriver {
  const StandardDiversityLabels& standard_labels;
  std::function<void()> before_identification;
  std::function<bool(DriverCall&)> molecular_diversity;
  std::function<bool(DriverCall&)> mismatch;
  const FrequencySectionTexts& frequency_texts;
  std::function<bool(DriverCall&)> distance_matrix;
  const NeutralityFlavour& neutrality;
  NeutralitySteps neutrality_steps;
};

// Runs the analyses that the task mask of `www` selects, in the order 1, 2, 4, 8, 16,
// 32, 2048, 64, 128, 256, 16384, after the sample banner; then the end rules: no Fs
// without Fu's test, and the alleles entered in the shared database for the AMOVA
// permutation set-up alone. A stop request ends it at once.
void run_sequence_driver(PopGenetics& sample, settings& www, const SequenceDriver& driver);
