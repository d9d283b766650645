// Populations of gene copies in two or more groups (designs 5 and 8): table of
// variation, FSC, FST and FCT, and the permutation tests of Vc, Vb and Va with their
// null distributions.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "amova/amova_matrices.h"
#include "amova/hierarchical_amova.h"
#include "amova/hierarchical_report.h"
#include "amova/index_warning.h"
#include "amova/variance_ratio.h"
#include "amova/null_distribution_file.h"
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

namespace {

const char* const amova_g_p_h_location = "Amova::AMOVA_G_P_H()";
const char* const permute_location = "AMOVA::..__PERMUTE";

// Copies the estimate into the Amova fields before any test runs. The test of Va later overwrites
// n_coef with the coefficients of each regrouping, so code that needs the observed coefficients
// after the tests must read them from the estimate.
void store_observed(Amova& a, const HierarchicalAmova& r) {
  a.df_a = r.df_ag;
  a.df_b = r.df_apwg;
  a.df_c = r.df_wp;
  a.ssd_groups = r.ssd_ag;
  a.ssd_pops = r.ssd_apwg;
  a.ssd_within = r.ssd_wp;
  a.ssd_total = r.ssd_t;
  a.msd_a = r.msd_ag;
  a.msd_b = r.msd_apwg;
  a.msd_c = r.msd_wp;
  a.n_coef[0] = r.coef.n;
  a.n_coef[1] = r.coef.n_prime;
  a.n_coef[2] = r.coef.n_second;
  a.va = r.va;
  a.vb = r.vb;
  a.vc = r.vc;
  a.var_total = r.vt;
  a.fct = r.fct;
  a.fsc = r.fsc;
  a.fst = r.fst;
  a.group_means = r.within_group;
}

// Without a result stream only the table is skipped: the summary line still receives its indices,
// and the check for values that could not be computed still runs.
void report_observed(Amova& a, const HierarchicalAmova& r, bool by_individuals) {
  if (std::ostream* out = a.www.ResultStream) {
    write_amova_results_head(*out);
    write_hierarchical_table(*out, r, by_individuals);
  }
  AmovaIndices& line = a.www.sum_stats().amova_over_all_loci;
  line.hand("FST", r.fst);
  line.hand("FCT", r.fct);
  line.hand("FSC", r.fsc);
  warn_amova_not_computed(a.www, {{"among groups", r.ssd_ag}, {"among populations within groups", r.ssd_apwg}},
                          {{"FSC", r.fsc}, {"FST", r.fst}, {"FCT", r.fct}});
  if (std::ostream* batch = amova_batch_stream(a.www.batch())) write_hierarchical_batch_values(*batch, r);
}

// The three tests of one design run.
class ComponentTests {
 public:
  // The object keeps references to the estimate, the pair sums and the sizes, so these must
  // outlive it. The permutation plan is fixed here from num_permutations, before run() replaces
  // that number with the planned count.
  ComponentTests(Amova& a, const HierarchicalAmova& r, const PopulationPairSums& pairs,
                 const std::vector<double>& sizes, bool by_individuals)
      : a_(a),
        r_(r),
        pairs_(pairs),
        sizes_(sizes),
        by_individuals_(by_individuals),
        plan_(plan_permutations(a.num_permutations)) {}

