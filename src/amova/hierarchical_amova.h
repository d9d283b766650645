#pragma once

#include <optional>
#include <span>
#include <vector>

#include "amova/allele_count_ssd.h"

class TriMat;

// Analysis of molecular variance of populations of gene copies in two or more groups:
// among groups (Va), among populations within groups (Vb), within populations (Vc).

// Pair sums of P populations: the sum of the distances over the unordered pairs of gene
// copies of a population (its own sum), and over the pairs of copies taken one from each
// of two. Either a full symmetric P x P array (`values`, row-major, the own sums on the
// diagonal), or, with `values` empty, each population's counts, over an allele table or
// over a distance matrix: the pairs of a set of populations then sum as those of their
// pooled counts, and no sum of two populations is kept.
struct PopulationPairSums {
  int populations = 0;
  std::vector<double> values;
  // The allele-count form: the table and the counts by row (not owned; read whenever a
  // sum is, so they must stand for the arrangement the sums are of), the own sums.
  const LocusAlleleTable* table = nullptr;
  const std::vector<AlleleCounts>* counts = nullptr;
  std::vector<double> own;
  // The form of counts over a distance matrix (`matrix` set, rows as `counts`): each
  // population's count vector over the matrix's haplotypes and the first `*num_present`
  // entries of its ascending list of those present. Taken only where the pooled counts of
  // all populations sum exactly (exact_pooled_ssd), and so those of any set of them.
  struct HaplotypeCounts {
    const std::vector<double>* counts = nullptr;
    const std::vector<int>* present = nullptr;
    const int* num_present = nullptr;
  };
  TriMat* matrix = nullptr;
  std::vector<HaplotypeCounts> haplotype_counts;

  double at(int p, int q) const {
    return values[static_cast<std::size_t>(p) * static_cast<std::size_t>(populations) + static_cast<std::size_t>(q)];
  }
  double own_sum(int p) const { return values.empty() ? own[static_cast<std::size_t>(p)] : at(p, p); }
  // The pair sum over the copies of the populations `members`: in the array form each
  // one's own sum, then its sums with the later ones, added in that order.
  double members_sum(std::span<const int> members) const;

 private:
  double pooled_haplotype_sum(std::span<const int> members) const;

  mutable AlleleCounts pooled_;  // the allele-count form's work counts
  // The matrix form's work counts and the haplotypes they hold.
  mutable std::vector<double> pooled_counts_;
  mutable std::vector<int> pooled_present_;
};

// A grouping: the population indices (rows of the pair sums) of each group, in order.
using Grouping = std::vector<std::vector<int>>;

// The sums of one grouping that the components need.
struct GroupingSums {
  std::vector<double> group_sizes;   // n_g
  std::vector<double> within_group;  // pair sum over the copies of group g, divided by n_g
  double ssd_wg = 0.0;               // sum of within_group
  double s_g = 0.0;                  // sum of n_g^2
  double s_p = 0.0;                  // sum of n_p^2
  double s_pg = 0.0;                 // sum over groups of (sum of n_p^2 of its populations) / n_g
};

// Fills `out` (its arrays keep their capacity, so repeated calls allocate nothing).
void grouping_sums(const PopulationPairSums& pairs, std::span<const double> sizes, const Grouping& groups,
                   GroupingSums& out);

// The gene copies of the structure; nothing when a population has none or a group has
// no population.
std::optional<double> structure_gene_copies(std::span<const double> sizes, const Grouping& groups);

// The pair sum over all gene copies: the lower triangle of the pair sums with its
// diagonal, or the pooled counts of all populations.
double total_pair_sum(const PopulationPairSums& pairs);

// Sum over the grouped populations of their pair sums divided by their gene copies.
double within_populations_ssd(const PopulationPairSums& pairs, std::span<const double> sizes, const Grouping& groups);

// The coefficients n, n' and n'' of the expected mean squares.
struct HierarchicalCoefficients {
  double n = 0.0;
  double n_prime = 0.0;
  double n_second = 0.0;
};

HierarchicalCoefficients hierarchical_coefficients(const GroupingSums& sums, double total, int df_ag,
                                                   int df_apwg);

struct HierarchicalAmova {
  double N = 0.0;  // gene copies
  int df_ag = 0, df_apwg = 0, df_wp = 0, df_total = 0;
  double ssd_ag = 0.0, ssd_apwg = 0.0, ssd_wp = 0.0, ssd_wg = 0.0, ssd_t = 0.0;
  double msd_ag = 0.0, msd_apwg = 0.0, msd_wp = 0.0;
  HierarchicalCoefficients coef;
  double va = 0.0, vb = 0.0, vc = 0.0;
  double vt = 0.0;  // Va + Vb + Vc; 1e-18 when that sum is 0
  double fct = 0.0, fsc = 0.0, fst = 0.0;  // each not computed (not a number) when its denominator is 0 or less
  std::vector<double> within_group;  // per group, as in GroupingSums
};

// The estimates from the pair sums, the populations' sizes (gene copies, by row) and
// the grouping. Empty when the structure cannot carry the analysis: a zero or negative
// degree of freedom, a group without populations or a population without gene copies.
std::optional<HierarchicalAmova> estimate_hierarchical_amova(const PopulationPairSums& pairs,
                                                             std::span<const double> sizes,
                                                             const Grouping& groups);

// Permutation statistics. Vc from a permuted within-populations sum.
double permuted_vc(const HierarchicalAmova& observed, double ssd_wp);
// Vb from a permuted within-populations sum, the copies staying in their groups.
double permuted_vb(const HierarchicalAmova& observed, double ssd_wp);
// Va from the sums of a regrouping of whole populations and its coefficients.
double permuted_va(const HierarchicalAmova& observed, const GroupingSums& sums,
                   const HierarchicalCoefficients& coef);
