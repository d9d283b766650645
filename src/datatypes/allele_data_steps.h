#pragma once

#include <ctime>
#include <optional>
#include <ostream>

#include "core/message_log.h"
#include "datatypes/dna_diversity.h"

class PopGenetics;
class settings;

// Steps shared by the samples whose haplotypes are one allele per locus
// (microsatellites and standard data): their checks, their molecular diversity and
// the parts of their analysis drivers that read the same.

// The counts of the haplotype list against the sample size (WARNING 110; the size
// becomes the sum) and against the number of distinct haplotypes (code 111 at
// `mismatch_level`; genotypic data of known phase take the number of entries
// silently). 1, or 0 after a report. An empty list is accepted.
int check_haplotype_counts(PopGenetics& sample, MessageType mismatch_level, const char* location);

// The missing data, usable and polymorphic loci of the haplotypes; for genotypic data
// of unknown phase whose gametes are not listed, the polymorphic loci of the
// phenotypes only (no usable-locus flags). Returns 1.
int identify_allele_haplotypes(PopGenetics& sample, settings& www);

// The opening of a distance matrix: ERROR 108 from `location` for an empty haplotype
// list (false; a matrix already there stays); otherwise the number of haplotypes becomes
// the list's, any matrix or allele table goes, and, unless the caller asks for an allele
// table (`locus_table_wanted`), the sample gets a fresh square matrix of zeros.
bool open_allele_distance_matrix(PopGenetics& sample, const char* location);
// The fresh square matrix of zeros (MEMORY on failure: false).
bool allocate_allele_distance_matrix(PopGenetics& sample, const char* location);

// The close of a distance computation begun at `start`: a matrix `stopped` by a stop
// request is partly filled and is dropped (0); otherwise `largest` becomes the largest
// pairwise distance and the time goes to the log (1).
int close_allele_distance_matrix(PopGenetics& sample, bool stopped, int largest, std::clock_t start);

// The molecular diversity of the sample's haplotypes from its distance matrix, which is
// computed first when there is none. `status` is 0 after ERROR 108 (from
// `empty_location`) for an empty list, else 1; there are no values after that error,
// after ERROR 122 (from `no_matrix_location`) when there is still no matrix, and when
// the first haplotype has no definition text. Distances that are no numbers of
// differences (`counts_differences` false) give values of 0.
struct AlleleDiversity {
  int status = 1;
  std::optional<MolecularDiversity> values;
};
AlleleDiversity allele_molecular_diversity(PopGenetics& sample, settings& www, const char* empty_location,
                                           const char* no_matrix_location, bool counts_differences);

// The standard-diversity lines from the number of gene copies to the haplotype-level
// gene diversity, with the per-locus table; the gene_div.sum row up to its loci
// columns. The original number of haplotypes is shown with `show_original`.
void write_allele_standard_indices(PopGenetics& sample, settings& www, std::ostream& out, bool show_original);
// The rest of that gen_div.sum row: loci, usable and polymorphic loci, and the
// haplotype-level gene diversity (for unknown phase that of the gene copies as read).
void end_gene_diversity_row(const PopGenetics& sample, settings& www);

// The first 15 columns of a mold_div.sum row of allele data: "none" where only
// sequence data have a value.
void begin_allele_mold_div_row(const settings& www, const PopGenetics& sample);

// The mismatch table of the sample's observed and expected pair counts, their mean
// and variance, and the sudden-expansion moment estimates with their goodness of fit.
void write_mismatch_estimates(const PopGenetics& sample, std::ostream& out);
