#pragma once

#include <optional>
#include <span>
#include <vector>

#include "amova/hierarchical_amova.h"

// Analysis of molecular variance with individuals as a level: an individual is two
// consecutive gene copies of its population. All sums and sizes count gene copies; the
// within-individuals sum is half the summed distances between the two copies of each
// individual.

// The value a population-specific FIS takes when it is not available (no variance).
inline constexpr double fis_not_available = -9.99999;

// FIS of one population on its own, from its within sum `within_raw` (over its unordered
// pairs of gene copies), its gene copies and its within-individuals sum.
// fis_not_available when the population has no variance (its components sum to 0 or less).
double population_fis(double within_raw, double gene_copies, double within_individuals);

// One population of individuals: among individuals (Va), within individuals (Vb).
struct OnePopulationOfIndividuals {
  int individuals = 0;
  int df_ai = 0;  // individuals - 1
  int df_wi = 0;  // individuals
  double ssd_ai = 0.0, ssd_wi = 0.0, ssd_t = 0.0;
  double msd_ai = 0.0, msd_wi = 0.0;
  double va = 0.0, vb = 0.0;
  double vt = 0.0;  // Va + Vb; 1e-18 when that sum is 0
  double fis = 0.0;  // not computed (not a number) when Va + Vb is 0 or less
};

// The estimates from the population's within-population sum of squares (its pair sum
// divided by its gene copies), its individuals and its within-individuals sum. Empty
// with fewer than two individuals.
std::optional<OnePopulationOfIndividuals> estimate_one_population_of_individuals(int individuals,
                                                                                 double ssd_wp, double ssd_wi);

// Va of a permutation that keeps the population's sum of squares and changes the
// within-individuals sum to `ssd_wi`.
double permuted_va(const OnePopulationOfIndividuals& observed, double ssd_wp, double ssd_wi);

// Populations of individuals forming one group: among populations (Va), among
// individuals within populations (Vb), within individuals (Vc).
struct PopulationsOfIndividuals {
  double N = 0.0;  // gene copies
  int df_ap = 0, df_aiwp = 0, df_wi = 0;
  double ssd_ap = 0.0, ssd_aiwp = 0.0, ssd_wi = 0.0, ssd_t = 0.0;
  double ssd_wp = 0.0;  // W: sum of the populations' pair sums over their gene copies
  double msd_ap = 0.0, msd_aiwp = 0.0, msd_wi = 0.0;
  double n = 0.0;
  double va = 0.0, vb = 0.0, vc = 0.0;
  double vt = 0.0;  // 1e-18 when the components sum to 0
  double fst = 0.0, fit = 0.0, fis = 0.0;  // each not computed when its denominator is 0 or less
};

// The estimates from the populations' within sums, their sizes, the sum over all
// unordered pairs of gene copies (`pair_sum`: the within sums and the cross sums of every
// two populations) and the within-individuals sum.
// Empty when the structure cannot carry the analysis: a population without gene
// copies, fewer than two populations, or no more individuals than populations.
std::optional<PopulationsOfIndividuals> estimate_populations_of_individuals(std::span<const double> within_sums,
                                                                            std::span<const double> sizes,
                                                                            double pair_sum, double ssd_wi);

// Permutation statistics. Vb when gene copies moved among the individuals of each
// population: `ssd_wp` and `ssd_wi` are the permuted sums.
double permuted_vb(const PopulationsOfIndividuals& observed, double ssd_wp, double ssd_wi);
// Va when whole individuals moved among populations: `pair_sum` is the sum over all
// pairs of gene copies and `ssd_wp` the permuted within-populations sum.
double permuted_va(const PopulationsOfIndividuals& observed, double pair_sum, double ssd_wp);
// Vc from a within-individuals sum.
double permuted_vc(const PopulationsOfIndividuals& observed, double ssd_wi);

// Populations of individuals in two or more groups: among groups (Va), among
// populations within groups (Vb), among individuals within populations (Vc), within
// individuals (Vd).
struct GroupsOfIndividuals {
  double N = 0.0;  // gene copies
  int df_ag = 0, df_apwg = 0, df_aiwp = 0, df_wi = 0;
  double ssd_ag = 0.0, ssd_apwg = 0.0, ssd_aiwp = 0.0, ssd_wi = 0.0, ssd_t = 0.0;
  double ssd_wg = 0.0;  // sum of the groups' pair sums over their gene copies
  double ssd_wp = 0.0;  // W, the same over populations
  double msd_ag = 0.0, msd_apwg = 0.0, msd_aiwp = 0.0, msd_wi = 0.0;
  HierarchicalCoefficients coef;
  double va = 0.0, vb = 0.0, vc = 0.0, vd = 0.0;
  double vt = 0.0;  // 1e-18 when the components sum to 0
  double fct = 0.0, fsc = 0.0, fit = 0.0, fis = 0.0;  // each not computed when its denominator is 0 or less
  std::vector<double> within_group;  // per group, its pair sum over its gene copies
};

// The estimates from the pair sums, the populations' sizes (by row), the grouping and
// the within-individuals sum. Empty when the structure cannot carry the analysis: a
// zero or negative degree of freedom, a group without populations or a population
// without gene copies.
std::optional<GroupsOfIndividuals> estimate_groups_of_individuals(const PopulationPairSums& pairs,
                                                                  std::span<const double> sizes,
                                                                  const Grouping& groups, double ssd_wi);

// Permutation statistics. Vd from a within-individuals sum.
double permuted_vd(const GroupsOfIndividuals& observed, double ssd_wi);
// Vc when gene copies moved among the individuals of each population.
double permuted_vc(const GroupsOfIndividuals& observed, double ssd_wp, double ssd_wi);
// Vb when whole individuals moved among the populations of each group.
double permuted_vb(const GroupsOfIndividuals& observed, double ssd_wp);
// Va from the sums of a regrouping of whole populations and its coefficients.
double permuted_va(const GroupsOfIndividuals& observed, const GroupingSums& sums,
                   const HierarchicalCoefficients& coef);
