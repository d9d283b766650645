#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "input/profile_settings.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"

class HaploDef;
class Haplo_DB;
class TAlleleDB;
class TriMat;
class settings;

// One entry of a sample's haplotype list: a haplotype of the project list (not owned)
// and its absolute number of gene copies in the sample. In a list of gene copies in
// their order, an entry with a `second` copy stands for `count` individuals of the two
// copies: def, second, def, second, ...
struct HaploFreq {
  HaploDef* def = nullptr;
  std::int64_t count = 0;  // gene copies: a sample or a group may hold more than an int counts
  HaploDef* second = nullptr;  // not owned
};

// An owning list of haplotype entries: deleting an entry never deletes its definition.
using HaploFreqList = my_ptr_vector<HaploFreq>;

// The gene copies of a list in their order, as haplotype indices, into `out` as far as
// it reaches; returns the copies written.
std::size_t write_gene_copies(const HaploFreqList& list, std::span<int> out);

// What a two-locus linkage-disequilibrium test found besides its P-value.
struct LdPairStatistics {
  long replicates = 0;  // permutations (or resamplings) done
  double chi2 = 0.0;    // |-2 (lnL_LD - lnL_LE)| of the observed pair
  double lnL_LD = 0.0;  // log-likelihood under the EM haplotype frequencies
  double lnL_LE = 0.0;  // log-likelihood under linkage equilibrium
  long left_out = 0;    // individuals not typed at both loci
  // Why the pair was not tested: no individual typed at both loci, or a locus with one
  // allele among those typed (the first, the second), which leaves the test no degree
  // of freedom.
  bool none_typed = false;
  bool one_allele[2] = {false, false};
  // The individuals the test would expand (those typed at both loci, or the whole sample
  // for the permutation test with inbreeding) when they are more than
  // expanded_individuals_limit (the pair is then not tested); 0 otherwise.
  long oversized = 0;
};

// One sample of a project: its data (a haplotype list for haplotypic data, a phenotype
// database for genotypic data), the estimated haplotypes and the working values the
// analyses keep per sample. The base of the statistics layer and the data-type classes.
class Population {
 public:
  Population();
  Population(const Population&) = delete;
  virtual ~Population();

  // Copies the data and the values of a sample (see the source file for what is left).
  Population& operator=(const Population& source);

  // Runs the selected single-sample analyses; nothing here.
  virtual void test_methods(settings& www);
  // Releases process-wide tables the analyses grew; nothing here.
  virtual void release_static_tables();

  void init();
  void clear();

  int count_loci() const;
  void estimate_workload(const settings& www);
  my_string short_name() const;

  void CreatePermutationVectors(const int* n);
  void DeletePermutationVectors();
  // AMOVA: counts of the sample's slice of the permutation vector (sample_size entries),
  // and the sums of squared deviations over those counts.
  void SetUpVectorsAfterPermutation(const int* slice);
  double& ComputeWithinPopSSD(TriMat& distances);
  double& GetMeanWithinPopSSD(TriMat& distances);
  double ComputeBetweenPopSSD(const Population& other, TriMat& distances) const;
  // The within sum of the current arrangement, however computed, and its mean.
  void set_within_ssd(double sum);
  // The log lines and ERROR report of a slice whose gene copy `bad` has a haplotype
  // index outside the num_hapl_slots counted; throws std::logic_error, which stops the
  // run with its text.
  [[noreturn]] void report_copy_outside(const int* slice, int bad) const;
  // Pairwise comparisons: this sample's gene copies (one haplotype index each, in the
  // order of its list) into the first sample_size entries of `vector`, then the
  // other's into the next other.sample_size; the genotypic lists of both when this
  // sample is genotypic. Never writes beyond the vector; returns the entries filled.
  int fill_pair_permutation_vector(const Population& other, std::span<int> vector) const;

  // Conversions between the representations of the data.
  void make_all_blanks(const char* separator);
  int make_allele_db(const char* separator);
  void haplotype_transf(Haplo_DB& list);
  // The gene copies of the phenotypes as haplotypes of `list` and entries of the sample
  // (and, for the AMOVA and pairwise tasks, in their order in the gene-copy list, an
  // entry for each phenotype's individuals, whatever their count). Known
  // phase: a copy of only missing data is left out, the sample size becomes the copies
  // entered, and a warning names the individuals.
  void phen_db_to_gam(Haplo_DB& list, const settings& www);
  // Known phase: the gene copies of only missing data that phen_db_to_gam leaves out.
  int untyped_gene_copies() const;
  void h_pop_db_to_gam(Haplo_DB& list, HaploFreqList* target);
  // Adds the other sample's entries (or individuals) to this one's; entries of one
  // haplotype of the given data type (a DataTypeCode) are merged.
  Population& pool_sample(const Population& other, int data_type);

