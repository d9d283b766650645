#include "comparisons/pairwise_comparisons.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <limits>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "amova/allele_count_ssd.h"
#include "amova/variance_ratio.h"
#include "comparisons/divergence.h"
#include "comparisons/mantel.h"
#include "comparisons/pair_permutation.h"
#include "comparisons/pairwise_fst.h"
#include "comparisons/pairwise_not_computed.h"
#include "comparisons/pairwise_report.h"
#include "comparisons/pairwise_tables.h"
#include "core/diagnostics.h"
#include "core/memory_plan.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/batch_row_project.h"
#include "input/dist_mat.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "samples/samples.h"
#include "stats/pop_genetics.h"

namespace {

constexpr const char* pair_dist_location = "Amova::CalcPairDist()";

// Population s of the table is sample s of the project file: the pairs, their tables,
// batch rows and summary columns are numbered as the samples are everywhere else,
// whatever order the structure lists them in (the AMOVA numbers them by groups).
std::vector<Population*> population_table(Samples& samples) {
  const long n = samples.population_count();
  std::vector<Population*> table;
  table.reserve(static_cast<std::size_t>(n));
  for (long p = 0; p < n; ++p) table.push_back(samples.populations[p]);
  return table;
}

// The pairs' FST step runs (and with it the pairwise differences).
bool fst_step_on(const settings& www) { return www.ComputePairwiseFST != 0 || www.PrintMissIntermatchs != 0; }

// What the pass over the pairs computes: what the pairwise comparisons ask for, and the
// FSTs that the Mantel test needs; for the Mantel test alone nothing else.
struct PairSteps {
  bool fst = false;
  PairTablesKept kept;
  // The families whose values the report hands to the summary line, a value a pair each.
  int line_families = 0;
};

PairSteps pair_steps(const settings& www, bool comparisons_asked, bool fst_for_mantel, bool test_on) {
  const PairTablesKept kept = pair_tables_kept(www, comparisons_asked, fst_for_mantel, test_on);
  if (!comparisons_asked) return {fst_for_mantel, kept, 0};
  const int line_families = (www.PrintFstVals != 0 && fst_step_on(www)) + (www.PrintMissIntermatchs != 0) +
                            (www.ComputeDeltaMuSqr != 0);
  return {fst_step_on(www) || fst_for_mantel, kept, line_families};
}

// Releases the count vectors of the samples whatever way the call ends.
struct PermutationVectorsGuard {
  std::span<Population* const> table;
  ~PermutationVectorsGuard() {
    for (Population* p : table)
      if (p) p->DeletePermutationVectors();
  }
};

std::span<const double> mean_sizes(Population* p) {
  auto* g = dynamic_cast<PopGenetics*>(p);
  if (!g) return {};
  g->calc_mean_allele_sizes();
  return {g->mean_allele_sizes.data(), static_cast<std::size_t>(g->mean_allele_sizes.count())};
}

// One run of the comparisons.
class PairComparisons {
 public:
  PairComparisons(settings& www, Samples& samples, DistMat& distances, const LocusAlleleTable* allele_table,
                  std::vector<Population*>& table, const PairSteps& steps)
      : www_(www), samples_(samples), d_(distances), allele_table_(allele_table), table_(table),
        n_(static_cast<int>(table.size())), steps_(steps) {}

  PairwiseMatrices& matrices() { return m_; }

  // The gene copies of the largest sample: the pair vector holds twice as many.
  double largest_sample() const {
    double largest = 0.0;
    for (const Population* p : table_) largest = std::max(largest, p->sample_size);
    return largest;
  }
  // The pair vector is indexed by int.
  bool pair_vector_indexable() const { return 2.0 * largest_sample() <= static_cast<double>(INT_MAX); }

