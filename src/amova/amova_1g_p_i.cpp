// Populations of individuals in one group (design 4): among populations, among
// individuals within populations and within individuals, FIS, FST and FIT, the
// population-specific FIS, and the permutation tests of Vb, Va and Vc.

#include <algorithm>
#include <optional>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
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

const char* const amova_1g_p_i_location = "Amova::AMOVA_1G_P_I()";

// The populations' own sums of the current arrangement and their sizes, then the sum
// over all pairs of gene copies.
struct PopulationSums {
  std::vector<double> within, sizes;
  double pairs = 0.0;
};

void within_population_sums(Amova& a, PopulationSums& s) {
  const std::size_t P = a.pops_by_index.size();
  s.within.resize(P);
  s.sizes.resize(P);
  for (std::size_t p = 0; p < P; ++p) {
    Population& pop = *a.pops_by_index[p];
    s.within[p] = a.within_pop_ssd(pop);
    s.sizes[p] = pop.sample_size;
  }
}

void population_sums(Amova& a, PopulationSums& s) {
  within_population_sums(a, s);
  s.pairs = a.all_pairs_ssd(s.within);
}

void store_observed(Amova& a, const PopulationsOfIndividuals& r) {
  a.df_a = r.df_ap;
  a.df_b = r.df_aiwp;
  a.df_c = r.df_wi;
  a.ssd_pops = r.ssd_ap;
  a.ssd_within = r.ssd_aiwp;
  a.ssd_indiv = r.ssd_wi;
  a.ssd_total = r.ssd_t;
  a.msd_a = r.msd_ap;
  a.msd_b = r.msd_aiwp;
  a.msd_c = r.msd_wi;
  a.n_coef[0] = r.n;
  a.va = r.va;
  a.vb = r.vb;
  a.vc = r.vc;
  a.var_total = r.vt;
  a.fst = r.fst;
  a.fit = r.fit;
  a.fis = r.fis;
}

void report_observed(Amova& a, const PopulationsOfIndividuals& r) {
  if (std::ostream* out = a.www.ResultStream) {
    write_amova_results_head(*out);
    write_populations_of_individuals_table(*out, r);
  }
  AmovaIndices& line = a.www.sum_stats().amova_over_all_loci;
  line.hand("FIS", r.fis);
  line.hand("FST", r.fst);
  line.hand("FIT", r.fit);
  warn_amova_not_computed(a.www,
                          {{"among populations", r.ssd_ap}, {"among individuals within populations", r.ssd_aiwp}},
                          {{"FIS", r.fis}, {"FST", r.fst}, {"FIT", r.fit}});
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_populations_of_individuals_batch_values(*batch, r);
  if (a.num_permutations <= 0 && a.www.PopSpecificFIS) write_population_fis_section(a, false);
}

