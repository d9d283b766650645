#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "amova/amova_result.h"
#include "input/settings.h"
#include "project/project_data.h"

class PopGenetics;
class ReadFile;

// One project's data and the run state of the call that runs it. A call has one,
// reused for every project of its run file: what the readers and a run do not reset
// carries over.
class Project : public ProjectData {
 public:
  Project() = default;
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // Runs the project named by `www.current_project_path`, read from `opened_project`,
  // the file opened at that path: its result file, the analysis passes and their
  // summary-statistics fields. 1 when the run reached its end, else 0.
  int run(ReadFile& opened_project);
  // Run checks: switches off the tasks these data cannot run (saying so in the log),
  // repairs out-of-range settings and prepares the allele vectors and haplotype
  // definitions. 1 when the run may go on, 0 when a scheduled task is impossible.
  int make_run_possible();
  // 1 when the structure can carry an AMOVA; each failed test is a WARNING.
  int IsAmovaStructure();
  // The pooled per-group samples of the intra-group pass: sample g - 1 ("Group<g>")
  // pools the members of group g; `pooled_structure` becomes one group of them.
  void build_group_structure(const ProfileSettings& pooled_profile, const Structure& source,
                             Samples& pooled_samples, Structure& pooled_structure);
  // Genetic-structure pass of one analysis pass; refusal notices go to `out`.
  void GenStructCalculations(std::ostream& out);
  // One global AMOVA (with the pairwise comparisons and the Mantel test) on the given
  // objects: 1 after it ran, 0 when it was refused or abandoned.
  int AMOVA(DistMat& matrix, Haplo_DB& list, Samples& samples_to_test, Structure& groups, TAlleleDB& db,
            AMOVA_result& result);
  // Locus-by-locus AMOVA; section texts go to `out`.
  void AMOVA(std::ostream& out);
  // Distances between the haplotypes of the project's list, computed by the data
  // type's driver with `method` and `gamma`, stored in `dist_mat` in place of any
  // matrix of the project file; with the usable-loci report and "MissDataPerLocus.txt"
  // when a structure task needs them. 1 when a matrix was stored, 0 otherwise. With
  // `by_definition`, haplotypes of the same definition text share a row (dist_mat_rows),
  // wherever the distances depend on the definitions alone. With `table_enough` (only the
  // AMOVA reads the distances), distances that add over loci are kept as the rows'
  // alleles in `locus_table`, wherever that gives the same sums, and `dist_mat` is left
  // empty. Given `copy_counts` (one per definition, see structure_copy_counts), the
  // missing data of a locus are judged over those gene copies instead of the
  // definitions' own counts.
  int calc_dist_matrix(int& method, double& gamma, bool by_definition = false, bool table_enough = false,
                       std::span<const std::int64_t> copy_counts = {});
  // The same for the haplotypes of `list`, without the usable-loci report and file.
  int calc_dist_matrix(Haplo_DB& list, int& method, double& gamma);
  // For the comparisons of the definitions among themselves (the merge of identical
  // haplotypes, the classes of equal ones): the first form by definition without its
  // distances, which no one reads. The list's checks and sites, the log of the distance
  // step, the usable-loci report and file; the project's matrix stays as it is. Given
  // `usable`, the flags of the sites the distances would use go there. 1, or 0 where no
  // matrix would have been stored.
  int calc_merge_sites(std::vector<std::uint8_t>* usable = nullptr);
  // Per locus (site) of the haplotypes of `list`, 1 when its share of missing gene
  // copies over the list is at most AllowedLevelOfMissingData: the loci the computed
  // distances use (judged over `copy_counts` when given, as calc_dist_matrix does). Empty
  // when the list is empty or the flags cannot be had.
  std::vector<std::uint8_t> usable_loci(Haplo_DB& list, std::span<const std::int64_t> copy_counts = {});
  // The distance matrix and minimum spanning network sections of the structure.
  void output_structure_distances();
  // Detection of loci under selection: per-locus FST against loci simulated under an
  // island model fitted to the mean F-statistics (hierarchical when groups are kept).
  void detect_loci_under_selection(bool keep_groups);
  // One simulated locus for every sample of `observed` on the project's (simulated)
  // samples: a genealogy under the finite island model of d demes with mean F (or
  // the hierarchical one of b groups of a demes with FST and FCT), mutations at rate
  // theta/2, one population per observed sample, and the project's structure pointed
  // at them by sample name, slot by slot of `observed_structure`. The number of
  // mutations placed, or -1 (after a log line) when the genealogy cannot be built, the
  // samples cannot be read from it or a structure slot finds no sample of its name.
  int simulateSample(const double& theta, const int& num_sites, const int& model, const double& shape,
                     const double& r0, const double& p, const double& transition_share, const int& range_flag,
                     const double& F, Samples* observed, Structure* observed_structure, int d, bool genotypic);
  int simulateSample(const double& theta, const int& num_sites, const int& model, const double& shape,
                     const double& r0, const double& p, const double& transition_share, const int& range_flag,
                     const double& FST, const double& FCT, Samples* observed, Structure* observed_structure, int a,
                     int b, bool genotypic);
  // Per locus of the allele database, the sample-size weighted mean gene diversity
  // within the samples of `structure` and within its pooled groups (locus values
  // locus_value_hwp and locus_value_hg); the alleles' per-sample and per-group
  // frequency vectors must exist. The samples' per-locus statistics are recomputed.
  void compute_locus_heterozygosities(Samples* sample_set, Structure* structure);
  // Finds the haplotypes of the list at distance 0 from each other: the shared
  // haplotypes section, the haplotype classes with their frequencies and, when
  // definitions are inferred from the matrix, the merging of each sample's entries.
  // 1 after the tables were written, 0 when no fitting matrix could be had.
  int eliminate_redond_haplodef();