  // What the work arrays of allocate() take, and the values the report hands to the
  // summary line, in bytes.
  std::uint64_t work_bytes() const {
    const auto n = static_cast<std::uint64_t>(n_);
    std::uint64_t bytes = bytes_of(static_cast<std::uint64_t>(std::max(2.0 * largest_sample(), 0.0)), sizeof(int));
    bytes = bytes_sum(bytes, bytes_of(3 * n, sizeof(double)));
    const std::uint64_t pairs = n > 0 ? n * (n - 1) / 2 : 0;
    bytes = bytes_sum(bytes, bytes_of(pairs * static_cast<std::uint64_t>(steps_.line_families), sizeof(double)));
    return bytes_sum(bytes, PairwiseMatrices::bytes(n_, steps_.kept));
  }

  // The work arrays; false after the report when they cannot be had.
  bool allocate() {
    if (!pair_vector_indexable()) {
      message_log.report(ERROR, pair_dist_location, MessageCode::too_many_elements_permute_distance_matrix);
      return false;
    }
    try {
      pair_vector_.assign(static_cast<std::size_t>(2.0 * largest_sample()), 0);
      mean_within_.assign(static_cast<std::size_t>(n_), -1.0);
      within_.assign(static_cast<std::size_t>(n_), 0.0);
      pi_within_.assign(static_cast<std::size_t>(n_), 0.0);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, pair_dist_location, MessageCode::not_enough_memory);
      return false;
    }
    // A matrix that could not be had is left empty (its own report made).
    if (!m_.allocate(n_, steps_.kept)) {
      message_log.report(MEMORY, pair_dist_location, MessageCode::not_enough_memory);
      return false;
    }
    return true;
  }

  // The pass over the pairs; false when it ended early. The pairs without an FST are
  // said once for the pairs visited.
  bool run_pairs(bool test_on, const PairPermutationPlan& plan) {
    std::vector<std::string> unsolved;  // the pairs without divergence times
    const bool complete = visit_pairs(test_on, plan, unsolved);
    warn_fst_not_computed();
    if (complete) warn_divergence_without_solution(unsolved);
    return complete;
  }

 private:
  bool visit_pairs(bool test_on, const PairPermutationPlan& plan, std::vector<std::string>& unsolved) {
    const bool delta_mu = steps_.kept.delta_mu_square;
    const bool fst_step = steps_.fst;
    // Each sample's mean allele sizes once, read from its allele names, not once a pair.
    std::vector<std::span<const double>> sizes(delta_mu ? table_.size() : 0);
    for (std::size_t s = 0; s < sizes.size(); ++s) sizes[s] = mean_sizes(table_[s]);
    for (int i = 0; i < n_; ++i) {
      for (int j = i + 1; j < n_; ++j) {
        PairObserved observed;
        if (fst_step && !fst_of_pair(i, j, observed)) return false;
        if (delta_mu)
          m_.delta_mu_square(i, j) =
              delta_mu_square(sizes[static_cast<std::size_t>(i)], sizes[static_cast<std::size_t>(j)]);
        if (steps_.kept.divergence) {
          const DivergenceFit fit = fit_observed_divergence(broyden_, m_.differences(i, i), m_.differences(j, j),
                                                            m_.differences(i, j), observed_divergence_tries);
          m_.divergence->store(i, j, fit);
          if (fit.no_solution) unsolved.push_back(quoted(pop(i).name) + " and " + quoted(pop(j).name));
        }
        if (test_on && !test_pair(i, j, plan, observed)) return false;
      }
    }
    return true;
  }

  Population& pop(int s) { return *table_[static_cast<std::size_t>(s)]; }

  static std::string quoted(const my_string& name) {
    std::string text(1, '"');
    text += name.view();
    text += '"';
    return text;
  }