  // Sample readers of the line-based project grammar: 1 when the block was read,
  // 0 after a log line and a report.
  int New_read_gametic_data(std::istream& is, Haplo_DB& list, int external, int& line_counter,
                            my_string& line);
  int New_read_genotypic_data(std::istream& is, int external, int& line_counter, my_string& line);
  // Sample readers of the keyword-table grammar, from the stream after the opening brace
  // of SampleData (or a whole external file) up to the closing brace, which is left for
  // the samples reader. 1, or 0 after the report.
  int read_gametic_data(std::istream& is, Haplo_DB& list, int external);
  int read_genotypic_data(std::istream& is, int external);
  // A data line cut at its comment, without trailing blanks and tabs (the first
  // character always stays).
  static void clean_data_line(my_string& line);

  // Hardy-Weinberg exact test of the sample's phenotypes (locus by locus, and on whole
  // haplotypes when the phase is known and the settings ask for it): writes the test
  // table to `result`, the batch rows to "hw.sum". `phenotypes` gives the number of loci
  // (the sample's own database); *chain_length is the chain length L.
  void test_hardy_weinberg(std::ostream& result, TPhenDB& phenotypes, long* chain_length, settings& www);
  // One P-value on the table that `loci` selects ({1, i}: locus i; {1, -1}: whole
  // haplotypes), by one chain with interleaved batches (test2) or by independent batches
  // stopping early on the required precision (test3). P goes to www.HwAuxReal and its
  // s.d. to www.PrecisionOnPValueHW; *aux is set to 0. Returns P, 1.0 when no test is
  // possible (steps done 0), -1 when the chain length allows no batch, -1000 when the
  // stop flag ended the chain.
  double make_hw_test2(long* chain_length, long* aux, settings& www, long* steps_done, std::span<int> loci);
  double make_hw_test3(long* chain_length, long* aux, settings& www, long* steps_done, std::span<int> loci);
  // Builds genotype_table for `loci` and overwrites loci[0] with its number of classes.
  // 1 when the table is usable or whole haplotypes show fewer than two classes; 0 for a
  // locus with fewer than two classes (monomorphic_locus set; untyped_locus too when no
  // individual is typed there), for more typed individuals than hw_individuals_limit
  // (oversized_individuals set) or invalid data (reported).
  int make_hw_table(std::span<int> loci);
  // Releases genotype_table; the table knows its own size, the list is not needed.
  void free_genotype_table(sel_loci loci);
  // Observed and expected heterozygosity and genotyped individuals at one locus,
  // phenotypes with missing data at the locus left out; all 0 when none is genotyped.
  void locus_heterozygosity(int locus, double& observed, double& expected, long& genotyped);
  // Writes the haplotype-level heterozygosity block of the sample to www.ResultStream.
  void print_heterozygosity(settings& www);
  // Linkage disequilibrium of genotypic data with unknown phase: for every pair of loci
  // of `db` but those the test leaves out as monomorphic (a pair with one such locus, or
  // with recessive alleles a pair of two), the likelihood ratio of EM haplotype
  // frequencies against linkage equilibrium and its P-value by permutation (by
  // resampling with recessive alleles); the section lists those pairs, says how many
  // monomorphic loci it leaves out, and ends with its histogram of linked loci (every
  // locus) and table of significant pairs (the loci of the pairs listed). The EM starts
  // of every fit are InitialCondEMLD; `initial_conditions` is not used.
  void calc_all_link_des(std::ostream& out, TPhenDB& db, settings& www, int initial_conditions, long permutations,
                         int max_iterations, double epsilon);
  // One pair {2, k, j} of `db`: P-value by `permutations` replicates in batches (the
  // first locus's alleles permuted among the gene copies, or two-locus phenotypes
  // resampled under linkage equilibrium), stored in www.LdAuxReal with its s.d. in
  // www.PrecisionOnPValueLD. -1000 after a stop; 0 for a list that is not a pair.
  double calc_link_dis_prob(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats, long permutations,
                            int max_iterations, double epsilon);
  double calc_link_dis_recess(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats, long permutations,
                              int max_iterations, double epsilon);
  // The sample's relative allele frequencies, locus by locus, into the allele records'
  // `count` (from the phenotypes for unknown phase, else from the haplotype list).
  // ERROR 158 at the first locus without weight; later loci keep their values.
  void update_allele_freq();
  // Appends the sample's linked-loci counts to the histogram file; why the file did not
  // take them whole, or an empty text.
  std::string print_ld_histogram(const std::string& file_name, int num_loci, std::span<const int> counts) const;
  // Whether the sample's phenotypes carry two different known alleles at the locus: the
  // rule of the linkage tests of unknown phase, whatever identification ran before.
  bool locus_is_polymorphic(int locus) const;