  // 1 when all three tests ran to their end, 0 on failure or stop.
  int run() {
    // Each permutation keeps the values of Vc and Vb, that of Va with the arrangement of
    // the populations, and, with a record of the results, the three values again.
    const std::uint64_t per_permutation = (a_.result ? 5 : 2) * sizeof(double) + sizeof(FloatsAndPops) +
                                          a_.pops_by_index.size() * sizeof(int);
    // Memory is checked for all three tests before the first shuffle. With a result record, 10
    // populations, 8-byte doubles and 4-byte ints, a permutation costs 40 bytes of values, one
    // FloatsAndPops and 40 bytes of population numbers. When this does not fit, num_permutations
    // becomes 0 and the run fails.
    if (!permutation_values_fit(a_.www, plan_, per_permutation, "the permutation tests of Vc, Vb, Va")) {
      a_.num_permutations = 0;
      return 0;
    }
    a_.num_permutations = plan_.count;
    const std::size_t count = static_cast<std::size_t>(plan_.count);
    // Reserving here keeps the push_back calls in the steps of test_vc and test_vb from
    // reallocating; those steps catch no bad_alloc themselves.
    try {
      vc_values_.reserve(count + 1);
      vb_values_.reserve(count + 1);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, amova_g_p_h_location, MessageCode::not_enough_memory);
      return 0;
    }
    try {
      va_records_.reserve(count + 1);
    } catch (const std::bad_alloc&) {
      message_log.report(ERROR, permute_location, MessageCode::not_enough_memory);
      return 0;
    }
    if (AMOVA_result* record = a_.result) {
      record->null_va.resize(plan_.count);
      record->null_vb.resize(plan_.count);
      record->null_vc.resize(plan_.count);
    }
    // 2147483647 is the largest 32-bit int; a total that reaches it ends the run before any
    // shuffle.
    if (a_.gene_copy_total >= 2147483647.0 || a_.dist_mat.MatrixSize == 2147483647) {
      message_log.report(MEMORY, amova_g_p_h_location, MessageCode::not_enough_memory);
      return 0;
    }
    // The first test that fails or is stopped skips the ones after it, and then neither the batch
    // line of P-values nor the histograms are written. The histograms read values that all three
    // tests leave behind, so they must come last.
    if (!test_vc() || !test_vb() || !test_va()) return 0;
    if (std::ostream* batch = amova_batch_stream(a_.www.batch())) write_hierarchical_batch_tests(*batch, plan_.count, p_va_, p_vb_, p_vc_);
    if (a_.www.KeepNullDistrib) write_histograms();
    return 1;
  }

 private:
  // A stop asked for by the user and a failure both end the run, but only a failure is logged by
  // the calling tests.
  enum class Outcome { done, stopped, failed };

  // Runs the permutations of one test: `step` makes one permuted value and stores it
  // (false when it could not be stored).
  template <class Step>
  Outcome permute(PermutationTally& tally, double observed, Step step) {
    for (long long i = 0; i < plan_.count; ++i) {
      double value = 0.0;
      if (!step(value)) return Outcome::failed;
      tally.add(i, value, observed);
      // Progress moves on permutations 0, 100, 200 and so on, so 1000 permutations advance it 10
      // times. The stop flag is read only at these points, after the value has been tallied, so up
      // to 99 more permutations can run before a stop takes effect.
      if (i % 100 == 0) {
        progress_done += 1;
        update_progress();
        if (a_.www.StopFlag) return Outcome::stopped;
      }
    }
    return Outcome::done;
  }

  // Must run after a shuffle: the set-up call brings the working vectors in line with the new
  // arrangement before the sums of squares of the populations are added up.
  double within_populations_ssd() {
    a_.set_up_vectors_after_permutation();
    double ssd = 0.0;
    for (Population* p : a_.pops_by_index) ssd += a_.mean_within_pop_ssd(*p);
    return ssd;
  }

  // Without a result record the pointer is null, which counts as success; false therefore means
  // that the record could not take the value.
  static bool store(my_vector<double>* null_values, double value) { return !null_values || null_values->add(value); }

  my_vector<double>* record_values(my_vector<double> AMOVA_result::* member) {
    return a_.result ? &(a_.result->*member) : nullptr;
  }

