/*
 * Splits the variation among gene copies into components among groups, among populations within
 * groups and within populations, starting from sums of pairwise distances. The estimator checks
 * sizes and groups, divides pair sums by gene copies to get sums of squares, subtracts nested
 * levels and solves for the components from the innermost outwards. The permutation functions
 * reuse the observed result for whatever a shuffle leaves unchanged. Both count forms of the pair
 * sums use mutable work buffers, so two threads must not sum over one object at once.
 */
#include "amova/hierarchical_amova.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "amova/amova_ssd.h"
#include "amova/variance_ratio.h"

double PopulationPairSums::pooled_haplotype_sum(std::span<const int> members) const {
  // Zero just the entries the last call filled, before the list naming them is emptied; otherwise
  // old counts would leak into this sum.
  for (const int k : pooled_present_) pooled_counts_[static_cast<std::size_t>(k)] = 0.0;
  pooled_present_.clear();
  for (const int p : members) {
    const HaplotypeCounts& row = haplotype_counts[static_cast<std::size_t>(p)];
    const std::vector<double>& row_counts = *row.counts;
    if (pooled_counts_.size() < row_counts.size()) pooled_counts_.resize(row_counts.size(), 0.0);
    const std::span<const int> present(row.present->data(), static_cast<std::size_t>(*row.num_present));
    if (!add_present_counts(row_counts, present, pooled_counts_, pooled_present_))
      return std::numeric_limits<double>::quiet_NaN();
  }
  std::sort(pooled_present_.begin(), pooled_present_.end());
  // Exact for every set once exact for all populations (the form's condition); a sum
  // that was not would show as not computed rather than as a rounded value.
  return exact_pooled_ssd(pooled_counts_, pooled_present_, *matrix).value_or(std::numeric_limits<double>::quiet_NaN());
}

double PopulationPairSums::members_sum(std::span<const int> members) const {
  if (matrix) return pooled_haplotype_sum(members);
  if (values.empty()) {
    clear_allele_counts(pooled_);
    for (const int p : members) add_allele_counts(pooled_, (*counts)[static_cast<std::size_t>(p)]);
    return static_cast<double>(within_allele_ssd(*table, pooled_));
  }
  // For members {2, 0, 3} this adds (2,2), (2,0), (2,3), (0,0), (0,3), (3,3): each unordered pair
  // once, provided no population is listed twice.
  double raw = 0.0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const int p = members[i];
    raw += at(p, p);
    for (std::size_t j = i + 1; j < members.size(); ++j) raw += at(p, members[j]);
  }
  return raw;
}

void grouping_sums(const PopulationPairSums& pairs, std::span<const double> sizes, const Grouping& groups,
                   GroupingSums& out) {
  out.group_sizes.assign(groups.size(), 0.0);
  out.within_group.assign(groups.size(), 0.0);
  out.ssd_wg = out.s_g = out.s_p = out.s_pg = 0.0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<int>& members = groups[g];
    double size = 0.0;
    for (const int p : members) size += sizes[static_cast<std::size_t>(p)];
    double squared = 0.0;
    for (const int p : members) {
      const double n_p = sizes[static_cast<std::size_t>(p)];
      squared += n_p * n_p;
    }
    const double raw = pairs.members_sum(members);
    out.group_sizes[g] = size;
    out.within_group[g] = raw / size;
    out.ssd_wg += out.within_group[g];
    // A group with populations of 10 and 30 copies adds 1600 to s_g, 1000 / 40 = 25 to s_pg and
    // 1000 to s_p.
    out.s_g += size * size;
    out.s_pg += squared / size;
    out.s_p += squared;
  }
}

// With two groups of two populations of 10 copies, total is 40, s_pg 20, s_p 400 and s_g 800, so n
// = 20 / 2 = 10, n' = (20 - 10) / 1 = 10 and n'' = (40 - 20) / 1 = 20.
HierarchicalCoefficients hierarchical_coefficients(const GroupingSums& s, double total, int df_ag, int df_apwg) {
  HierarchicalCoefficients c;
  c.n = (total - s.s_pg) / df_apwg;
  c.n_prime = (s.s_pg - s.s_p / total) / df_ag;
  c.n_second = (total - s.s_g / total) / df_ag;
  return c;
}

std::optional<double> structure_gene_copies(std::span<const double> sizes, const Grouping& groups) {
  double total = 0.0;
  for (const double size : sizes) {
    // Written as a negation so that a size that is not a number is refused too.
    if (!(size > 0.0)) return std::nullopt;
    total += size;
  }
  for (const auto& members : groups)
    if (members.empty()) return std::nullopt;
  return total;
}