  std::clock_t run_start_clock = 0;
  long long run_time_ms = 0;
  long long copier_link = 0;  // handed to the input-file copier of each run
  int haplo_list_decoded = 0;  // the haplotype list was decoded in this run
  int haplo_defs_built = 0;    // the samples' haplotypes joined the list in this run
  int prep_flag3 = 0;
  int run_number = 0;  // runs started on this object; the first is 1
  // The call's core directory: run-file line 1 with a '/' appended (the working
  // directory of the run file that the command line writes).
  std::string core_dir;
  // The folder of this process that the project being run writes its result files
  // into (see PrivateResultFolder); empty between projects and when none could be made.
  std::string private_result_folder;
  // Whether the files of that folder go into the result folder, whose earlier results a
  // run that appends then continues; a folder of the temporary directory is removed.
  bool private_folder_published = false;
  // Run-file entries the call has handled so far; the summary-statistics header is
  // composed only while it is 0.
  int projects_processed = 0;
  int valid = 0;
  settings www;
  AMOVA_result amova_result;

 private:
  // The steps of make_run_possible. The allele vectors, the allele database and the
  // haplotype definitions the tasks need; false when the project has no sample or its
  // data are refused.
  bool prepare_allele_vectors();
  // For the AMOVA and the pairwise comparisons (or the merge of frequency data): the
  // project's matrix, or distances computed from the data, or conventional FSTs.
  void choose_structure_distances();
  // The AMOVA without groups to compare and the Mantel test without matrices are taken
  // out of the task, each with a word.
  void drop_structure_tasks_without_their_data();
  // Settings repaired or switched off for these data (dememorisation steps, recessive
  // alleles, haplotype merges, outputs that genotypes of unknown phase cannot give).
  void check_selected_settings();
  // The Hardy-Weinberg test without MakeHWExactTest=1 and the haplotype frequencies of
  // genotypes of unknown phase without an estimate to make them are taken out of the
  // task, each with a WARNING that names the keys they need.
  void drop_within_sample_tasks_without_their_keys();
  // The haplotypes of `list` with their counts as one sample of the data type; null
  // after a MEMORY report. Given `rows` (one per position of the list), the sample has
  // an entry per row, holding the counts of the row's haplotypes. Given `copy_counts`
  // (one per position of the list), they stand for the definitions' own counts.
  std::unique_ptr<PopGenetics> list_as_sample(Haplo_DB& list, std::span<const int> rows = {},
                                              std::span<const std::int64_t> copy_counts = {});
  int compute_dist_matrix(Haplo_DB& list, int& method, double& gamma, bool report_usable_loci_now,
                          bool by_definition, bool table_enough, std::span<const std::int64_t> copy_counts);
  // The warning for the usable loci (flags of the distance computation, with each locus's
  // fraction of missing copies over all samples, or over the samples of the structure when
  // `structure_only`) at which a sample of the pass lacks more of its gene copies than the
  // allowed level; with `structure_only` and no pairwise FST computed (the AMOVA alone
  // reads the distances) only the samples of the structure are named.
  void warn_missing_by_sample(std::span<const std::uint8_t> usable, std::span<const double> overall,
                              bool structure_only);
  // Whether a structure task needs the usable-loci report of a matrix (uniform or not).
  bool usable_loci_report_wanted(bool uniform_matrix) const;
  // Whether the pairs of samples are compared: asked for, or for the FSTs of the Mantel test.
  bool pairs_compared() const;
  // The usable-loci report and "MissDataPerLocus.txt" of the sample made of the list
  // (its counts those of the samples of the structure when `structure_only`).
  void report_usable_loci(PopGenetics& work, bool structure_only);
};