  // Uses the lower tail because differentiation makes the variance within populations small: FST
  // is 1 - Vc/Vt, so a small Vc goes with a large FST, and the P-value of Vc is stored as that of
  // FST.
  bool test_vc() {
    PermutationTally tally(plan_, Tail::lower);
    const std::clock_t start = std::clock();
    my_vector<double>* record = record_values(&AMOVA_result::null_vc);
    const Outcome outcome = permute(tally, r_.vc, [&](double& value) {
      if (by_individuals_)
        a_.permute_individuals();
      else
        a_.permute_gene_copies();
      // Only the sum of squares within populations is worked out anew; the other quantities come
      // from the observed estimate.
      value = permuted_vc(r_, within_populations_ssd());
      vc_values_.push_back(value);
      return store(record, value);
    });
    // This comes before the P-value, so a stopped or failed test prints no significance lines and
    // leaves the record's P-value alone.
    if (!finish_values_test(outcome, vc_values_, start, 'c')) return false;
    const double p = finish_tally(tally, "\nSignificance tests (", "Vc and FST : P(rand. value &lt; obs. value)  = ");
    if (a_.result) a_.result->p_fst = p;
    p_vc_ = p;
    return true;
  }

  // Shuffles stay inside each group, so the differences among groups are left out of this null
  // distribution. Large values of Vb speak for structure, hence the upper tail. The permutation
  // vector is filled again first, because the test of Vc has already shuffled through the same
  // Amova.
  bool test_vb() {
    a_.fill_permutation_vector();
    PermutationTally tally(plan_, Tail::upper);
    const std::clock_t start = std::clock();
    my_vector<double>* record = record_values(&AMOVA_result::null_vb);
    const Outcome outcome = permute(tally, r_.vb, [&](double& value) {
      if (by_individuals_)
        a_.permute_individuals_within_groups();
      else
        a_.permute_gene_copies_within_groups();
      value = permuted_vb(r_, within_populations_ssd());
      vb_values_.push_back(value);
      return store(record, value);
    });
    if (!finish_values_test(outcome, vb_values_, start, 'b')) return false;
    const double p = finish_tally(tally, nullptr, "Vb and FSC : P(rand. value > obs. value)  = ");
    if (a_.result) a_.result->p_fsc = p;
    p_vb_ = p;
    return true;
  }

  // Moves whole populations between groups, so the pair sums between populations stay valid and
  // are only added up again under each new grouping. No distance is read from the matrix again,
  // and by_individuals_ plays no part.
  bool test_va() {
    a_.fill_permutation_vector();
    // Declared outside the step so that one pair of buffers serves every permutation.
    Grouping grouping;
    GroupingSums sums;
    PermutationTally tally(plan_, Tail::upper);
    const std::clock_t start = std::clock();
    my_vector<double>* record = record_values(&AMOVA_result::null_va);
    const Outcome outcome = permute(tally, r_.va, [&](double& value) {
      a_.permute_populations_among_groups();
      // The order matters: the group lists must reflect the shuffle before the grouping is read
      // from them, and the sums need that grouping.
      a_.rebuild_group_lists();
      current_grouping(a_, grouping);
      grouping_sums(pairs_, sizes_, grouping, sums);
      std::copy(sums.group_sizes.begin(), sums.group_sizes.end(), a_.group_sizes.begin());
      // The coefficients depend on the sizes of the groups. Populations of 10, 20 and 30 copies
      // grouped as {10, 20} and {30} give groups of 30 and 30; exchanging the last two gives 40
      // and 20. The degrees of freedom are those of the observed table, since the numbers of
      // groups and populations do not change.
      const HierarchicalCoefficients coef = hierarchical_coefficients(sums, r_.N, r_.df_ag, r_.df_apwg);
      a_.n_coef[0] = coef.n;
      a_.n_coef[1] = coef.n_prime;
      a_.n_coef[2] = coef.n_second;
      value = permuted_va(r_, sums, coef);
      // Each record also needs memory of its own for the population numbers, which the reserve in
      // run() does not cover. Running out here is turned into a failed outcome and logged after
      // the loop.
      try {
        FloatsAndPops entry{value, {}};
        entry.pops.reserve(a_.pops_by_index.size());
        for (const Population* p : a_.pops_by_index) entry.pops.push_back(p->number);
        va_records_.push_back(std::move(entry));
      } catch (const std::bad_alloc&) {
        return false;
      }
      return store(record, value);
    });
    if (outcome == Outcome::failed) message_log.report(ERROR, permute_location, MessageCode::not_enough_memory);
    if (outcome != Outcome::done) return false;

    // Smallest first, then the rest heap-sorted by value: equal values keep the order
    // this gives them in the file.
    sorted_records_.clear();
    // Sorts pointers, not records, so the population lists stay where they are. va_records_ must
    // not grow after this point: a reallocation would leave the pointers dangling, and
    // write_histograms still uses them.
    for (const FloatsAndPops& entry : va_records_) sorted_records_.push_back(&entry);
    const auto smallest = std::min_element(sorted_records_.begin(), sorted_records_.end(),
                                           [](const FloatsAndPops* x, const FloatsAndPops* y) { return x->value < y->value; });
    if (smallest != sorted_records_.end()) std::iter_swap(sorted_records_.begin(), smallest);
    heapsort_FloatsAndPops(static_cast<long>(sorted_records_.size()) - 1, sorted_records_.data());
    const long long ms = elapsed_ms(start);

    const std::string& file_name = a_.www.NullDistribFileVa;
    // The name is checked before KeepNullDistrib, so an empty name ends the run even when no file
    // is asked for.
    if (file_name.empty()) {
      message_log.report(WARNING, amova_g_p_h_location, MessageCode::missing_file_var_a_null_distribution);
      return false;
    }
    if (a_.www.KeepNullDistrib) {
      // These sizes count the populations of each group, unlike a_.group_sizes, which holds the
      // sizes summed by grouping_sums.
      std::vector<int> group_sizes;
      for (const auto& list : a_.group_lists) group_sizes.push_back(static_cast<int>(list.size()));
      const bool written = write_arrangements_null_file(file_name, head(ms, 'a'), population_names(),
                                                        sorted_records_, group_sizes);
      log_file_written(written, file_name, ms, MessageCode::missing_file_var_a_null_distribution);
    }
    const double p = finish_tally(tally, nullptr, "Va and FCT : P(rand. value > obs. value)  = ");
    if (a_.result) a_.result->p_fct = p;
    p_va_ = p;
    return true;
  }