  // One WARNING for the pairs of each reason: a pair by its names, more pairs by their
  // number and the first few of them (the result file shows each as N.A.).
  void warn_fst_not_computed() {
    static constexpr const char* reasons[2][2] = {
        {"its variance components Va + Vb sum to 0 or less", "their variance components Va + Vb sum to 0 or less"},
        {"the sum of squares among the two samples came out negative, so ",
         "the sum of squares among the two samples of each came out negative, so "}};
    for (int r = 0; r < 2; ++r) {
      const UncomputedPairs& pairs = fst_not_computed_[r];
      if (pairs.count == 0) continue;
      std::string reason = reasons[r][pairs.count == 1 ? 0 : 1];
      if (r == 1) reason += distances_not_euclidean;
      if (pairs.count == 1) {
        www_.diagnostics().warn_user("the pairwise FST of samples " + pairs.named.front() +
                                     " is not computed (N.A.): " + reason);
        continue;
      }
      std::string names;
      for (const std::string& pair : pairs.named) names += (names.empty() ? "" : ", ") + pair;
      if (pairs.count > named_pairs) names += " and " + std::to_string(pairs.count - named_pairs) + " more";
      www_.diagnostics().warn_user("the pairwise FSTs of " + std::to_string(pairs.count) +
                                   " pairs of samples are not computed (N.A.): " + reason + "; the pairs: " + names);
    }
  }

  // A pair without an FST, for reason `r`: counted, and named while the warning names few.
  void note_fst_not_computed(int r, int i, int j) {
    UncomputedPairs& pairs = fst_not_computed_[r];
    ++pairs.count;
    if (pairs.named.size() < named_pairs) pairs.named.push_back(quoted(pop(i).name) + " and " + quoted(pop(j).name));
  }

  void warn_divergence_without_solution(const std::vector<std::string>& pairs) {
    if (pairs.empty()) return;
    std::string names;
    for (const std::string& pair : pairs) names += (names.empty() ? "" : ", ") + pair;
    www_.diagnostics().warn_user(
        "divergence times with unequal population sizes: the model has no solution for the " +
        std::string(pairs.size() == 1 ? "pair " : "pairs ") + names +
        " (a solution has tau >= 0 and 0 < k < 1, which needs a mean number of differences between the two samples "
        "above the mean within each): their tau, k and theta0 and the P-values of them are N.A.");
  }

  // The pair's N entries of the pair vector, filled with the observed copies, and the
  // samples' counts set from them.
  void restore_pair(int i, int j) {
    const auto total = static_cast<std::size_t>(pop(i).sample_size + pop(j).sample_size);
    pair_ = std::span<int>(pair_vector_).first(std::min(total, pair_vector_.size()));
    pop(i).fill_pair_permutation_vector(pop(j), pair_);
    set_counts(i, j, pair_);
  }

  void set_counts(int i, int j, std::span<const int> v) {
    if (!allele_table_) {
      pop(i).SetUpVectorsAfterPermutation(v.data());
      pop(j).SetUpVectorsAfterPermutation(v.data() + static_cast<std::ptrdiff_t>(pop(i).sample_size));
      return;
    }
    const std::span<const int> second = v.subspan(std::min(v.size(), static_cast<std::size_t>(pop(i).sample_size)));
    count_member(pop(i), v.first(v.size() - second.size()), counts_i_);
    count_member(pop(j), second, counts_j_);
  }

  // A sample's gene copies of the pair vector (at most its size) counted per allele.
  void count_member(const Population& p, std::span<const int> slice, AlleleCounts& counts) const {
    const auto size = static_cast<std::size_t>(std::max(p.sample_size, 0.0));
    const int bad = count_alleles(*allele_table_, slice.first(std::min(slice.size(), size)), counts);
    if (bad >= 0) p.report_copy_outside(slice.data(), bad);
  }

  // The mean within sum of sample `s` of the current pair, its counts set (`counts` with
  // the allele table): it and the within sum are kept in the sample.
  double mean_within(int s, const AlleleCounts& counts) {
    if (!allele_table_) return pop(s).GetMeanWithinPopSSD(d_);
    Population& p = pop(s);
    p.set_within_ssd(static_cast<double>(within_allele_ssd(*allele_table_, counts)));
    return p.mean_ssd_within;
  }

  double between(int i, int j) {
    if (!allele_table_) return pop(i).ComputeBetweenPopSSD(pop(j), d_);
    return static_cast<double>(between_allele_ssd(*allele_table_, counts_i_, counts_j_));
  }

