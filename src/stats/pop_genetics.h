#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "core/rect_mat.h"
#include "core/tri_mat.h"
#include "popdata/population.h"
#include "simulation/simulated_sample.h"
#include "simulation/tree.h"
#include "stats/distance_rows.h"
#include "stats/ld_entries.h"
#include "stats/ld_exact_test.h"
#include "stats/ld_table.h"
#include "stats/ld_values.h"
#include "stats/locus_allele_table.h"

class settings;
class LdAlleleNames;
class TGenotSample;
class TriMat;

// Frees a phase sample: the phase layer, above this one, defines the sample, and a
// sample of statistics only holds it.
struct GenotSampleDelete {
  void operator()(TGenotSample* sample) const;
};

// The shared within-sample statistics of every data type: the results more than one
// data type computes, the sample's distance matrix, genealogy simulator and latest
// phase sample, and thin operations over the statistics kernels that store their
// results in the members below. A member an analysis does not reach keeps its
// initial value (-1 = not computed, where the table of members says so).
class PopGenetics : public Population {
 public:
  PopGenetics();
  ~PopGenetics() override;
  PopGenetics(const PopGenetics&) = delete;
  // Copies the sample and its results; the Fu's Fs values, the mismatch moments, the
  // per-locus arrays, the genealogy, the phase sample, the reference haplotype and the
  // expansion fits stay this object's own.
  PopGenetics& operator=(const PopGenetics& source);

  // Every member back to its initial value (owned arrays dropped).
  void init();

  // Rebuilds the shared Stirling-number table at its smallest size.
  void release_static_tables() override;
  virtual int check_data() { return 0; }
  virtual int compute_distance_matrix(std::ofstream*, settings&, int) { return 0; }
  virtual int identify_haplotypes(settings&) { return 0; }

  // The older phenotypic linkage test with fixed parameters (2 EM starts, 500
  // iterations, 1000 permutations): flags the loci linked to more than `proportion` of
  // the loci at the significance level.
  void test_ld_phenotypic(settings& www, std::vector<int>& flags, double significance_level, double proportion);

  // Number of loci of the first haplotype definition of the list; 0 (asked again on
  // the next call) while the list is empty.
  int count_loci();

  // Merges the haplotype-list entries that share a definition, adding their counts
  // into the first of them (list order kept). 1, or 0 after a MEMORY report.
  int check_phaplodef_redond();

  // Polymorphic loci of a genotypic sample of unknown phase, from its phenotypes:
  // fills polymorphic_loci (one flag per locus of the allele database) and
  // num_polymorphic_loci. Returns 1.
  int compare_phenotypes();

  // Missing-data frequency, usable and polymorphic flags per locus from the haplotype
  // list (a locus is usable when its missing share is at most missing_data_level).
  // 1, or 0 after an empty list (ERROR reported).
  int compare_haplotypes();
  // Per-locus gene copies, alleles, heterozygosities (and microsatellite sizes) into the
  // per-locus lists and summary values, the allele counts into the pooled alleles of the
  // run settings and the sample's allele frequencies; the table of the polymorphic loci goes to `out` (the
  // genotypic one only when `print` is set; either layout flag adds the separators and
  // the microsatellite columns).
  void print_locus_stats_genotypic(TPhenDB& db, std::ostream& out, settings& www, bool layout1, bool layout2,
                                   bool print);
  void print_locus_stats_haplotypic(std::ostream& out, settings& www, bool, bool, bool);
  // The same recount without output, missing alleles included when ComputeMissDataFreq is on.
  void compute_locus_stats_haplotypic(settings& www);
  void compute_locus_stats_genotypic(settings& www);

  // "Haplotype database content" (the distinct haplotypes with their frequencies) and,
  // with ComputeAllAllelesEM, "Allele Data base content" (the allele frequencies of
  // every locus, also as a row of allele_freqs.sum) into the result stream of `www`.
  void calc_hapl_dat_hapl_freq(settings& www);

  // Distance matrix, haplotype list and, on request, the minimum spanning tree and
  // network of the sample's haplotypes, written to `out`.
  void print_hapl_list_and_mst(std::ostream& out, settings& www);
  // The 0/1 distance matrix of conventional F-statistics becomes the sample's distance
  // matrix and is written to `out` when that stream is good. 1 when the matrix was
  // built, 0 after an error or a stop.
  int compute_dist_mat_for_conventional_FST(std::ostream& out, settings& www);

  // Haplotype frequencies of genotypic data with unknown phase, by EM or by the
  // pseudo-Gibbs sampler, with their sections; both return early on a stop request.
  // The EM section returns 1, or -1000 after a stop; the pseudo-Gibbs one 1, or 0
  // after a stop (then without its section).
  int comp_gam_phase_EM(settings& www);
  int comp_gam_phase_Gibbs(settings& www);