  // Sorting, timing, file-name check and null-distribution file of the test of Vb or Vc.
  bool finish_values_test(Outcome outcome, std::vector<double>& values, std::clock_t start, char component) {
    if (outcome == Outcome::failed) message_log.report(ERROR, permute_location, MessageCode::not_enough_memory);
    if (outcome != Outcome::done) return false;
    if (!values.empty()) {
      // The smallest value goes to the front and the heap sort orders the rest: 5, 2, 9, 1 becomes
      // 1, 2, 9, 5 after the swap, and then 1, 2, 5, 9.
      std::iter_swap(values.begin(), std::min_element(values.begin(), values.end()));
      heapsort_doubles(static_cast<long>(values.size()) - 1, values.data());
    }
    const long long ms = elapsed_ms(start);
    const MessageCode missing = component == 'c' ? MessageCode::missing_file_var_c_null_distribution
                                                 : MessageCode::missing_file_var_b_null_distribution;
    const std::string& file_name = component == 'c' ? a_.www.NullDistribFileVc : a_.www.NullDistribFileVb;
    if (file_name.empty()) {
      message_log.report(WARNING, amova_g_p_h_location, missing);
      return false;
    }
    if (a_.www.KeepNullDistrib)
      log_file_written(write_values_null_file(file_name, head(ms, component), values), file_name, ms, missing);
    return true;
  }

  // The significance block of a test (print flag on) and its P-value.
  double finish_tally(const PermutationTally& tally, const char* heading, const char* label) {
    std::ostream* out = a_.www.ResultStream;
    if (a_.print_flag && out) {
      if (heading) *out << heading << plan_.count << " permutations)\n" << "------------------\n\n";
      write_significance_lines(*out, tally, label);
    }
    return tally.p_value();
  }

  NullFileHead head(long long ms, char component) const {
    return NullFileHead{a_.start_time.str(), plan_.count, ms, component};
  }

