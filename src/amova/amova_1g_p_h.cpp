// Populations of gene copies forming one group (designs 3 and 7): table of variation,
// FST, population-specific FST, the permutation test of Va and its null distribution.

#include <algorithm>
#include <ctime>
#include <new>
#include <optional>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "amova/index_warning.h"
#include "amova/variance_ratio.h"
#include "amova/null_distribution_file.h"
#include "amova/one_group_amova.h"
#include "amova/one_group_batch_line.h"
#include "amova/one_group_report.h"
#include "amova/permutation_memory.h"
#include "amova/permutation_test.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/dist_mat.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "popdata/population.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace {

// Splits the variation of one group into parts among and within populations, then tests the part
// among them by reshuffling. Both public designs enter one_group_haplotypic and differ only in a
// flag that picks what is moved, gene copies or whole individuals. The observed step needs every
// population's own sum and the sum over all pairs; the test recomputes only the former, because
// moving copies inside the single group leaves the total unchanged. A return of 1 means the test
// finished or was skipped, with the observed results standing.
const char* const amova_1g_p_h_location = "Amova::AMOVA_1G_P_H()";

// Observed sums of the populations in sample-index order.
std::optional<OneGroupAmova> observed_amova(Amova& a) {
  const std::size_t P = a.pops_by_index.size();
  std::vector<double> within(P), sizes(P);
  for (std::size_t p = 0; p < P; ++p) {
    Population& pop = *a.pops_by_index[p];
    within[p] = a.within_pop_ssd(pop);
    sizes[p] = pop.sample_size;
  }
  // The loop must be complete before this call: all_pairs_ssd takes each population's raw sum, by
  // sample index, as part of the total.
  return estimate_one_group_amova(within, sizes, a.all_pairs_ssd(within), a.www.PopSpecificFST != 0);
}

void store_observed(Amova& a, const OneGroupAmova& r) {
  a.df_a = r.df_a;
  a.df_b = r.df_w;
  a.ssd_pops = r.ssd_ap;
  a.ssd_within = r.ssd_wp;
  a.ssd_total = r.ssd_t;
  a.msd_a = r.msd_ap;
  // Within populations the expected mean square is the variance component itself, so Vb serves as
  // both.
  a.msd_b = r.vb;
  a.n_coef[0] = r.n;
  a.va = r.va;
  a.vb = r.vb;
  a.var_total = r.vt;
  a.fst = r.fst;
  a.pop_fst_values = r.pop_fst;
}

void report_observed(Amova& a, const OneGroupAmova& r) {
  std::ostream* out = a.www.ResultStream;
  if (out) {
    write_amova_results_head(*out);
    write_one_group_table(*out, r);
  }
  // Outside the stream test above, so the summary line gets its FST even without a result file.
  a.www.sum_stats().amova_over_all_loci.hand("FST", r.fst);
  warn_amova_not_computed(a.www, {{"among populations", r.ssd_ap}}, {{"FST", r.fst}});
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_one_group_batch_values(*batch, r);
  if (out && a.www.PopSpecificFST) {
    std::vector<my_string> names;
    for (const Population* p : a.pops_by_index) names.push_back(p->name);
    write_pop_specific_fst_table(*out, names, r.pop_fst);
  }
}