double total_pair_sum(const PopulationPairSums& pairs) {
  if (pairs.values.empty()) {
    std::vector<int> all(static_cast<std::size_t>(pairs.populations));
    for (int p = 0; p < pairs.populations; ++p) all[static_cast<std::size_t>(p)] = p;
    return pairs.members_sum(all);
  }
  // Each population's own pairs, then its cross pairs.
  double total = 0.0;
  for (int c = 0; c < pairs.populations; ++c) {
    total += pairs.at(c, c);
    for (int i = c + 1; i < pairs.populations; ++i) total += pairs.at(i, c);
  }
  return total;
}

// In the count forms own_sum reads the stored own sums, not the counts, so those must be current
// when copies have moved.
double within_populations_ssd(const PopulationPairSums& pairs, std::span<const double> sizes, const Grouping& groups) {
  double ssd = 0.0;
  for (const auto& members : groups)
    for (const int p : members) ssd += pairs.own_sum(p) / sizes[static_cast<std::size_t>(p)];
  return ssd;
}

std::optional<HierarchicalAmova> estimate_hierarchical_amova(const PopulationPairSums& pairs,
                                                             std::span<const double> sizes,
                                                             const Grouping& groups) {
  const int P = pairs.populations;
  HierarchicalAmova r;
  const std::optional<double> copies = structure_gene_copies(sizes, groups);
  if (!copies) return std::nullopt;
  r.N = *copies;
  r.df_ag = static_cast<int>(groups.size()) - 1;
  r.df_apwg = P - static_cast<int>(groups.size());
  r.df_wp = static_cast<int>(r.N) - P;
  // Three groups of one population each give df_apwg = 3 - 3 = 0 and stop here, before any
  // division by a degree of freedom.
  if (r.df_ag <= 0 || r.df_apwg <= 0 || r.df_wp <= 0) return std::nullopt;
  r.df_total = static_cast<int>(r.N - 1.0);

  const double total_pairs = total_pair_sum(pairs);
  r.ssd_wp = within_populations_ssd(pairs, sizes, groups);

  GroupingSums sums;
  grouping_sums(pairs, sizes, groups, sums);
  r.within_group = sums.within_group;
  r.ssd_wg = sums.ssd_wg;
  r.ssd_apwg = difference_ssd(r.ssd_wg, r.ssd_wp);
  r.ssd_ag = difference_ssd(total_pairs / r.N, r.ssd_wg);
  // A difference that is not a number would spoil the addition, so the total then comes straight
  // from all pairs.
  r.ssd_t = ratio_computed(r.ssd_ag + r.ssd_apwg) ? r.ssd_ag + r.ssd_apwg + r.ssd_wp : total_pairs / r.N;

  r.msd_ag = r.ssd_ag / r.df_ag;
  r.msd_apwg = r.ssd_apwg / r.df_apwg;
  r.msd_wp = r.ssd_wp / r.df_wp;
  r.coef = hierarchical_coefficients(sums, r.N, r.df_ag, r.df_apwg);
  // The mean squares are read as msd_wp = Vc, msd_apwg = Vc + n Vb and msd_ag = Vc + n' Vb + n''
  // Va; each step needs the components solved before it.
  r.vc = r.msd_wp;
  r.vb = (r.msd_apwg - r.vc) / r.coef.n;
  r.va = (r.msd_ag - r.vc - r.coef.n_prime * r.vb) / r.coef.n_second;
  r.vt = r.va + r.vb + r.vc;
  r.fct = variance_ratio(r.va, {r.va, r.vb, r.vc});
  r.fst = variance_ratio(r.va + r.vb, {r.va, r.vb, r.vc});
  r.fsc = variance_ratio(r.vb, {r.vb, r.vc});
  // The ratios above add the components themselves, so this replacement does not reach them.
  if (r.vt == 0.0) r.vt = 1e-18;
  return r;
}

double permuted_vc(const HierarchicalAmova& observed, double ssd_wp) { return ssd_wp / observed.df_wp; }

double permuted_vb(const HierarchicalAmova& o, double ssd_wp) {
  return ((o.ssd_wg - ssd_wp) / o.df_apwg - ssd_wp / o.df_wp) / o.coef.n;
}

// Moving whole populations keeps ssd_t and ssd_wp but changes ssd_wg and the group sizes, so `c`
// must come from the same regrouping as `s`.
double permuted_va(const HierarchicalAmova& o, const GroupingSums& s, const HierarchicalCoefficients& c) {
  const double ssd_ag = o.ssd_t - s.ssd_wg;
  const double ssd_apwg = s.ssd_wg - o.ssd_wp;
  // This is the observed formula for Va with Vb written out: -Vc / n'' and + n' Vc / (n n'') join
  // into the last term.
  return ssd_ag / (o.df_ag * c.n_second) - c.n_prime * ssd_apwg / (o.df_apwg * c.n * c.n_second) +
         (c.n_prime - c.n) * o.ssd_wp / (o.df_wp * c.n * c.n_second);
}