  // Stirling table and Ewens probabilities.
  static int compute_BMat();
  double calc_exp_no_alleles(double theta, std::int64_t n);

  // Gene diversity and theta estimators over the sample's own list (n = sample size,
  // k = number of distinct haplotypes) or over a value list of merged haplotypes.
  double* calc_gene_diversity();
  double* calc_gene_diversity_sd();
  double* calc_sum_square_freqs();
  double calc_homozygosity_list(std::span<const double> list);
  double* calc_theta_hom();
  double calc_theta_hom_list(std::span<const double> list);
  double* calc_theta_S(std::int64_t n, int S);
  double* calc_theta_pi(double pi);
  double* calc_theta_k(std::int64_t n, int k, double alpha);

  // Tajima's D of the observed sample and of a simulated one.
  double* calc_tajima_D(std::int64_t n, double pi, double S);
  double* calc_tajima_D_simulated(std::int64_t n, double pi, double S);

  // Simulated samples of this sample's size on `tree`; the number of mutations goes
  // to `num_simulated_mutations`.
  std::int64_t* sprinkle_mutations(const MutationSettings& m);
  int simulate_neutral_sample(const MutationSettings& m);
  int simulate_sudden_expansion_sample(const MutationSettings& m, double T, double factor, long scale);
  int simulate_spatial_expansion_sample(const MutationSettings& m, double T, double M, long scale);

  // Ewens-Watterson and Slatkin tests of the counts in `list` (the sample's own), with
  // their result text and ewens.sum row; the P-values and F values go to the members.
  void neutrality_tests(settings& www, std::ostream& out, std::span<const double> list);
  // Chakraborty's test on the sample's own haplotypes, or on the counts of `list` with
  // the texts of a list merged by distance, with its result text and chakra.sum row.
  void chakraborty_test(const settings& www, std::ostream& out);
  void chakraborty_test_real_hapl(const settings& www, std::ostream& out, std::span<const double> list);

  // Mismatch distribution from `distance_matrix`; pair listing (a line per gene copy of
  // each row) to `listing` when it is a good stream. 1 when handled, 0 on failure
  // (reported).
  int compute_mm_distr(std::ostream& listing);
  // The same distribution from the pairs of gene copies per class of distance, counted
  // without a matrix (classes 0 up to the largest distance; null when the distances could
  // not be had): the same checks, reports and values.
  int mismatch_from_pairs(const std::vector<long long>* pairs);

  // Mean allele size per locus into `mean_allele_sizes`.
  void calc_mean_allele_sizes();

  // The counts of the sample's haplotype list, in list order.
  std::vector<double> list_counts() const;

  // Linkage disequilibrium between every pair of polymorphic loci of a sample whose
  // haplotypes are known. With MakeExactTestLD and a positive chain length: the exact
  // test of each pair, the significance table (through the settings, on their result
  // stream, which `out` is in a run) and the linked-loci histograms. Then always the
  // contingency and disequilibrium tables of each pair, with their summary values.
  void calc_all_gam_des(std::ostream& out, long chain_length, settings& www);

