#pragma once

#include <fstream>
#include <ostream>

#include "datatypes/dna_driver_frame.h"
#include "stats/pop_genetics.h"

class settings;

// A sample of microsatellite allele sizes: its checks, its distinct haplotypes, the
// distances between them (number of different alleles or sum of squared size
// differences) and its molecular diversity.
class PopulMicrosat : public PopGenetics {
 public:
  PopulMicrosat() = default;
  // A sample read into a plain population.
  explicit PopulMicrosat(const Population& read);
  PopulMicrosat(const PopulMicrosat&) = delete;
  PopulMicrosat& operator=(const PopulMicrosat&) = delete;

  // 1 when the counts of the haplotype list agree with the sample size and the number
  // of haplotypes, 0 after a report (the corrected values stay in the sample).
  int check_data() override;
  // Inter-haplotypic distances of the current distance kind; 1 on success, 0 after a
  // refusal or a stop request (no matrix is then left). No call passes a stream.
  int compute_distance_matrix(std::ofstream* matrix_file, settings& www, int scaled) override;
  // Missing data, usable and polymorphic loci of the haplotypes, or the polymorphic
  // loci of the phenotypes for genotypic data of unknown phase. Returns 1.
  int identify_haplotypes(settings& www) override;
  // Mean number of pairwise differences and average gene diversity over loci with
  // their s.d.; 0 for an empty haplotype list.
  int compute_molecular_diversity(settings& www);

  // Runs the analyses the task mask selects, in their fixed order, writing their
  // result sections, log lines and batch rows.
  void test_methods(settings& www) override;
  // One literature reference between the first and the last of a block.
  void print_reference(const char* key, std::ostream& out) const;

  double mean_gene_diversity = 0.0;  // average gene diversity over loci
  double mean_gene_diversity_sd = 0.0;
  // 0: number of different alleles; any other value: sum of squared size differences.
  int distance_kind = 1;

 private:
  bool standard_diversity_section(DriverCall& call);
  void molecular_diversity_section(DriverCall& call);
  void theta_section(DriverCall& call);
  bool mismatch_section(DriverCall& call);
};
