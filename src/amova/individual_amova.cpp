/*
 * Estimates variance components when pairs of gene copies form individuals, for one population,
 * several populations, or populations in groups. Each estimator checks its structure, takes nested
 * differences of sums of squares and solves the mean squares for the components; the grouped one
 * takes its pair sums and coefficients from the hierarchical analysis. The letters shift with the
 * design: variation within individuals is Vb, Vc or Vd as levels are added. The permutation
 * functions recompute one component from new sums and the observed result.
 */
#include "amova/individual_amova.h"

#include "amova/variance_ratio.h"

double population_fis(double within_raw, double gene_copies, double within_individuals) {
  const double individuals = gene_copies / 2.0;
  // Without an individual there is nothing to compare, and the sums would divide by 0.
  if (!(individuals >= 1.0)) return fis_not_available;
  const double vc = within_individuals / individuals;
  // A single individual leaves no degree of freedom among individuals, so vb is set to 0 instead
  // of dividing by 0.
  const double vb =
      individuals > 1.0 ? ((within_raw / gene_copies - within_individuals) / (individuals - 1.0) - vc) / 2.0 : 0.0;
  const double fis = variance_ratio(vb, {vb, vc});
  return ratio_computed(fis) ? fis : fis_not_available;
}

std::optional<OnePopulationOfIndividuals> estimate_one_population_of_individuals(int individuals, double ssd_wp,
                                                                                 double ssd_wi) {
  if (individuals <= 1) return std::nullopt;
  OnePopulationOfIndividuals r;
  r.individuals = individuals;
  r.df_ai = individuals - 1;
  r.df_wi = individuals;
  r.ssd_wi = ssd_wi;
  r.ssd_ai = difference_ssd(ssd_wp, ssd_wi);
  // If the difference is not a number, ssd_wp serves as the total, since this one population holds
  // all the copies.
  r.ssd_t = ratio_computed(r.ssd_ai) ? r.ssd_wi + r.ssd_ai : ssd_wp;
  r.msd_ai = r.ssd_ai / r.df_ai;
  r.msd_wi = r.ssd_wi / r.df_wi;
  r.vb = r.msd_wi;
  // The mean square among individuals holds Vb + 2 Va, as an individual has two copies, hence the
  // halving.
  r.va = (r.msd_ai - r.msd_wi) / 2.0;
  r.vt = r.va + r.vb;
  if (r.vt == 0.0) r.vt = 1e-18;
  r.fis = variance_ratio(r.va, {r.va, r.vb});
  return r;
}

// Given the observed sums this returns the observed Va: 5 individuals with ssd_wp 3.4 and ssd_wi 1
// give 2.4 / 8 - 1 / 10 = 0.2.
double permuted_va(const OnePopulationOfIndividuals& o, double ssd_wp, double ssd_wi) {
  return (ssd_wp - ssd_wi) / (2.0 * (o.individuals - 1)) - ssd_wi / (2.0 * o.individuals);
}

std::optional<PopulationsOfIndividuals> estimate_populations_of_individuals(std::span<const double> within_sums,
                                                                            std::span<const double> sizes,
                                                                            double pair_sum, double ssd_wi) {
  PopulationsOfIndividuals r;
  for (const double size : sizes) {
    if (!(size > 0.0)) return std::nullopt;
    r.N += size;
  }
  const int P = static_cast<int>(sizes.size());
  const int I = static_cast<int>(r.N * 0.5);
  // Two populations of 10 copies give 1, 8 and 10 degrees of freedom, together N - 1 = 19.
  r.df_ap = P - 1;
  r.df_aiwp = I - P;
  r.df_wi = I;
  if (r.df_wi <= 0 || r.df_ap <= 0 || r.df_aiwp <= 0) return std::nullopt;

  const double pairs = pair_sum;
  double squared_sizes = 0.0;
  for (std::size_t p = 0; p < sizes.size(); ++p) {
    squared_sizes += sizes[p] * sizes[p];
    r.ssd_wp += within_sums[p] / sizes[p];
  }
  r.ssd_wi = ssd_wi;
  r.ssd_ap = difference_ssd(pairs / r.N, r.ssd_wp);
  r.ssd_aiwp = difference_ssd(r.ssd_wp, ssd_wi);
  r.ssd_t = ratio_computed(r.ssd_ap + r.ssd_aiwp) ? r.ssd_ap + r.ssd_aiwp + r.ssd_wi : pairs / r.N;
  r.msd_ap = r.ssd_ap / r.df_ap;
  r.msd_aiwp = r.ssd_aiwp / r.df_aiwp;
  r.msd_wi = r.ssd_wi / r.df_wi;
  // Unequal sizes pull n below the mean size: 10 and 30 copies give (40 - 1000 / 40) / 1 = 15, not
  // 20.
  r.n = (r.N - squared_sizes / r.N) / r.df_ap;
  // msd_ap also contains the variation among individuals, so msd_aiwp is subtracted here, not
  // msd_wi.
  r.va = (r.msd_ap - r.msd_aiwp) / r.n;
  r.vb = (r.msd_aiwp - r.msd_wi) / 2.0;
  r.vc = r.msd_wi;
  r.vt = r.va + r.vb + r.vc;
  r.fst = variance_ratio(r.va, {r.va, r.vb, r.vc});
  r.fit = variance_ratio(r.va + r.vb, {r.va, r.vb, r.vc});
  r.fis = variance_ratio(r.vb, {r.vb, r.vc});
  if (r.vt == 0.0) r.vt = 1e-18;
  return r;
}

