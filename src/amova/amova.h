#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "amova/allele_count_ssd.h"
#include "amova/amova_permutation.h"
#include "amova/amova_result.h"
#include "core/my_string.h"
#include "core/tri_mat.h"

class DistMat;
class Haplo_DB;
class Mantel;
class Population;
class Samples;
class Structure;
struct LocusAlleleTable;
class TAlleleDB;
class settings;

// One analysis of molecular variance over the project's genetic structure. The
// constructor runs the whole analysis: work arrays, section head, design choice, the
// design's routine, then the pairwise population comparisons. The populations are
// numbered by group before the call, so every array ordered by sample index is also
// ordered by group.
class Amova {
 public:
  // Thrown by value when the analysis cannot go on (work arrays out of reach); the
  // callers abandon their AMOVA.
  class AmovaFatalError {};

  // With `allele_table` (not owned) the sums come from the gene copies' alleles, locus
  // by locus, and `dist_mat` is not read: the table's rows are the haplotype indices.
  Amova(settings& www, Structure& structure, Samples& samples, DistMat& dist_mat, Haplo_DB& haplo_db,
        TAlleleDB& allele_db, Mantel& mantel, int print_flag, int locus_by_locus, AMOVA_result* result,
        const LocusAlleleTable* allele_table = nullptr);
  Amova(const Amova&) = delete;
  Amova& operator=(const Amova&) = delete;
  ~Amova();

  // Work arrays, population matrices, count vectors and the observed permutation vector.
  // Throws AmovaFatalError when the arrays cannot be had.
  void initialize();
  // Frees every work array; a second call does nothing.
  void release_memory();
  // Rewrites the per-group population lists from the populations-by-index array, the
  // first group taking the first slots, as many as it has populations.
  void rebuild_group_lists();

  // Design routines: 1 on success, 0 on failure or stop.
  int AMOVA_1G_1P_I();                // 2: one population of individuals
  int AMOVA_1G_P_H();                 // 3: one group of populations of gene copies
  int AMOVA_1G_P_I();                 // 4: one group of populations of individuals
  int AMOVA_G_P_H();                  // 5: groups of populations of gene copies
  int AMOVA_G_P_I();                  // 6: groups of populations of individuals
  int AMOVA_1G_P_H_by_individuals();  // 7: as 3, permuting whole individuals
  int AMOVA_G_P_H_by_individuals();   // 8: as 5, permuting whole individuals
  int AMOVA_recessive_1G();           // 9: recessive data, one group
  int AMOVA_recessive_G();            // 10: recessive data, several groups

  // Data vectors and sums of squared deviations.
  void fill_permutation_vector();
  void set_up_vectors_after_permutation();
  double ssd_within_individuals();
  // Sums over the current arrangement: a population's own pairs of gene copies (kept in
  // the population as its within sum and mean), and its cross pairs with another.
  double within_pop_ssd(Population& p);
  double mean_within_pop_ssd(Population& p);
  double between_pop_ssd(const Population& p, const Population& q);
  // The sum over all pairs of gene copies of the current arrangement, given each
  // population's own sum (`within`, by sample index): that of the populations' pooled
  // counts (with the allele table, or where pooled_pairs_ssd gives it), else the
  // populations' own sums, then each population's cross pairs with the later ones.
  double all_pairs_ssd(std::span<const double> within);
  // That sum from the populations' pooled counts over the distance matrix, where every
  // order of summing gives the same value (whole distances, see exact_pooled_ssd): a
  // cost of the gene copies and the haplotypes present, not of the pairs of samples.
  std::optional<double> pooled_pairs_ssd();
  // Half the summed distances of the pairs of positions (0,1), (2,3), ... below `copies`.
  double within_pairs_ssd(int copies);
  // The population matrix of the current arrangement, sized at the first call; nothing
  // with the allele table, whose sums of several populations come from their pooled
  // counts (pair_sums).
  void fill_population_matrix();
  void sum_population_matrix();

  // Permutation schemes: each call continues from the current arrangement.
  void permute_populations_among_groups();
  void permute_gene_copies();
  void permute_gene_copies_within_groups();
  void permute_gene_copies_within_populations();
  void permute_individuals_within_groups();
  void permute_individuals();

  // The anchor of an AMOVA sub-section in the result file and its entry, titled
  // `label`, at `level` of the tree menu.
  static void add_section_link(int level, settings& www, const my_string& tag, const my_string& label);

  // A design whose structure leaves one of its sources without degrees of freedom: the
  // ERROR of the log from `location` and, in the project's own AMOVA, its indices N.A.
  // on the summary line with a WARNING that says why.
  void report_not_estimable(const char* location);

  // Pairwise population comparisons; must not rely on initialize() having run.
  void CalcPairDist();
  // Whether the Mantel test of the run needs the FSTs of the pairs of samples. Defined,
  // like CalcPairDist, by the comparisons, which own the Mantel test.
  bool mantel_needs_pairwise_fst() const;

