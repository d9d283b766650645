#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "datatypes/dna_distance_matrix.h"
#include "datatypes/dna_distances.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/dna_matrix_cache.h"
#include "datatypes/neutrality_sections.h"
#include "stats/pop_genetics.h"

class BatchFile;
class settings;

// A sample of DNA sequences: its checks, its reference sequence and the
// classification of its sites, its distance matrix, nucleotide composition and
// molecular diversity.
class PopulDNA : public PopGenetics {
 public:
  PopulDNA();
  // A sample read into a plain population.
  explicit PopulDNA(const Population& read);
  PopulDNA(const PopulDNA&) = delete;
  PopulDNA& operator=(const PopulDNA&) = delete;

  // 1 when the counts and lengths of the haplotype list are consistent, 0 after a warning
  // (the corrected sample size and number of haplotypes stay in the sample).
  int check_data() override;
  // Inter-haplotypic distances of the current method (scaled to numbers of differences
  // when `scaled` is 1); 1 on success, 0 after a refusal or a stop request. No call
  // passes a stream.
  int compute_distance_matrix(std::ofstream* matrix_file, settings& www, int scaled) override;
  // Reference sequence and site classification (or the phenotype comparison for
  // genotypic data of unknown phase); 0 for an empty haplotype list.
  int identify_haplotypes(settings& www) override;
  virtual int build_arbitrary_haplotype();
  int compare_DNA_sequences();
  // Nucleotide composition, computed once per object; 0 for an empty haplotype list.
  int comp_nucl_freq();
  // Mean number of pairwise differences and nucleotide diversity with their s.d.;
  // 0 when no distance matrix could be had or the haplotype list is empty.
  int compute_molecular_diversity(settings& www);
  // The same values without a distance matrix, where the current distance is the
  // pairwise difference and its sum over the pairs of gene copies can be taken site by
  // site to the last bit (site_difference_sum): 1 when done, 0 when the matrix is
  // needed (the values are then untouched).
  int molecular_diversity_by_sites(settings& www);
  // The mismatch distribution at the current distance settings (scaled to numbers of
  // differences), its pairs counted without a distance matrix where the distinct
  // sequences allow it, from the matrix otherwise: the values of compute_mm_distr. No
  // matrix is left behind.
  void mismatch_by_pairs(settings& www);
  // Whether a copy of the last matrix is kept for the sample's later analyses.
  bool keeps_matrix_copy() const { return matrix_cache.stored(); }
  // The weights and the missing-data character of the pairwise difference.
  DnaDistanceParams difference_params() const;
  // The distance task's pairwise differences between `seqs` as their sites
  // (`locus_table`, dna_site_table) where the caller asked for a table: true when kept.
  bool site_table(std::span<const std::string_view> seqs);

  // Runs the analyses the task mask selects, in their fixed order, writing their
  // result sections, log lines and batch rows.
  void test_methods(settings& www) override;
  // Sudden and spatial expansion fits of the mismatch distribution left by the
  // mismatch section; each returns the analysis object's failure flag.
  int fit_sudden_expansion(settings& www, std::ostream& out);
  int fit_spatial_expansion(settings& www, std::ostream& out);
  // Fu's Fs of k alleles under theta(pi) into `fs`: 1 when computed. With `report`
  // set the cases without Fs are WARNING reports.
  int Fu_Fs(double theta, int k, double& fs, int report);
  // One literature reference between the first and the last of a block.
  void print_reference(const char* key, std::ostream& out) const;

  double nucleotide_diversity = 0.0;
  double nucleotide_diversity_sd = 0.0;
  double deletion_weight = 1.0;
  double transition_weight = 1.0;
  double transversion_weight = 1.0;
  int num_transitions = 0;
  int num_transversions = 0;
  int num_substitutions = 0;
  int num_indels = 0;
  int sites_with_transitions = 0;
  int sites_with_transversions = 0;
  int sites_with_substitutions = 0;
  int sites_with_indels = 0;
  int nucleotide_sites = 0;
  std::array<double, 4> nucl_composition{};  // relative frequencies of C, T, A, G
  double gc_content = 0.0;
  double gamma_a = 0.0;
  int distance_method = 0;
  // Per site of the reference, empty until the haplotypes are identified.
  std::vector<std::uint8_t> site_transition;
  std::vector<std::uint8_t> site_transversion;  // 2: two different transversions

 private:
  // The sections of one sample ask for the same matrix in turn.
  DnaMatrixCache matrix_cache;
  void set_distance_settings(int method, double gamma, double del, double ts, double tv);
  // What the distances of the sample are computed from.
  struct DistanceSource {
    std::vector<std::string_view> sequences;  // of the entries
    std::vector<int> rows;                    // as DnaMatrixInput::rows
    int method = 0;
    double scale = 1.0;
  };
  // The source of the distances (`scaled` as for compute_distance_matrix), the matrix of
  // earlier distances released; nothing, after its reports, where none can be computed.
  std::optional<DistanceSource> distance_source(settings& www, int scaled);
  DnaMatrixInput matrix_input(const DistanceSource& source) const;
  // The distances alone into distance_triangle, for a caller that reads nothing else
  // (distances_read_once); 1, or 0 after its reports, with no triangle left.
  int distance_triangle_task(settings& www, DistanceSource& source);
  // Whether the distances were all filled in; a refusal is reported.
  bool filling_completed(const DnaMatrixOutcome& out);
  // The values of compute_molecular_diversity from the sum of the pairs' distances.
  void set_molecular_diversity(double S);
  bool molecular_diversity_section(DriverCall& call);
  // The steps of that section: the sample's counts of sites and substitutions, with the
  // start of its batch row, which is returned where the switches ask for it (null
  // otherwise); its nucleotide composition; pi and the nucleotide diversity, which end
  // the row.
  BatchFile* write_site_counts(DriverCall& call);
  void write_nucleotide_composition(DriverCall& call);
  void write_pairwise_diversity(DriverCall& call, BatchFile* mold);
  void theta_estimators(DriverCall& call);
  bool mismatch_section(DriverCall& call);
  bool distance_matrix_task(DriverCall& call);
  std::optional<TajimaObserved> tajima_observed(DriverCall& call);
  std::optional<double> fu_diversity(DriverCall& call);
};
