// One population of individuals (design 2): among and within individuals, FIS, the
// population-specific FIS and the permutation test of Va.

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "amova/component_tests.h"
#include "amova/index_warning.h"
#include "amova/variance_ratio.h"
#include "amova/individual_amova.h"
#include "amova/individual_level.h"
#include "amova/individual_report.h"
#include "amova/one_group_batch_line.h"
#include "amova/one_group_report.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "popdata/population.h"

namespace {

// Turns one population's gene copies into an observed estimate, then tests it by shuffling. The
// permutation vector is filled first, the within-individual and within-population sums are read
// from that arrangement, and the estimator's result is copied to the Amova fields, the report and
// the record. If permutations are still wanted, the test reshuffles the same shared vector and
// recomputes the same two sums. A return of 1 also covers a run without permutations.
const char* const amova_1g_1p_i_location = "Amova::AMOVA_1G_1P_I()";

// Sums go to fields named by source, so ssd_within takes the among-individuals sum, while degrees
// of freedom, mean squares and components fill slots a and b in design order.
void store_observed(Amova& a, const OnePopulationOfIndividuals& r) {
  a.df_a = r.df_ai;
  a.df_b = r.df_wi;
  a.ssd_within = r.ssd_ai;
  a.ssd_indiv = r.ssd_wi;
  a.ssd_total = r.ssd_t;
  a.msd_a = r.msd_ai;
  a.msd_b = r.msd_wi;
  a.va = r.va;
  a.vb = r.vb;
  a.var_total = r.vt;
  a.fis = r.fis;
}

void report_observed(Amova& a, const OnePopulationOfIndividuals& r) {
  if (std::ostream* out = a.www.ResultStream) {
    write_amova_results_head(*out);
    // N counts individuals here, so the table gets the gene copies: 25 individuals pass 50.
    write_one_population_table(*out, r, 2.0 * a.N);
  }
  a.www.sum_stats().amova_over_all_loci.hand("FIS", r.fis);
  warn_amova_not_computed(a.www, {{"among individuals", r.ssd_ai}}, {{"FIS", r.fis}});
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_one_population_batch_values(*batch, r);
  // Written here only when no test follows; otherwise the population FIS are completed at the end
  // of test_va, once every permutation has been counted.
  if (a.num_permutations <= 0 && a.www.PopSpecificFIS) write_population_fis_section(a, false);
}

int test_va(Amova& a, const OnePopulationOfIndividuals& r) {
  ComponentTestRunner tests(a, amova_1g_1p_i_location, 3.0);
  if (!tests.prepare("a")) return 0;
  if (a.N >= 2147483647.0 || a.dist_mat.MatrixSize == 2147483647) {
    message_log.report(MEMORY, amova_1g_1p_i_location, MessageCode::not_enough_memory);
    return 0;
  }
  // The array belongs to the Amova object and is shared work space, so earlier values must not
  // leak into this test.
  std::fill(a.pop_work_values.begin(), a.pop_work_values.end(), 0.0);
  const bool pop_fis = a.www.PopSpecificFIS != 0;
  Population& population = *a.pops_by_index.front();
  const std::optional<double> p = tests.run(
      {'a', Tail::upper, r.va, "Va and FIS : P(rand. value > obs. value)  = ", WARNING, false}, [&] {
        // The vectors must be set up again after the shuffle and before the sums, so that both
        // sums describe the same new arrangement.
        a.permute_gene_copies_within_populations();
        a.set_up_vectors_after_permutation();
        const double ssd_wi = a.ssd_within_individuals();
        const double ssd_wp = a.mean_within_pop_ssd(population);
        if (pop_fis) count_population_fis(a);
        return permuted_va(r, ssd_wp, ssd_wi);
      });
  if (!p) return 0;
  if (a.result) a.result->p_fis = *p;
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_batch_test_values(*batch, tests.plan().count, *p);
  std::ostream* out = a.www.ResultStream;
  if (a.www.KeepNullDistrib && out) {
    const NullHistogram histogram = build_histogram(tests.sorted_values('a'), tests.plan().bins);
    const HistogramColumn column{"Va", &histogram, r.va};
    write_null_histograms(*out, std::span<const HistogramColumn>(&column, 1), 12);
  }
  if (pop_fis) finish_population_fis_tests(a);
  return 1;
}

}  // namespace

int Amova::AMOVA_1G_1P_I() {
  const int individuals = static_cast<int>(N);
  // Set ahead of the estimate, so they hold even when it fails: 10 individuals give 9 and 10.
  df_a = individuals - 1;
  df_b = individuals;
  std::optional<OnePopulationOfIndividuals> observed;
  // With no population the estimate stays empty and takes the not-estimable path, which keeps
  // front() off an empty vector.
  if (!pops_by_index.empty()) {
    fill_permutation_vector();
    const double ssd_wi = ssd_within_individuals();
    const double ssd_wp = mean_within_pop_ssd(*pops_by_index.front());
    observed = estimate_one_population_of_individuals(individuals, ssd_wp, ssd_wi);
  }
  if (!observed) {
    report_not_estimable(amova_1g_1p_i_location);
    return 0;
  }
  const OnePopulationOfIndividuals& r = *observed;
  store_observed(*this, r);
  // A sum of squares that is not a number leaves nothing to test (the average over loci
  // tests its loci together, and says which P-values it cannot give).
  if (!locus_by_locus && !ratio_computed(r.ssd_ai)) num_permutations = 0;
  // Has to come before set_values, which is handed this array and its length.
  if (www.PopSpecificFIS) population_fis_values(*this, pop_fis_values);
  if (print_flag) report_observed(*this, r);
  if (result)
    result->set_values(r.df_ai, r.df_wi, 0, 0, individuals - 1, 0.0, r.va, 0.0, r.vb, r.ssd_ai, 0.0, r.ssd_wi, 0.0,
                       r.ssd_t, r.vt, 0.0, 0.0, 0.0, 0.0, r.fis, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr,
                       pop_fis_values.data(), nullptr, static_cast<int>(pop_fis_values.size()));
  if (num_permutations <= 0) {
    // Ends the batch line, since no permutation count or P-value will be appended to it.
    if (std::ostream* batch = amova_batch_stream(www.batch())) *batch << '\n';
    return 1;
  }
  return test_va(*this, r);
}