  // Sums of squared deviations by source, then their total.
  double ssd_groups = 0.0;  // among groups
  double ssd_pops = 0.0;    // among populations (within groups)
  double ssd_within = 0.0;  // within populations, or among individuals within populations
  double ssd_indiv = 0.0;   // within individuals
  double ssd_total = 0.0;
  // Degrees of freedom of the design's first to fourth source.
  int df_a = 0, df_b = 0, df_c = 0, df_d = 0;
  // Mean squares of the design's sources and the coefficients n, n', n''.
  double msd_a = 0.0, msd_b = 0.0, msd_c = 0.0, msd_d = 0.0;
  double n_coef[3] = {0.0, 0.0, 0.0};
  // Variance components in the order of the design's sources, and their sum.
  double va = 0.0, vb = 0.0, vc = 0.0, vd = 0.0;
  double var_total = 0.0;
  // Fixation indices; a design fills those it defines.
  double fis = 0.0, fit = 0.0, fct = 0.0, fsc = 0.0, fst = 0.0;
  double epsilon = 1e-10;

  // Links to the run objects (not owned).
  settings& www;
  Structure& structure;
  Samples& samples;
  DistMat& dist_mat;
  Haplo_DB& haplo_db;
  TAlleleDB& allele_db;
  Mantel& mantel;

  int design = 0;            // 0 (none) or 2 to 10
  int individual_level = 0;  // IncludeIndividualLevel
  std::int64_t num_permutations = 0;  // requested, then the number actually run
  my_string start_time;      // "dd/mm/yyyy at hh:mm:ss)"
  double gene_copy_total = 0.0;
  double N = 0.0;            // sampling units: gene copies, or individuals (half of them)

  std::vector<double> group_sizes;  // gene copies per group
  std::vector<double> group_means;  // within-group sums per group size (group designs)
  double population_matrix_total = 0.0;
  // Within-population sums on the diagonal, cross sums below; empty until
  // fill_population_matrix, and where the sums come from pooled counts.
  TriMat population_matrix;
  TriMat group_matrix;
  std::vector<std::vector<Population*>> group_lists;  // populations of each group, in structure order
  std::vector<Population*> pops_by_index;              // slot i: the population of sample index i
  // One haplotype index (distance-matrix row) per gene copy, population slices in
  // sample-index order; populations + gene copies + 1 entries.
  std::vector<int> permutation_vector;
  // Individual level only, (int)N entries each: a work array of the designs, and each
  // individual's within-individual distance.
  std::vector<double> individual_work;
  std::vector<double> individual_distances;
  // One value per population: population-specific FST, population-specific FIS, work.
  std::vector<double> pop_fst_values;
  std::vector<double> pop_fis_values;
  std::vector<double> pop_work_values;

  int print_flag = 0;        // 1: the report goes into the result file
  int locus_by_locus = 0;    // 1 for the per-locus runs
  AMOVA_result* result = nullptr;  // not owned
  const LocusAlleleTable* allele_table = nullptr;  // not owned; null: the matrix
  // With the allele table: each population's counts, by sample index.
  std::vector<AlleleCounts> allele_counts;
  // Why the design could not be estimated, in words for the user; empty when it was.
  std::string not_estimable;
  // The passes of all_pairs_ssd: what no permutation of the design changes is summed
  // once, and this count shows it.
  int pair_sum_passes = 0;
  // The pairs of samples whose cross sums were formed one by one, by all_pairs_ssd or
  // for the population matrix (none where the sums came from pooled counts).
  std::int64_t sample_pairs_summed = 0;

 private:
  // The steps of initialize, each throwing AmovaFatalError (after its report) when an
  // array cannot be had: the work arrays of `groups` groups and `P` populations; the
  // populations of each group, numbered 0 to P - 1, with their permutation vectors; the
  // permutation vector of the populations and gene copies (and the individuals').
  void size_work_arrays(int groups, int P);
  void list_groups(int groups, int P);
  void size_permutation_vector(int P);
  // Head of the section, design choice and the design's routine.
  void run_design_part();
  // False, after saying why in the log, when a sample holds an odd number of gene copies
  // (an individual-level design would pair copies across samples).
  bool refuse_unpaired_gene_copies();
  // Whether every population holds an even number of gene copies.
  bool gene_copies_pair_up() const;
  // The pairwise population comparisons, timed in the log.
  void run_pairwise_step();
  // The sizes the permutation schemes need, from the current arrangement.
  AmovaLayout layout();

  // Scratch arrays of the repeated computations; they keep their capacity.
  std::vector<int> scratch_sizes;
  std::vector<double> scratch_sums;
  std::vector<double> scratch_population_sizes;
  std::vector<double> scratch_first_sizes;
  AlleleCounts scratch_pooled;  // all populations' counts together
  std::vector<double> scratch_pooled_counts;  // the same over the distance matrix's haplotypes
  std::vector<int> scratch_pooled_present;
};
