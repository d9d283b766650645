/*
 * Runs the exact test of sample differentiation and writes its section of the result file: banner,
 * memory check, global test, the triangle of pair tests, then the optional significance summaries.
 * Each make_diff_test call leaves its result in p_value, standard_deviation and steps_done, so a
 * result must be written or stored before the next call. The stop flag is read after each test,
 * and a stopped run returns at once with the section left as it stands.
 */
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "comparisons/diff_inter_pop.h"
#include "comparisons/diff_inter_pop_report.h"
#include "core/diagnostics.h"
#include "core/memory_plan.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/tri_mat.h"
#include "input/settings.h"
#include "samples/samples.h"

bool DiffInterPop::runs_tests() const {
  if (!samples || !www || !www->ResultStream || samples->populations.count() < 2) return false;
  // The setting, not the project's RecessiveData, decides whether alleles may be recessive.
  const ProfileSettings& profile = samples->profile;
  // Genotypes of unknown phase (GameticPhase 0) with RecessiveAllelesEM set are not tested; the
  // same data with a known phase are.
  return !(profile.GenotypicData && profile.GameticPhase == 0 && www->RecessiveAllelesEM);
}

void DiffInterPop::report_missing_data(std::ostream& out, const std::vector<std::string>& names) {
  // A haplotype table leaves nothing out.
  if (!genotype_table()) return;
  const TableCategories& sorted = categories(true);
  std::vector<int> loci;
  // A locus past the end of usable_loci has no flag, counts as used and so is not listed.
  for (std::size_t k = 0; k < usable_loci.size(); ++k)
    if (!usable_loci[k]) loci.push_back(static_cast<int>(k) + 1);
  long left_out = 0;
  long total = 0;
  std::vector<long> sizes;
  for (std::size_t k = 0; k < sorted.rows.size(); ++k) {
    // The rows hold only the individuals kept, so those left out are added back: 2 left out and
    // entries of 5 and 3 give a size of 10.
    long size = sorted.left_out[k];
    for (const auto& entry : sorted.rows[k]) size += entry.second;
    sizes.push_back(size);
    left_out += sorted.left_out[k];
    total += size;
  }
  if (loci.empty() && left_out == 0) return;
  const MissingDataLeftOut report{loci, www->AllowedLevelOfMissingData};
  write_missing_data_left_out(out, report, names, sorted.left_out, sizes);
  *log_stream << "\t" << missing_data_left_out_log_line(report, left_out, total) << "\n";
}

void DiffInterPop::warn_if_all_categories_distinct(std::ostream& out) {
  // With a chain length below 1 no test runs, so a warning about its P values would be wrong.
  if (www->NumPermutPopDiff < 1) return;
  const bool genotypes = genotype_table();
  const std::vector<long>& totals = categories(genotypes).totals;
  // One category seen twice is enough to make the test informative. Fewer than two columns make
  // the table untestable, which is a different case from P = 1.
  if (totals.size() < 2 || std::any_of(totals.begin(), totals.end(), [](long t) { return t != 1; })) return;
  const std::string text = genotypes ? all_genotypes_distinct_warning()
                                     : all_haplotypes_distinct_warning(www->InferHaplotypeDefinitionFromDistanceMatrix != 0);
  www->diagnostics().warn_user(text);
  write_exact_test_warning(out, text);
}

bool DiffInterPop::tables_fit(std::ostream& out) {
  const auto n = static_cast<std::uint64_t>(samples->populations.count());
  const auto columns = static_cast<std::uint64_t>(categories(genotype_table()).totals.size());
  const ChainPlan chain = chain_plan(www->NumPermutPopDiff);
  std::uint64_t need = bytes_of(static_cast<std::uint64_t>(chain.batches) + 2, sizeof(double));
  // Two int tables of n rows: 3 samples and 10 columns count 2 x 30 ints. The next term then adds
  // 3 * 4 / 2 + 3 = 9 doubles.
  need = bytes_sum(need, bytes_of(bytes_of(n, columns), 2 * sizeof(int)));
  need = bytes_sum(need, bytes_of(n * (n + 1) / 2 + n, sizeof(double)));
  if (planned_memory_fits(need)) return true;
  const std::string reason = "its chains of " + std::to_string(www->NumPermutPopDiff) + " steps " +
                             need_beyond_memory(need);
  out << "\nThe exact test of differentiation is not computed (N.A.): " << reason << "\n";
  www->diagnostics().warn_user("exact test of differentiation: not computed (N.A.): " + reason);
  return false;
}

void DiffInterPop::make_all_tests() {
  if (!samples || !www) {
    message_log.report(ERROR, "DiffInterPop::make_all_tests()", MessageCode::invalid_data_or_output);
    return;
  }
  if (!runs_tests()) return;
  const ProfileSettings& profile = samples->profile;
  const int n = static_cast<int>(samples->populations.count());
  std::ostream& out = *www->ResultStream;
  progress_text = "Making population differentiation test...";

  write_exact_test_head(out, profile.GameticPhase != 0);
  // Comes after the banner, so that the N.A. line stands under the section's heading.
  if (!tables_fit(out)) return;
  // make_diff_test changes nothing when the chain length is below 1, so an old step count would
  // otherwise be printed. The pair loop resets it for the same reason.
  steps_done = 0;
  make_diff_test();
  // A stopped run is abandoned: no values of a test that did not run are shown.
  if (www->StopFlag) return;
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.emplace_back(samples->populations[k]->name.view());
  write_exact_test_labels(out, names);
  report_missing_data(out, names);
  warn_if_all_categories_distinct(out);
  write_global_exact_test(out, p_value, standard_deviation, steps_done);

  write_pair_exact_tests_head(out, www->NumPermutPopDiff, n);
  TriMat pair_p_values(n);
  for (int i = 0; i < n; ++i) {
    write_pair_exact_tests_row(out, i);
    for (int j = 0; j < i; ++j) {
      steps_done = 0;
      make_diff_test(i, j);
      if (www->StopFlag) return;
      pair_p_values(i, j) = p_value;
      write_pair_exact_test(out, p_value, standard_deviation, steps_done);
    }
    out << "\n";
  }

  if (www->PrintHistoPopDiff) {
    write_significance_table(out, pair_p_values, n, www->SignLevelPopDiff);
    write_significance_histogram(out, pair_p_values, n, www->SignLevelPopDiff);
  }
  // The flag belongs to the object, starts at the constructor's value and is not reset between
  // tests, so one untestable table is enough for the note, which is written once.
  if (untestable) {
    write_untestable_pairs_note(out);
    message_log.report(ERROR, "DiffInterPop::make_diff_test()", MessageCode::unable_build_haplotype_table);
  }
}
