#pragma once

#include <fstream>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "datatypes/dna_driver_frame.h"
#include "datatypes/neutrality_sections.h"
#include "datatypes/rflp_sites.h"
#include "stats/pop_genetics.h"

class settings;

// A sample of RFLP haplotypes: its checks, its reference haplotype and the comparison
// of its sites, its two distances, distance matrix and molecular diversity, and its
// analysis driver.
class PopulRFLP : public PopGenetics {
 public:
  PopulRFLP();
  // A sample read into a plain population.
  explicit PopulRFLP(const Population& read);
  PopulRFLP(const PopulRFLP&) = delete;
  PopulRFLP& operator=(const PopulRFLP&) = delete;

  // 1 when the counts and lengths of the haplotype list are consistent, 0 after a warning
  // (the corrected sample size and number of haplotypes stay in the sample).
  int check_data() override;
  // Reference haplotype and site comparison (or the phenotype comparison for genotypic
  // data of unknown phase); 0 for an empty haplotype list.
  int identify_haplotypes(settings& www) override;
  virtual int build_arbitrary_haplotype();
  // Usable, polymorphic, substitution and deletion flags of every site against the
  // reference, with their counts; 0 without a reference.
  int compare_RFLP_haplotypes();

  // Distance of two definitions into `distance` and `variance`: the number of
  // differences or the proportion of difference over the usable sites. 0 when the
  // sample has no usable site.
  int pairdiff_dist(std::string_view s1, std::string_view s2);
  int propdiff_dist(std::string_view s1, std::string_view s2);
  // Inter-haplotypic distances of the current method (scaled to numbers of differences
  // when `scaled` is set and the method gives proportions); 1 on success, 0 after an
  // error or a stop request, which leave no matrix. No call passes a stream.
  int compute_distance_matrix(std::ofstream* matrix_file, settings& www, int scaled) override;
  // Mean number of pairwise differences and diversity per usable site with their s.d.;
  // 0 for an empty haplotype list.
  int compute_molecular_diversity(settings& www);

  // Runs the analyses the task mask selects, in their fixed order, writing their
  // result sections, log lines and batch rows.
  void test_methods(settings& www) override;
  // Sudden and spatial expansion fits of the mismatch distribution left by the
  // mismatch section; each returns the analysis object's failure flag.
  int fit_sudden_expansion(settings& www, std::ostream& out);
  int fit_spatial_expansion(settings& www, std::ostream& out);
  // One literature reference between the first and the last of a block.
  void print_reference(const char* key, std::ostream& out) const;

  double site_diversity = 0.0;  // mean number of pairwise differences per usable site
  double site_diversity_sd = 0.0;
  double deletion_weight = 1.0;  // a switch: positive, a difference against '-' counts
  int sites_with_deletions = 0;
  int sites_with_substitutions = 0;
  // Per site of the reference, empty until the haplotypes are identified.
  std::vector<int> site_substitution;
  std::vector<int> site_deletion;
  int num_differences = 0;  // of the last distance
  int num_compared_sites = 0;
  double distance = 0.0;  // last distance and its variance
  double distance_variance = 0.0;
  int distance_method = 0;  // 1 proportion of difference, any other the number of differences
  using DistanceFunction = int (PopulRFLP::*)(std::string_view, std::string_view);
  DistanceFunction distance_function = nullptr;

 private:
  int distance_of(std::string_view s1, std::string_view s2, RflpDistance (*measure)(RflpPairCounts));
  void set_distance_settings(int method, double deletion);
  bool molecular_diversity_section(DriverCall& call);
  void theta_estimators(DriverCall& call);
  bool mismatch_section(DriverCall& call);
  bool distance_matrix_task(DriverCall& call);
  std::optional<TajimaObserved> tajima_observed(DriverCall& call);
  std::optional<double> fu_diversity(DriverCall& call);
};