  // Within sum and PiX of a sample, once, at its first pair.
  void cache_within(int s, const AlleleCounts& counts) {
    const auto k = static_cast<std::size_t>(s);
    if (mean_within_[k] >= 0.0) return;
    mean_within_[k] = mean_within(s, counts);
    within_[k] = mean_within_[k] * pop(s).sample_size;
    pi_within_[k] = pi_within(within_[k], pop(s).sample_size);
    if (steps_.kept.differences) m_.differences(s, s) = pi_within_[k];
  }

  bool fst_of_pair(int i, int j, PairObserved& observed) {
    restore_pair(i, j);
    PairSums s;
    s.size_i = pop(i).sample_size;
    s.size_j = pop(j).sample_size;
    if (pairwise_nc(s.size_i, s.size_j) == 0.0) {
      message_log.report(ERROR, pair_dist_location, MessageCode::no_degrees_freedom_left);
      return false;
    }
    cache_within(i, counts_i_);
    cache_within(j, counts_j_);
    s.within_i = within_[static_cast<std::size_t>(i)];
    s.within_j = within_[static_cast<std::size_t>(j)];
    s.between = between(i, j);
    const PairwiseFst r = pairwise_fst(s);
    if (!ratio_computed(r.fst)) note_fst_not_computed(ratio_computed(r.va) ? 0 : 1, i, j);
    m_.fst(i, j) = r.fst;
    observed.va = r.va;
    observed.pi_xy = pi_between(s.between, s.size_i, s.size_j);
    observed.corrected =
        observed.pi_xy - (pi_within_[static_cast<std::size_t>(i)] + pi_within_[static_cast<std::size_t>(j)]) / 2.0;
    if (steps_.kept.va) m_.va(i, j) = r.va;
    if (steps_.kept.differences) {
      m_.differences(i, j) = observed.pi_xy;
      m_.differences(j, i) = observed.corrected;
    }
    return true;
  }

  // Shuffles further the pair vector of the pair's FST step.
  bool test_pair(int i, int j, const PairPermutationPlan& plan, const PairObserved& observed) {
    const bool individuals = samples_.profile.GenotypicData != 0 && samples_.profile.GameticPhase == 0;
    const auto evaluate = [&](std::span<const int> copies) {
      set_counts(i, j, copies);
      PairSums s;
      s.size_i = pop(i).sample_size;
      s.size_j = pop(j).sample_size;
      mean_within(i, counts_i_);
      mean_within(j, counts_j_);
      s.within_i = pop(i).ssd_within;
      s.within_j = pop(j).ssd_within;
      s.between = between(i, j);
      return s;
    };
    const auto keep_going = [&] {
      progress_done += 1.0;
      update_progress();
      return www_.StopFlag == 0;
    };
    DivergenceTestCounts divergence;
    PermutedDifferences refit;
    // A pair without a solution has nothing to compare permuted fits with.
    if (steps_.kept.divergence && m_.divergence->no_solution(i, j) == 0.0)
      refit = [&, fit = m_.divergence->observed(i, j)](double pi_x, double pi_y, double pi_xy) {
        divergence.add(fit_divergence(broyden_, pi_x, pi_y, pi_xy, permuted_divergence_tries), fit);
      };
    PairTestOutcome out;
    if (!run_pair_permutation_test(pair_, static_cast<int>(pop(i).sample_size), individuals, plan, observed, evaluate,
                                   keep_going, out, refit))
      return false;
    // An FST that was not computed has no P value either.
    const double not_computed = std::numeric_limits<double>::quiet_NaN();
    const bool fst_computed = ratio_computed(m_.fst(i, j));
    if (steps_.kept.p_fst) {
      m_.p_fst(i, j) = fst_computed ? out.p_fst : not_computed;
      m_.sd_fst(i, j) = fst_computed ? out.sd_fst : not_computed;
    }
    if (steps_.kept.p_differences) {
      m_.p_pi_xy(i, j) = out.p_pi_xy;
      m_.p_corrected(i, j) = out.p_corrected;
    }
    if (steps_.kept.divergence) m_.divergence->store_p_values(i, j, divergence.p_values());
    return true;
  }

