#pragma once

#include <fstream>

#include "datatypes/dna_driver_frame.h"
#include "stats/pop_genetics.h"

class settings;

// A sample of standard multi-allelic data (allele names as labels) or of allele
// frequencies: its checks, its distinct haplotypes, the number of loci at which two
// haplotypes differ, its molecular diversity and its analysis driver.
class PopulStandard : public PopGenetics {
 public:
  PopulStandard() = default;
  // A sample read into a plain population.
  explicit PopulStandard(const Population& read);
  PopulStandard(const PopulStandard&) = delete;
  PopulStandard& operator=(const PopulStandard&) = delete;

  // 1 when the counts of the haplotype list agree with the sample size and the number
  // of haplotypes, 0 after a warning (the corrected values stay in the sample).
  int check_data() override;
  // Missing data, usable and polymorphic loci of the haplotypes, or the polymorphic
  // loci of the phenotypes for genotypic data of unknown phase. Returns 1.
  int identify_haplotypes(settings& www) override;
  // Number of used loci at which two haplotypes hold different alleles, for every pair;
  // 1 on success, 0 after an error or a stop request (no matrix is then left). No call
  // passes a stream.
  int compute_distance_matrix(std::ofstream* matrix_file, settings& www, int scaled) override;
  // Mean number of pairwise differences and average gene diversity over loci with
  // their s.d.; 0 for an empty haplotype list.
  int compute_molecular_diversity(settings& www);

  // Runs the analyses the task mask selects, in their fixed order, writing their
  // result sections, log lines and batch rows.
  void test_methods(settings& www) override;

  // Zero until the molecular diversity is computed: the driver may print them first.
  double mean_gene_diversity = 0.0;  // average over the usable loci
  double mean_gene_diversity_sd = 0.0;
  double mean_pairwise_differences = 0.0;
  double mean_pairwise_differences_sd = 0.0;

 private:
  bool standard_diversity_section(DriverCall& call);
  void molecular_diversity_section(DriverCall& call);
  void theta_estimators(DriverCall& call);
  bool mismatch_section(DriverCall& call);
  bool distance_matrix_task(DriverCall& call);
};