  int num_polymorphic_loci = 0;
  // The loci of the last print_locus_stats_haplotypic that ended as an earlier locus of
  // the same start (PlainLocusOutcomes): most monomorphic sites of a sequence.
  std::size_t loci_taken_as_before = 0;
  double tajima_d = 0.0;
  double tajima_d_p = -1.0;
  double tajima_pi = 0.0;  // the pi of Tajima's test, indels left out
  double fu_fs = 0.0;
  double fu_fs_p = -1.0;
  double sum_sq_freq = 0.0;
  double theta_k = -1.0, theta_k_low = -1.0, theta_k_high = -1.0;
  double theta_s = -1.0, theta_s_sd = -1.0;
  double theta_hom = -1.0, theta_hom_sd = -1.0;
  double theta_pi = -1.0, theta_pi_sd = -1.0;
  int slatkin_test_on = 1;
  double homozygosity = -1.0, gene_diversity = -1.0;
  double gene_diversity_sd = 0.0;
  double slatkin_p = -1.0;
  double list_sum_sq_freq = -1.0;
  double ewens_mean_f = -1.0;
  double ewens_p = -1.0;
  double chakraborty_p = -1.0;
  double slatkin_obs_stat = 0.0;
  my_string reference_hapl_name;
  my_string reference_hapl;
  std::vector<double> locus_missing_freq;  // one per locus; empty when none
  double missing_data_level = 0.0;
  std::vector<std::uint8_t> locus_usable;  // one per locus; empty when none
  int num_usable_loci = 0;
  int num_loci = 0;
  int max_pairwise_distance = 0;
  int last_mismatch_class = 0;
  std::unique_ptr<RectMat> distance_matrix;
  // The rows of distance_matrix when entries of one sequence share one (DNA and RFLP
  // samples); otherwise a row per entry of the haplotype list.
  DistanceRows distance_rows;
  // Set by a caller that can read distances adding over loci as an allele table: the
  // distance task of microsatellite and standard data, and of DNA under the pairwise
  // difference, then keeps `locus_table` instead of a matrix wherever the table gives
  // the same sums (for DNA, where it is also the smaller form).
  bool locus_table_wanted = false;
  // Set by a caller whose distance task is the only reader of the matrix: no copy of it
  // is kept for later analyses of the sample. Such a caller reads the distances alone,
  // and a DNA sample fills `distance_triangle` instead of a matrix.
  bool distances_read_once = false;
  // The distances of distance_matrix below its diagonal, without the standard
  // deviations: a row per row of distance_rows.
  std::optional<TriMat> distance_triangle;
  std::optional<LocusAlleleTable> locus_table;
  TTree tree;
  std::int64_t num_simulated_mutations = 0;
  double mean_pairwise_diff = 0.0, mean_pairwise_diff_sd = 0.0;
  std::unique_ptr<TGenotSample, GenotSampleDelete> gibbs_sample;
  double mismatch_mean = 0.0, mismatch_variance = 0.0, mismatch_theta0 = 0.0, mismatch_tau = 0.0,
         mismatch_raggedness = 0.0, mismatch_chi2 = 0.0, mismatch_chi2_p = -1.0;
  int mismatch_chi2_df = 0;
  std::vector<long long> mismatch_observed;  // empty when none
  std::vector<double> mismatch_expected;   // empty when none
  my_vector<int> locus_gene_copies{0, 10};
  my_vector<int> locus_num_alleles{0, 10};
  my_vector<double> locus_obs_het{0, 10};
  my_vector<double> locus_exp_het{0, 10};
  my_vector<int> locus_allele_range{0, 10};
  my_vector<double> locus_gw_index{0, 10};
  my_vector<int> locus_min_allele_size{0, 10};
  my_vector<int> locus_max_allele_size{0, 10};
  my_vector<double> mean_allele_sizes{0, 10};
  double mean_exp_het = 0.0, sd_exp_het = 0.0, mean_allele_range = 0.0, sd_allele_range = 0.0,
         mean_gw_index = 0.0, sd_gw_index = 0.0, mean_mod_gw_index = 0.0, sd_mod_gw_index = 0.0,
         mean_num_alleles = 0.0, sd_num_alleles = 0.0, mean_gene_copies = 0.0, sd_gene_copies = 0.0;
  double exp_num_alleles = 0.0;
  double chakraborty_p_last = -1.0;
  // The sample's size or number of alleles was beyond what the Ewens-Watterson or
  // Chakraborty's test takes: the test's values are N.A. and left out of means.
  bool ewens_beyond_limits = false;
  bool chakraborty_beyond_limits = false;
  std::array<double, 38> mismatch_fit_values{};
  int num_private_sites = 0;

 private:
  // The checks and values shared by compute_mm_distr and mismatch_from_pairs: `observed`
  // gives the pairs of classes 0 .. 2L for the largest distance L.
  int mismatch_distribution(bool have_distances, const std::function<std::vector<long long>(int)>& observed);
  enum class TableBuild { built, too_few_alleles, bad_index };
  // Two-locus table of loci a and b from the entries.
  TableBuild make_all_table(std::span<const LdEntry> entries, int a, int b, TwoLocusTable& table);
  // Exact test of one pair: the short chain, or the batched long one.
  ChainResult calc_gam_des_prob2(std::span<const LdEntry> entries, int a, int b, long chain_length, settings& www);
  ChainResult calc_gam_des_prob3(std::span<const LdEntry> entries, int a, int b, long chain_length, settings& www);
  // Second-allele count of each listed locus.
  std::vector<std::int64_t> init_all_min_allele(std::span<const LdEntry> entries, const std::vector<int>& loci);
  void print_ld_histo(std::ostream& out, std::span<const LdEntry> entries, const std::vector<int>& loci,
                      TriMat& p_values, settings& www);
  // Tables of one pair, alleles named as `names` says (a long name whole before the
  // first tables that show it, cut in them); adds the pair's |D'| and |r2| to the sums,
  // collects them for the families the settings' linkage request names, and gives the
  // last cell's values when the D tables were made.
  // 0 after a failed allocation, else 1.
  int calc_d_sd_values(std::ostream& out, std::span<const LdEntry> entries, int a, int b, settings& www,
                       LdAlleleNames& names, double& sum_dprime, double& sum_r2, int flank_first, int flank_last,
                       std::optional<LdLastCell>& last);
  void disequilibrium_pass(std::ostream& out, std::span<const LdEntry> entries, const std::vector<int>& loci,
                           settings& www);
};