  // The project's first samples, as many as the structure holds.
  std::vector<my_string> population_names() const {
    std::vector<my_string> names;
    // Stops at the shorter of the two lists. A missing sample yields an empty name instead of
    // being skipped, so the names after it keep their positions.
    for (long i = 0; i < static_cast<long>(a_.pops_by_index.size()) && i < a_.samples.populations.count(); ++i)
      names.push_back(a_.samples.populations[i] ? a_.samples.populations[i]->name : my_string());
    return names;
  }

  // A file that could not be written gives a warning only; the test goes on and its P-value
  // stands.
  void log_file_written(bool written, const std::string& file_name, long long ms, MessageCode missing) {
    if (written) {
      *log_stream << "\t\tdone ! (" << ms << " ms)" << "\tResults in file : \"" << file_name << "\"\n";
    } else {
      *log_stream << "\t\tThe null distribution could not be written to \"" << file_name << "\"\n";
      message_log.report(WARNING, amova_g_p_h_location, missing);
    }
  }

  void write_histograms() {
    std::ostream* out = a_.www.ResultStream;
    if (!out) return;
    std::vector<double> va_values;
    for (const FloatsAndPops* entry : sorted_records_) va_values.push_back(entry->value);
    write_hierarchical_histogram(*out, build_histogram(va_values, plan_.bins), build_histogram(vb_values_, plan_.bins),
                                 build_histogram(vc_values_, plan_.bins), r_);
  }

  Amova& a_;
  const HierarchicalAmova& r_;
  const PopulationPairSums& pairs_;
  const std::vector<double>& sizes_;
  bool by_individuals_;
  PermutationPlan plan_;
  std::vector<double> vc_values_;
  std::vector<double> vb_values_;
  std::vector<FloatsAndPops> va_records_;
  // Points into va_records_, in ascending order of value once test_va has sorted it.
  std::vector<const FloatsAndPops*> sorted_records_;
  // Kept until all three tests are done, because run() writes them together on one batch line.
  double p_va_ = 0.0, p_vb_ = 0.0, p_vc_ = 0.0;
};

// Estimates first, stores and reports next, and tests last. Returns 0 when the design cannot be
// estimated or a test fails or is stopped, and 1 otherwise, including when no permutation was
// asked for.
int groups_of_populations(Amova& a, bool by_individuals) {
  const PopulationPairSums pairs = pair_sums(a);
  const std::vector<double> sizes = sizes_by_index(a);
  Grouping grouping;
  current_grouping(a, grouping);
  const std::optional<HierarchicalAmova> observed = estimate_hierarchical_amova(pairs, sizes, grouping);
  if (!observed) {
    a.report_not_estimable(amova_g_p_h_location);
    return 0;
  }
  const HierarchicalAmova& r = *observed;
  store_observed(a, r);
  // A sum of squares that is not a number leaves nothing to test (the average over loci
  // tests its loci together, and says which P-values it cannot give).
  if (!a.locus_by_locus && !ratio_computed(r.ssd_ag + r.ssd_apwg)) a.num_permutations = 0;
  if (a.print_flag) report_observed(a, r, by_individuals);
  if (a.result)
    a.result->set_values(r.df_ag, r.df_apwg, r.df_wp, 0, r.df_total, r.ssd_ag, r.va, r.ssd_apwg, r.vb, r.ssd_wp,
                         r.vc, 0.0, 0.0, r.ssd_t, r.vt, r.fst, r.fsc, r.fct, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                         nullptr, nullptr, nullptr, 0);
  // With no tests to follow, the batch line that report_observed began is ended here; otherwise
  // the tests add their P-values to it.
  if (a.num_permutations <= 0) {
    if (std::ostream* batch = amova_batch_stream(a.www.batch())) *batch << '\n';
    return 1;
  }
  return ComponentTests(a, r, pairs, sizes, by_individuals).run();
}

}  // namespace

int Amova::AMOVA_G_P_H() { return groups_of_populations(*this, false); }

// Differs from AMOVA_G_P_H in the table and in the shuffles of the Vc and Vb tests, which move
// whole individuals so that the two gene copies of each stay together. The estimate and the test
// of Va are the same.
int Amova::AMOVA_G_P_H_by_individuals() { return groups_of_populations(*this, true); }
