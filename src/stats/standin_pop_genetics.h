#pragma once
// Stand-in for the sample-statistics layer: only the slots and the one operation the
// population data model needs until the real class replaces this file.

#include <fstream>
#include <memory>
#include <vector>

#include "core/my_string.h"
#include "core/rect_mat.h"
#include "popdata/population.h"

class settings;

class PopGenetics : public Population {
 public:
  // Rebuilds the shared Stirling-number table at its smallest size.
  void release_static_tables() override;
  virtual int check_data() { return 0; }
  virtual int compute_distance_matrix(std::ofstream*, settings&, int) { return 0; }
  virtual int identify_haplotypes(settings&) { return 0; }

  // Merges the haplotype-list entries that share a definition, adding their counts
  // into the first of them (list order kept). 1, or 0 after a MEMORY report.
  int check_phaplodef_redond();

  // Polymorphic loci of a genotypic sample of unknown phase, from its phenotypes:
  // fills polymorphic_loci (one flag per locus of the allele database) and
  // num_polymorphic_loci. Returns 1.
  int compare_phenotypes();

  int num_polymorphic_loci = 0;
  // The sample's own reference haplotype (DNA and RFLP data).
  my_string reference_hapl_name;
  my_string reference_hapl;
  // Per locus (per site for DNA and RFLP data): fraction of missing gene copies and
  // usable flag; empty until the haplotypes are identified.
  std::vector<double> locus_missing_freq;
  std::vector<int> locus_usable;
  double missing_data_level = 0.0;
  int num_usable_loci = 0;
  int num_loci = 0;
  int max_pairwise_distance = 0;
  // Inter-haplotypic distances of the haplotype list: distances below the diagonal,
  // standard deviations above.
  std::unique_ptr<RectMat> distance_matrix;
  double mean_pairwise_diff = 0.0;
  double mean_pairwise_diff_sd = 0.0;
};
