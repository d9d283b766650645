// Populations of individuals in two or more groups (design 6): among groups, among
// populations within groups, among individuals within populations and within
// individuals, FIS, FSC, FCT and FIT, the population-specific FIS, and the permutation
// tests of Vd, Vc, Vb and Va.

#include <algorithm>
#include <optional>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "amova/amova_matrices.h"
#include "amova/component_tests.h"
#include "amova/index_warning.h"
#include "amova/variance_ratio.h"
#include "amova/individual_amova.h"
#include "amova/individual_level.h"
#include "amova/individual_report.h"
#include "amova/one_group_report.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "popdata/population.h"

namespace {

const char* const amova_g_p_i_location = "Amova::AMOVA_G_P_I()";

// The third level here is among individuals within populations, so ssd_within and msd_c hold that
// source, not the whole variation within populations as in the designs of gene copies. The
// variation within individuals goes to the fourth set of fields.
void store_observed(Amova& a, const GroupsOfIndividuals& r) {
  a.df_a = r.df_ag;
  a.df_b = r.df_apwg;
  a.df_c = r.df_aiwp;
  a.df_d = r.df_wi;
  a.ssd_groups = r.ssd_ag;
  a.ssd_pops = r.ssd_apwg;
  a.ssd_within = r.ssd_aiwp;
  a.ssd_indiv = r.ssd_wi;
  a.ssd_total = r.ssd_t;
  a.msd_a = r.msd_ag;
  a.msd_b = r.msd_apwg;
  a.msd_c = r.msd_aiwp;
  a.msd_d = r.msd_wi;
  a.n_coef[0] = r.coef.n;
  a.n_coef[1] = r.coef.n_prime;
  a.n_coef[2] = r.coef.n_second;
  a.va = r.va;
  a.vb = r.vb;
  a.vc = r.vc;
  a.vd = r.vd;
  a.var_total = r.vt;
  a.fct = r.fct;
  a.fsc = r.fsc;
  a.fit = r.fit;
  a.fis = r.fis;
  a.group_means = r.within_group;
}

void report_observed(Amova& a, const GroupsOfIndividuals& r) {
  if (std::ostream* out = a.www.ResultStream) {
    write_amova_results_head(*out);
    write_groups_of_individuals_table(*out, r);
  }
  AmovaIndices& line = a.www.sum_stats().amova_over_all_loci;
  line.hand("FIS", r.fis);
  line.hand("FSC", r.fsc);
  line.hand("FCT", r.fct);
  line.hand("FIT", r.fit);
  warn_amova_not_computed(a.www,
                          {{"among groups", r.ssd_ag},
                           {"among populations within groups", r.ssd_apwg},
                           {"among individuals within populations", r.ssd_aiwp}},
                          {{"FIS", r.fis}, {"FSC", r.fsc}, {"FCT", r.fct}, {"FIT", r.fit}});
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_groups_of_individuals_batch_values(*batch, r);
  // The population-specific FIS section is written here only when no permutation follows;
  // otherwise run_tests deals with it at its end, once the shuffles have been counted.
  if (a.num_permutations <= 0 && a.www.PopSpecificFIS) write_population_fis_section(a, false);
}

// The four tests: 1 when they ran to their end, 0 on failure or stop.
int run_tests(Amova& a, const GroupsOfIndividuals& r, const std::vector<double>& sizes) {
  ComponentTestRunner tests(a, amova_g_p_i_location, 1.0);
  if (!tests.prepare("abcd")) return 0;
  if (a.N >= 2147483647.0 || a.dist_mat.MatrixSize == 2147483647) {
    message_log.report(ERROR, amova_g_p_i_location, MessageCode::too_many_elements_permute_distance_matrix);
    return 0;
  }
  std::fill(a.pop_work_values.begin(), a.pop_work_values.end(), 0.0);
  const bool pop_fis = a.www.PopSpecificFIS != 0;
  const auto copies = static_cast<int>(a.gene_copy_total);

  a.fill_permutation_vector();
  // FIT is 1 - Vd/Vt, so a small variance within individuals goes with a large FIT: the test looks
  // at the lower tail, while the three others look at the upper one. The vectors are set up again
  // after each shuffle, before the sum over pairs reads them.
  const std::optional<double> p_fit = tests.run(
      {'d', Tail::lower, r.vd, "Vd and FIT : P(rand. value &lt; obs. value)  = ", WARNING, false}, [&] {
        a.permute_gene_copies();
        a.set_up_vectors_after_permutation();
        return permuted_vd(r, a.within_pairs_ssd(copies));
      });
  if (!p_fit) return 0;
  if (a.result) a.result->p_fit = *p_fit;

  *log_stream << "\t\tPermuting Haplotypes among Individuals Within Populations. ... \n";
  a.fill_permutation_vector();
  // Gene copies are exchanged only inside their population, which forms new individuals but leaves
  // the populations as they were. Vc depends on the sums within populations and within
  // individuals, so both go to permuted_vc.
  const std::optional<double> p_fis = tests.run(
      {'c', Tail::upper, r.vc, "Vc and FIS : P(rand. value > obs. value)  = ", WARNING, false}, [&] {
        a.permute_gene_copies_within_populations();
        const double ssd_wp = rebuilt_within_populations_ssd(a);
        const double ssd_wi = a.ssd_within_individuals();
        // The population-specific FIS is counted on the same shuffles, so it needs no permutations
        // of its own.
        if (pop_fis) count_population_fis(a);
        return permuted_vc(r, ssd_wp, ssd_wi);
      });
  if (!p_fis) return 0;
  if (a.result) a.result->p_fis = *p_fis;

  a.fill_permutation_vector();
  // Whole individuals move between the populations of a group, so the sum of squares within
  // individuals cannot change and only the one within populations is computed again.
  const std::optional<double> p_fsc = tests.run(
      {'b', Tail::upper, r.vb, "Vb and FSC : P(rand. value > obs. value)  = ", WARNING, false}, [&] {
        a.permute_individuals_within_groups();
        return permuted_vb(r, rebuilt_within_populations_ssd(a));
      });
  if (!p_fsc) return 0;
  if (a.result) a.result->p_fsc = *p_fsc;

  // Whole populations move between groups: the pair sums of the observed data serve
  // every regrouping.
  a.fill_permutation_vector();
  // Taken once, after the permutation vector is refilled and before the first population moves;
  // computing them inside the step would repeat the same work.
  const PopulationPairSums pairs = pair_sums(a);
  Grouping grouping;
  GroupingSums grouped;
  const std::optional<double> p_fct = tests.run(
      {'a', Tail::upper, r.va, "Va and FCT : P(rand. value > obs. value)  = ", WARNING, true}, [&] {
        a.permute_populations_among_groups();
        a.rebuild_group_lists();
        current_grouping(a, grouping);
        grouping_sums(pairs, sizes, grouping, grouped);
        std::copy(grouped.group_sizes.begin(), grouped.group_sizes.end(), a.group_sizes.begin());
        // A regrouping changes the group sizes and with them the coefficients, while the total and
        // the degrees of freedom stay those of the observed table. The coefficients left in n_coef
        // are those of the last permutation.
        const HierarchicalCoefficients coef = hierarchical_coefficients(grouped, r.N, r.df_ag, r.df_apwg);
        a.n_coef[0] = coef.n;
        a.n_coef[1] = coef.n_prime;
        a.n_coef[2] = coef.n_second;
        return permuted_va(r, grouped, coef);
      });
  if (!p_fct) return 0;
  if (a.result) a.result->p_fct = *p_fct;

  // Reached only when all four tests are done. The P-values go out from the top level down, FCT,
  // FSC, FIS, FIT, which is the reverse of the order in which they were computed.
  if (std::ostream* batch = amova_batch_stream(a.www.batch()))
    *batch << '\t' << tests.plan().count << '\t' << RatioText{*p_fct} << '\t' << RatioText{*p_fsc} << '\t'
           << RatioText{*p_fis} << '\t' << RatioText{*p_fit} << std::endl;
  std::ostream* out = a.www.ResultStream;
  if (a.www.KeepNullDistrib && out) {
    const int bins = tests.plan().bins;
    const NullHistogram va = build_histogram(tests.sorted_values('a'), bins);
    const NullHistogram vb = build_histogram(tests.sorted_values('b'), bins);
    const NullHistogram vc = build_histogram(tests.sorted_values('c'), bins);
    const NullHistogram vd = build_histogram(tests.sorted_values('d'), bins);
    const HistogramColumn columns[] = {{"Va", &va, r.va}, {"Vb", &vb, r.vb}, {"Vc", &vc, r.vc}, {"Vd", &vd, r.vd}};
    write_null_histograms(*out, columns);
  }
  if (pop_fis) finish_population_fis_tests(a);
  return 1;
}

}  // namespace