  settings& www_;
  Samples& samples_;
  DistMat& d_;
  const LocusAlleleTable* allele_table_;  // null: the matrix
  AlleleCounts counts_i_, counts_j_;      // the current pair's, with the allele table
  std::vector<Population*>& table_;
  int n_;
  PairwiseMatrices m_;
  PairSteps steps_;
  TBroyden broyden_;
  std::vector<int> pair_vector_;
  std::span<int> pair_;  // the current pair's entries
  std::vector<double> mean_within_;  // -1 until computed
  std::vector<double> within_;
  std::vector<double> pi_within_;  // PiX of each sample
  // The pairs whose FST is not computed: Va + Vb not positive, a negative sum of squares.
  // The warning names the first few of them alone.
  static constexpr std::size_t named_pairs = 10;
  struct UncomputedPairs {
    std::size_t count = 0;
    std::vector<std::string> named;  // the first named_pairs of them
  };
  UncomputedPairs fst_not_computed_[2];
};

PairwiseBatchRows batch_rows(const BatchSummaryStreams& b) {
  PairwiseBatchRows rows;
  if (!b.switches.pairwise_dist) return rows;
  rows.pairdist = b.pairdist.get();
  rows.FSTdist = b.FSTdist.get();
  rows.VCompdist = b.VCompdist.get();
  rows.pairdiff = b.pairdiff.get();
  rows.tau_uneq = b.tau_uneq.get();
  rows.coanst_c = b.coanst_c.get();
  rows.slatkin = b.slatkin.get();
  rows.NM_value = b.NM_value.get();
  return rows;
}

PairwiseReportOptions report_options(const settings& www, int data_type, bool test_on, std::uint64_t permutations) {
  PairwiseReportOptions o;
  o.test_on = test_on;
  o.fst_computed = fst_step_on(www);
  o.permutations = permutations;
  o.print_fst_values = www.PrintFstVals;
  o.print_differences = www.PrintMissIntermatchs;
  o.compute_delta_mu_square = www.ComputeDeltaMuSqr;
  o.print_coancestry = www.PrintConcestryCoeff;
  o.print_slatkin = www.PrintSlatkinsDist;
  o.unequal_pop_size_div = www.UnequalPopSizeDiv;
  o.significance_level = www.FSTSignifLevel;
  o.conventional_fst = www.ComputeConventionalFST;
  o.compute_distance_matrix = www.ComputeDistanceMatrixAMOVA;
  o.distance_method = www.DistanceMethodAMOVA;
  o.data_type = data_type;
  return o;
}

// The comparisons whose work arrays, `need` bytes, do not fit in the memory available:
// their columns are N.A. and the Mantel test that takes their FSTs does not run, each
// said in a WARNING.
void say_pairs_beyond_memory(const settings& www, const Samples& samples, bool fst_for_mantel, std::uint64_t need) {
  const std::string reason = "their work arrays " + need_beyond_memory(need);
  *log_stream << "\tThe pairwise comparisons are not computed: " << reason << '\n';
  report_pairwise_not_computed(www, samples, pairwise_families_asked(www), reason);
  if (fst_for_mantel)
    www.diagnostics().warn_user("Mantel test: not computed: the pairwise FSTs it takes are not computed: " + reason);
}

// Whether the permutation test of each pair fits in the memory available; when not it is
// not run (N.A.), said in the section and in a WARNING.
bool pair_test_fits(const settings& www, const PairPermutationPlan& plan, std::ostream& result) {
  if (planned_memory_fits(plan.work_bytes())) return true;
  const std::string reason = "their " + std::to_string(plan.total()) + " permutations a pair " +
                             need_beyond_memory(plan.work_bytes());
  result << "\nThe permutation tests of the pairwise comparisons are not computed (N.A.): " << reason << "\n\n";
  www.diagnostics().warn_user("pairwise comparisons: the permutation tests of the sample pairs are not computed "
                              "(N.A.): " + reason);
  return false;
}

}  // namespace