// The permutation test of Va: 1 when it ran to its end, 0 on failure or stop.
int test_va(Amova& a, const OneGroupAmova& r, bool by_individuals) {
  const PermutationPlan plan = plan_permutations(a.num_permutations);
  AMOVA_result* record = a.result;
  // Each permutation keeps its value, twice with a record of the results.
  if (!permutation_values_fit(a.www, plan, (record ? 2 : 1) * sizeof(double), "the permutation test of Va")) {
    // Values that would not fit are no failure: the count drops to 0, the batch line is closed and
    // the observed results are kept.
    a.num_permutations = 0;
    if (std::ostream* batch = amova_batch_stream(a.www.batch())) *batch << '\n';
    return 1;
  }
  // From here the field holds the planned count, which may differ from the number requested.
  a.num_permutations = plan.count;
  std::optional<PermutationTally> tally;
  try {
    tally.emplace(plan);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, amova_1g_p_h_location, MessageCode::not_enough_memory);
    return 0;
  }
  std::vector<double> null_values;
  try {
    // Reserving everything now means push_back never reallocates in the loop, so a shortage shows
    // up before any permutation is run.
    null_values.reserve(static_cast<std::size_t>(plan.count));
  } catch (const std::bad_alloc&) {
    message_log.report(ERROR, "AMOVA::..__PERMUTE", MessageCode::not_enough_memory);
    return 0;
  }
  if (record) record->null_va.resize(static_cast<long>(plan.count));
  if (a.gene_copy_total >= 2147483647.0 || a.dist_mat.MatrixSize == 2147483647) {
    message_log.report(ERROR, amova_1g_p_h_location, MessageCode::too_many_elements_permute_distance_matrix);
    return 0;
  }

  const std::clock_t start = std::clock();
  for (long long i = 0; i < plan.count; ++i) {
    if (by_individuals)
      a.permute_individuals_within_groups();
    else
      a.permute_gene_copies_within_groups();
    // The shuffle alone does not update the populations; without this step the sums below would
    // not match the new arrangement.
    a.set_up_vectors_after_permutation();
    double within = 0.0;
    // The mean form lets the populations be added directly, with no division by size here; the
    // observed step kept raw sums because all_pairs_ssd needs them.
    for (Population* p : a.pops_by_index) within += a.mean_within_pop_ssd(*p);
    const double va = permuted_va(r, within);
    tally->add(i, va, r.va);
    null_values.push_back(va);
    // The record receives the values in the order drawn, while null_values is sorted after the
    // loop.
    if (record && !record->null_va.add(va)) {
      message_log.report(ERROR, "AMOVA::..__PERMUTE", MessageCode::not_enough_memory);
      return 0;
    }
    // Progress and the stop flag are handled at i = 0, 100, 200 and so on, so 1000 permutations
    // add 30 to progress_done and a stop may wait for up to 100 permutations. A stopped test
    // leaves p_fst unset.
    if (i % 100 == 0) {
      progress_done += 3;
      update_progress();
      if (a.www.StopFlag) return 0;
    }
  }
  // Sorted once for both the file and the histogram below; the tally was built in the loop and
  // does not depend on this order.
  std::sort(null_values.begin(), null_values.end());
  const long long ms = elapsed_ms(start);

  const std::string& file_name = a.www.NullDistribFileVa;
  if (file_name.empty()) {
    message_log.report(WARNING, amova_1g_p_h_location, MessageCode::missing_file_var_a_null_distribution);
    return 0;
  }
  if (a.www.KeepNullDistrib) {
    // The list names the project's first samples, as many as the structure holds.
    std::vector<my_string> names;
    // A null sample still adds an empty name, so later names keep their positions.
    for (long i = 0; i < static_cast<long>(a.pops_by_index.size()) && i < a.samples.populations.count(); ++i)
      names.push_back(a.samples.populations[i] ? a.samples.populations[i]->name : my_string());
    const NullFileHead head{a.start_time.str(), plan.count, ms, 'a'};
    // A file that cannot be written is only logged; the P-value is still reported and the test can
    // still succeed.
    if (write_va_null_file(file_name, head, names, null_values)) {
      *log_stream << "\t\tdone ! (" << ms << " ms)" << "\tResults in file : \"" << file_name << "\"\n";
    } else {
      *log_stream << "\t\tThe null distribution of Va could not be written to \"" << file_name << "\"\n";
      message_log.report(WARNING, amova_1g_p_h_location, MessageCode::missing_file_var_a_null_distribution);
    }
  }

  std::ostream* out = a.www.ResultStream;
  if (a.print_flag && out) write_va_significance(*out, *tally);
  // The record gets the P-value whether or not the report is printed.
  if (record) record->p_fst = tally->p_value();
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_batch_test_values(*batch, plan.count, tally->p_value());
  if (a.www.KeepNullDistrib && out) {
    // The P-value has already been written by now, so running out of memory here loses only the
    // histogram, though the routine then returns 0.
    try {
      write_va_histogram(*out, build_histogram(null_values, plan.bins), r.va);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, "Amova::AMOVA_1G_P_H (Histogram)", MessageCode::not_enough_memory);
      return 0;
    }
  }
  return 1;
}

// Does not fill the permutation vector itself, so on entry the arrangement must be that of the
// data, not one left by a shuffle.
int one_group_haplotypic(Amova& a, bool by_individuals) {
  const std::optional<OneGroupAmova> observed = observed_amova(a);
  if (!observed) {
    a.report_not_estimable(amova_1g_p_h_location);
    return 0;
  }
  const OneGroupAmova& r = *observed;
  store_observed(a, r);
  // A sum of squares that is not a number leaves nothing to test (the average over loci
  // tests its loci together, and says which P-values it cannot give).
  if (!a.locus_by_locus && !ratio_computed(r.ssd_ap)) a.num_permutations = 0;
  if (a.print_flag) report_observed(a, r);
  if (a.result)
    a.result->set_values(r.df_a, r.df_w, 0, 0, r.df_total, 0.0, r.va, r.ssd_ap, r.vb, r.ssd_wp, 0.0, 0.0, 0.0,
                         r.ssd_t, r.vt, r.fst, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, r.pop_fst.data(),
                         nullptr, nullptr, static_cast<int>(r.pop_fst.size()));
  if (a.num_permutations <= 0) {
    // No test follows, so the batch line ends after the observed values.
    if (std::ostream* batch = amova_batch_stream(a.www.batch())) *batch << '\n';
    return 1;
  }
  return test_va(a, r, by_individuals);
}

}  // namespace

// Single gene copies move, so the two copies of an individual may land in different populations.
int Amova::AMOVA_1G_P_H() { return one_group_haplotypic(*this, false); }

// Each individual's copies move together; the observed estimate is computed exactly as for design
// 3, and only the null distribution differs.
int Amova::AMOVA_1G_P_H_by_individuals() { return one_group_haplotypic(*this, true); }