// The sum of squares within individuals is computed apart from the pair sums between populations,
// and the estimate needs both. Returns 0 when the design cannot be estimated or a test does not
// finish, and 1 otherwise.
int Amova::AMOVA_G_P_I() {
  fill_permutation_vector();
  const double ssd_wi = ssd_within_individuals();
  const PopulationPairSums pairs = pair_sums(*this);
  const std::vector<double> sizes = sizes_by_index(*this);
  Grouping grouping;
  current_grouping(*this, grouping);
  // A group of one population, or a population of one individual, leaves a source
  // without degrees of freedom: its mean square would divide by 0.
  const std::optional<GroupsOfIndividuals> observed = estimate_groups_of_individuals(pairs, sizes, grouping, ssd_wi);
  if (!observed) {
    report_not_estimable(amova_g_p_i_location);
    return 0;
  }
  const GroupsOfIndividuals& r = *observed;
  store_observed(*this, r);
  // A sum of squares that is not a number leaves nothing to test (the average over loci
  // tests its loci together, and says which P-values it cannot give).
  if (!locus_by_locus && !ratio_computed(r.ssd_ag + r.ssd_apwg + r.ssd_aiwp)) num_permutations = 0;
  // Filled before the result record is set, since set_values takes this vector's data and length.
  if (www.PopSpecificFIS) population_fis_values(*this, pop_fis_values);
  if (print_flag) report_observed(*this, r);
  if (result)
    result->set_values(r.df_ag, r.df_apwg, r.df_aiwp, r.df_wi, r.df_wi - 1, r.ssd_ag, r.va, r.ssd_apwg, r.vb,
                       r.ssd_aiwp, r.vc, r.ssd_wi, r.vd, r.ssd_t, r.vt, 0.0, r.fsc, r.fct, r.fit, r.fis, 0.0, 0.0,
                       0.0, 0.0, 0.0, nullptr, pop_fis_values.data(), nullptr,
                       static_cast<int>(pop_fis_values.size()));
  // Ends the batch line here when no test will add its P-values to it.
  if (num_permutations <= 0) {
    if (std::ostream* batch = amova_batch_stream(www.batch())) *batch << '\n';
    return 1;
  }
  return run_tests(*this, r, sizes);
}