double permuted_vb(const PopulationsOfIndividuals& o, double ssd_wp, double ssd_wi) {
  return (ssd_wp - ssd_wi) / (2.0 * o.df_aiwp) - ssd_wi / (2.0 * o.df_wi);
}

// Whole individuals carry both copies along, so the observed ssd_wi still holds; the observed n
// holds as long as the populations keep their sizes.
double permuted_va(const PopulationsOfIndividuals& o, double pair_sum, double ssd_wp) {
  return (pair_sum / o.N - ssd_wp) / (o.df_ap * o.n) - (ssd_wp - o.ssd_wi) / (o.df_aiwp * o.n);
}

double permuted_vc(const PopulationsOfIndividuals& o, double ssd_wi) { return ssd_wi / o.df_wi; }

std::optional<GroupsOfIndividuals> estimate_groups_of_individuals(const PopulationPairSums& pairs,
                                                                  std::span<const double> sizes,
                                                                  const Grouping& groups, double ssd_wi) {
  const int P = pairs.populations;
  GroupsOfIndividuals r;
  const std::optional<double> copies = structure_gene_copies(sizes, groups);
  if (!copies) return std::nullopt;
  r.N = *copies;
  const int G = static_cast<int>(groups.size());
  const int I = static_cast<int>(r.N * 0.5);
  r.df_ag = G - 1;
  r.df_apwg = P - G;
  r.df_aiwp = I - P;
  r.df_wi = I;
  if (r.df_ag <= 0 || r.df_apwg <= 0 || r.df_aiwp <= 0 || r.df_wi <= 0) return std::nullopt;

  const double total_pairs = total_pair_sum(pairs);
  r.ssd_wp = within_populations_ssd(pairs, sizes, groups);

  GroupingSums sums;
  grouping_sums(pairs, sizes, groups, sums);
  r.within_group = sums.within_group;
  r.ssd_wg = sums.ssd_wg;
  r.ssd_wi = ssd_wi;
  r.ssd_ag = difference_ssd(total_pairs / r.N, r.ssd_wg);
  r.ssd_apwg = difference_ssd(r.ssd_wg, r.ssd_wp);
  r.ssd_aiwp = difference_ssd(r.ssd_wp, ssd_wi);
  r.ssd_t = ratio_computed(r.ssd_ag + r.ssd_apwg + r.ssd_aiwp) ? r.ssd_ag + r.ssd_apwg + r.ssd_aiwp + r.ssd_wi
                                                                 : total_pairs / r.N;

  r.msd_ag = r.ssd_ag / r.df_ag;
  r.msd_apwg = r.ssd_apwg / r.df_apwg;
  r.msd_aiwp = r.ssd_aiwp / r.df_aiwp;
  r.msd_wi = r.ssd_wi / r.df_wi;
  r.coef = hierarchical_coefficients(sums, r.N, r.df_ag, r.df_apwg);
  r.vd = r.msd_wi;
  r.vc = (r.msd_aiwp - r.msd_wi) / 2.0;
  // msd_aiwp already contains Vd + 2 Vc, so Vb and Va subtract it as a whole instead of the two
  // components.
  r.vb = (r.msd_apwg - r.msd_aiwp) / r.coef.n;
  r.va = (r.msd_ag - r.msd_aiwp - r.coef.n_prime * r.vb) / r.coef.n_second;
  r.vt = r.va + r.vb + r.vc + r.vd;
  r.fct = variance_ratio(r.va, {r.va, r.vb, r.vc, r.vd});
  r.fit = variance_ratio(r.va + r.vb + r.vc, {r.va, r.vb, r.vc, r.vd});
  r.fsc = variance_ratio(r.vb, {r.vb, r.vc, r.vd});
  r.fis = variance_ratio(r.vc, {r.vc, r.vd});
  if (r.vt == 0.0) r.vt = 1e-18;
  return r;
}

double permuted_vd(const GroupsOfIndividuals& o, double ssd_wi) { return ssd_wi / o.df_wi; }

double permuted_vc(const GroupsOfIndividuals& o, double ssd_wp, double ssd_wi) {
  return (ssd_wp - ssd_wi) / (2.0 * o.df_aiwp) - ssd_wi / (2.0 * o.df_wi);
}

// Individuals moving inside their group leave ssd_wg, ssd_wi and n as observed; just ssd_wp is
// new.
double permuted_vb(const GroupsOfIndividuals& o, double ssd_wp) {
  return (o.ssd_wg - ssd_wp) / (o.df_apwg * o.coef.n) - (ssd_wp - o.ssd_wi) / (o.df_aiwp * o.coef.n);
}

// The steps of the estimator are repeated with the regrouped ssd_wg and coefficients, while ssd_t,
// ssd_wp and msd_aiwp stay as observed. If the observed msd_aiwp is not a number, neither is the
// result.
double permuted_va(const GroupsOfIndividuals& o, const GroupingSums& s, const HierarchicalCoefficients& c) {
  const double msd_ag = (o.ssd_t - s.ssd_wg) / o.df_ag;
  const double msd_apwg = (s.ssd_wg - o.ssd_wp) / o.df_apwg;
  const double vb = (msd_apwg - o.msd_aiwp) / c.n;
  return (msd_ag - o.msd_aiwp - c.n_prime * vb) / c.n_second;
}