  // Maximum-likelihood haplotype frequencies of the phenotypes of unknown phase by EM
  // from random starts: fills `haplotypes` with every haplotype of a compatible genotype
  // and the best start's frequencies. With a starting database, a genotype is kept only
  // when both its haplotypes, cut down to `start_loci`, have a positive frequency there.
  // Returns the best log-likelihood, or -1000 when the stop flag of `www` is set.
  double calc_ML_hapl_freq_hill95_LD(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www, int* distinct_maxima,
                                     int* inbreeding, double* F, TPopHaploDB* start, int* start_loci, int* compact,
                                     int* initial_conditions, int* max_iterations, double* epsilon);
  double calc_ML_hapl_freq_hill95_LD(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www, int* distinct_maxima,
                                     int* inbreeding, double* F, int* compact, int* initial_conditions,
                                     int* max_iterations, double* epsilon);
  // The same kernel with an estimated inbreeding coefficient found as the root of the
  // balance of expected and observed homozygous individuals (it may be negative).
  double calc_ML_hapl_freq_HWD_LD(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www, int* distinct_maxima,
                                  int* inbreeding, double* F, int* compact, int* initial_conditions,
                                  int* max_iterations, double* epsilon);
  // Maximum likelihood under linkage equilibrium: the genotypes as for the EM, the
  // sample's allele frequencies from random starts into the allele records' `freq`,
  // every haplotype at the product of its alleles' frequencies. Returns the best
  // log-likelihood, or -1000 when the stop flag is set.
  double calc_ML_hapl_freq_link_equil(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                      int* distinct_maxima, int* inbreeding, double* F, TPopHaploDB* start,
                                      int* start_loci, int* compact, int* initial_conditions, int* max_iterations,
                                      double* epsilon);
  double calc_ML_hapl_freq_link_equil(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                      int* distinct_maxima, int* inbreeding, double* F, int* compact,
                                      int* initial_conditions, int* max_iterations, double* epsilon);

  // The older family of two-locus tests around the EM kernel (no analysis runs them).
  // One pair {2, k, j}: S = 2 (lnL_EM - lnL_LE) against `permutations` permutations of
  // the first locus; P = (greater + ties) / permutations into www.LdAuxReal (1 without
  // permutation or with a monomorphic locus), s.d. 0.
  double ld_pair_permutation_test(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                                  int initial_conditions, long permutations, int max_iterations, double epsilon);
  // Every pair of polymorphic loci (the resampling test with recessive alleles); a locus
  // is flagged when its share of significant pairs (over all loci) exceeds `proportion`.
  void calc_all_link_des_flags(TPhenDB& db, settings& www, std::vector<int>& flags, double significance_level,
                               double proportion, int initial_conditions, long permutations, int max_iterations,
                               double epsilon);
  // One pair with an optional inbreeding coefficient: the EM fit against the
  // linkage-equilibrium fit (its F the EM's when F is not 0), |-2 (L1 - L0)| with its
  // chi-square P, rows in "l_d_proIBD.sum"; with inbreeding the fits are repeated
  // without it and stats.chi2 takes their statistic. The P-value by permutations in
  // batches, compared with the first fits.
  double calc_link_dis_prob_inbreeding(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                                       int inbreeding, double F, int compact, int initial_conditions,
                                       long permutations, int max_iterations, double epsilon);
  // The all-pairs writer of that family.
  void calc_all_link_des_inbreeding(std::ostream& out, TPhenDB& db, settings& www, int initial_conditions,
                                    int inbreeding, long permutations, int max_iterations, double epsilon);