// The three tests: 1 when they ran to their end, 0 on failure or stop. A line of
// amovares.sum left open is ended by the AMOVA driver.
int run_tests(Amova& a, const PopulationsOfIndividuals& r, double pair_sum) {
  ComponentTestRunner tests(a, amova_1g_p_i_location, 1.0);
  if (!tests.prepare("abc")) return 0;
  if (a.N >= 2147483647.0 || a.dist_mat.MatrixSize == 2147483647) {
    message_log.report(ERROR, "AMOVA_1G_P_I()", MessageCode::too_many_elements_permute_distance_matrix);
    return 0;
  }
  std::fill(a.pop_work_values.begin(), a.pop_work_values.end(), 0.0);
  const bool pop_fis = a.www.PopSpecificFIS != 0;
  PopulationSums sums;
  // Individuals move among all the populations of the one group: the sum over all
  // pairs of gene copies stays that of the data.
  sums.pairs = pair_sum;

  a.fill_permutation_vector();
  const std::optional<double> p_fis = tests.run(
      {'b', Tail::upper, r.vb, "Vb and FIS : P(rand. value > obs. value)  = ", WARNING, false}, [&] {
        a.permute_gene_copies_within_populations();
        const double ssd_wp = rebuilt_within_populations_ssd(a);
        const double ssd_wi = a.ssd_within_individuals();
        if (pop_fis) count_population_fis(a);
        return permuted_vb(r, ssd_wp, ssd_wi);
      });
  if (!p_fis) return 0;
  if (a.result) a.result->p_fis = *p_fis;

  a.fill_permutation_vector();
  const std::optional<double> p_fst = tests.run(
      {'a', Tail::upper, r.va, "Va and FST : P(rand. value > obs. value)  = ", ERROR, false}, [&] {
        a.permute_individuals_within_groups();
        a.set_up_vectors_after_permutation();
        within_population_sums(a, sums);
        double ssd_wp = 0.0;
        for (std::size_t p = 0; p < sums.sizes.size(); ++p) ssd_wp += sums.within[p] / sums.sizes[p];
        return permuted_va(r, sums.pairs, ssd_wp);
      });
  if (!p_fst) return 0;
  if (a.result) a.result->p_fst = *p_fst;
  if (std::ostream* batch = amova_batch_stream(a.www.batch()))
    *batch << '\t' << tests.plan().count << '\t' << RatioText{*p_fst} << '\t' << RatioText{*p_fis}
           << "\t0\t0" << std::endl;

  a.fill_permutation_vector();
  const auto copies = static_cast<int>(a.gene_copy_total);
  const std::optional<double> p_fit = tests.run(
      {'c', Tail::lower, r.vc, "Vc and FIT : P(rand. value &lt; obs. value)  = ", WARNING, false}, [&] {
        a.permute_gene_copies_within_groups();
        a.set_up_vectors_after_permutation();
        return permuted_vc(r, a.within_pairs_ssd(copies));
      });
  if (!p_fit) return 0;
  if (a.result) a.result->p_fit = *p_fit;

  std::ostream* out = a.www.ResultStream;
  if (a.www.KeepNullDistrib && out) {
    const NullHistogram va = build_histogram(tests.sorted_values('a'), tests.plan().bins);
    const NullHistogram vb = build_histogram(tests.sorted_values('b'), tests.plan().bins);
    const NullHistogram vc = build_histogram(tests.sorted_values('c'), tests.plan().bins);
    const HistogramColumn columns[] = {{"Va", &va, r.va}, {"Vb", &vb, r.vb}, {"Vc", &vc, r.vc}};
    write_null_histograms(*out, columns);
  }
  if (pop_fis) finish_population_fis_tests(a);
  return 1;
}

}  // namespace

int Amova::AMOVA_1G_P_I() {
  if (www.StopFlag) return 0;
  fill_permutation_vector();
  const double ssd_wi = ssd_within_individuals();
  PopulationSums sums;
  population_sums(*this, sums);
  const std::optional<PopulationsOfIndividuals> observed =
      estimate_populations_of_individuals(sums.within, sums.sizes, sums.pairs, ssd_wi);
  if (!observed) {
    report_not_estimable(amova_1g_p_i_location);
    return 0;
  }
  const PopulationsOfIndividuals& r = *observed;
  store_observed(*this, r);
  // A sum of squares that is not a number leaves nothing to test (the average over loci
  // tests its loci together, and says which P-values it cannot give).
  if (!locus_by_locus && !ratio_computed(r.ssd_ap + r.ssd_aiwp)) num_permutations = 0;
  if (www.PopSpecificFIS) population_fis_values(*this, pop_fis_values);
  if (print_flag) report_observed(*this, r);
  if (result)
    result->set_values(r.df_ap, r.df_aiwp, r.df_wi, 0, r.df_wi - 1, 0.0, r.va, r.ssd_ap, r.vb, r.ssd_aiwp, r.vc,
                       r.ssd_wi, 0.0, r.ssd_t, r.vt, r.fst, 0.0, 0.0, r.fit, r.fis, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr,
                       pop_fis_values.data(), nullptr, static_cast<int>(pop_fis_values.size()));
  if (num_permutations <= 0) {
    if (std::ostream* batch = amova_batch_stream(www.batch())) *batch << '\n';
    return 1;
  }
  return run_tests(*this, r, sums.pairs);
}