PairTablesKept pair_tables_kept(const settings& www, bool comparisons_asked, bool fst_for_mantel, bool test_on) {
  PairTablesKept kept;
  kept.fst = fst_for_mantel || (www.TaskNumber & TASK_MANTEL) != 0 || (comparisons_asked && fst_step_on(www));
  if (!comparisons_asked) return kept;
  const bool fst_shown = www.PrintFstVals != 0 && fst_step_on(www);
  kept.va = fst_shown && www.batch().switches.pairwise_dist;
  kept.p_fst = fst_shown && test_on;
  kept.differences = www.PrintMissIntermatchs != 0 || www.UnequalPopSizeDiv != 0;
  kept.p_differences = www.PrintMissIntermatchs != 0 && test_on;
  kept.delta_mu_square = www.ComputeDeltaMuSqr != 0;
  kept.divergence = www.UnequalPopSizeDiv != 0;
  return kept;
}

int compare_sample_pairs(settings& www, Samples& samples, DistMat& distances, Mantel& mantel,
                         const LocusAlleleTable* allele_table) {
  SumStats& summary_stats = www.sum_stats();
  summary_stats.empty_pairwise_values();
  std::ostream& result = www.ResultStream ? static_cast<std::ostream&>(*www.ResultStream) : discard_stream();
  const int n = static_cast<int>(samples.population_count());
  const long requested = www.NumPermutationsFST;
  // The report, its tests and the summary columns belong to the comparisons asked for;
  // the Mantel test takes the FSTs alone.
  const bool asked = (www.TaskNumber & TASK_PAIRWISE_FST) != 0;
  const bool fst_for_mantel = mantel.needs_pairwise_fst(www.TaskNumber);
  bool test_on = asked && requested >= 1 && fst_step_on(www);
  if (samples.profile.GenotypicData != 0 && samples.profile.GameticPhase == 0 && www.RecessiveAllelesEM != 0) {
    result << "Population pairwise FSTs not possible with recessive Data" << std::endl;
    return 1;
  }
  const PairPermutationPlan plan = plan_pair_permutations(requested);
  if (www.StopFlag) return 0;
  if (test_on && !pair_test_fits(www, plan, result)) test_on = false;
  progress_text = "Computing pairwise distances...";
  const std::clock_t start = std::clock();

  std::vector<Population*> table;
  try {
    table = population_table(samples);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, pair_dist_location, MessageCode::not_enough_memory);
    throw PairwiseTableFailure{};
  }
  const PermutationVectorsGuard release{table};
  for (Population* p : table) p->CreatePermutationVectors(&distances.MatrixSize);
  PairComparisons pairs(www, samples, distances, allele_table, table, pair_steps(www, asked, fst_for_mantel, test_on));
  // A pair vector beyond the int range is refused by allocate() before any plan.
  if (const std::uint64_t need = pairs.work_bytes(); pairs.pair_vector_indexable() && !planned_memory_fits(need)) {
    say_pairs_beyond_memory(www, samples, fst_for_mantel, need);
    return 1;
  }
  if (!pairs.allocate()) return 0;

  if (asked || fst_for_mantel) {
    if (!pairs.run_pairs(test_on, plan)) return 0;
    const auto ms = static_cast<long>(static_cast<double>(std::clock() - start) / 1e6 * 1000.0);
    *log_stream << '\n' << ms << " ms to compute pairwise differences" << (test_on ? " and test significance" : "")
                << '\n';
  }
  if (asked) {
    std::vector<my_string> labels;
    for (Population* p : table) labels.push_back(p->name);
    PairwiseReportInput in;
    in.labels = labels;
    in.matrices = &pairs.matrices();
    in.options = report_options(www, data_type_code, test_on, plan.total());
    in.project_path = batch_row_project(www);
    in.batch = batch_rows(www.batch());
    write_pairwise_report(result, *log_stream, in, summary_stats);
  }
  result << std::endl;
  if ((www.TaskNumber & TASK_MANTEL) != 0) {
    mantel.do_mantel_test(pairs.matrices().fst, table, n, result, www.NumPermMantel);
  }
  return 1;
}