  // Standard deviations of the estimated frequencies by a parametric bootstrap of
  // `replicates` samples drawn from them; the estimate itself is not changed.
  void bootstrap_hapl_freq_sd(TPhenDB& phenotypes, TPopHaploDB& estimate, settings& www, int* initial_conditions,
                              int* replicates, int* max_iterations, double* epsilon);

  // Frequencies of the haplotypes of the loci listed in `loci` ({1, i} or {2, j, i}), by
  // EM with bootstrap standard deviations, and their table.
  void print_subset_freqs(std::ostream& out, sel_loci loci, TPhenDB& phenotypes, settings& www,
                          int* initial_conditions, int* replicates, int* max_iterations, double* epsilon);
  // print_subset_freqs for every pair of loci, and for every single locus.
  void estimate_all_pair_freqs(std::ostream& out, TPhenDB& phenotypes, settings& www, int* initial_conditions,
                               int* replicates, int* max_iterations, double* epsilon);
  void estimate_all_locus_freqs(std::ostream& out, TPhenDB& phenotypes, settings& www, int* initial_conditions,
                                int* replicates, int* max_iterations, double* epsilon);

  // Result outputs of a sample.
  void write_anchor_and_link(int level, settings& www, const my_string& kind) const;
  // The pairs of entries of this sample and `other` (within this sample when they are
  // one) whose haplotypes `same` says are one (given their definition indices).
  int print_shared_haplotypes(const Population& other, std::ostream& result,
                              const std::function<bool(int, int)>& same) const;
  // Where the haplotypes are one when their classes are (`classes` holds the class of
  // each definition index, -1 for none): a line per class instead of a pair, its
  // entries of this sample joined by " = " within this sample; otherwise its entries of
  // this sample, then " = ", then those of `other`, each joined by ", ".
  int print_shared_haplotypes(const Population& other, std::ostream& result, std::span<const int> classes) const;

  // One entry per locus (1 when the locus is polymorphic); empty until a haplotype
  // comparison builds it.
  std::vector<std::uint8_t> polymorphic_loci;
  ProfileSettings profile;
  my_string name;
  // While the data are read from an external file outside the project's folder, that
  // file's name as the project gives it: messages name its lines but do not quote them.
  std::string unquoted_file;
  int number = 0;
  HaploFreqList hapl_list{10, 100};
  HaploFreqList gene_copy_list{10, 100};
  HaploFreqList* current_hapl_list = &hapl_list;  // not owned
  TPhenDB phen_db;
  TAlleleDB* allele_db = nullptr;  // the project's, shared by its samples
  TPopHaploDB hapl_db;
  my_ptr_vector<TPopHaplotype>* assign_genotypes = nullptr;  // owned by the assignment test
  double ssd_within = 0.0;
  double mean_ssd_within = 0.0;
  double ssd_within_indiv = 0.0;
  // Permutation vectors of the AMOVA, num_hapl_slots long; empty when released.
  std::vector<double> hapl_counts;
  std::vector<int> present_hapl;
  int num_present = 0;
  int num_hapl_slots = 0;
  int num_entries = 0;
  int num_read_hapl = 0;
  double sample_size = 0.0;
  double inv_sample_size = 0.0;
  // Geographic coordinates (x: longitude, y: latitude for spherical distances); only
  // the keyword-table samples reader sets them.
  double location_x = 0.0;
  double location_y = 0.0;
  int chi2_df = 0;
  int gametes_entered = 0;
  unsigned char alt_anchor_flag = 0;
  int recessive_em = 0;
  // Genotype counts of the Hardy-Weinberg and genotypic linkage tests, built and
  // released by them.
  std::vector<std::vector<int>> genotype_table;
  int monomorphic_locus = 0;
  int untyped_locus = 0;
  // The typed individuals of a table make_hw_table refused as past hw_individuals_limit;
  // 0 when it did not.
  long oversized_individuals = 0;
};

// The text with every run of consecutive copies of `c` reduced to one copy.
void collapse_char_runs(const my_string& source, my_string& target, char c);

// Writes the sample block of a project file (line-based grammar).
std::ostream& operator<<(std::ostream& os, const Population& population);
