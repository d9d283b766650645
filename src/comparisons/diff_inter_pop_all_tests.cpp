#include <ostream>
#include <string>
#include <vector>

#include "comparisons/diff_inter_pop.h"
#include "comparisons/diff_inter_pop_report.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/tri_mat.h"
#include "input/settings.h"
#include "samples/samples.h"

void DiffInterPop::make_all_tests() {
  if (!samples || !www) {
    message_log.report(ERROR, "DiffInterPop::make_all_tests()", MessageCode::invalid_data_or_output);
    return;
  }
  const ProfileSettings& profile = samples->profile;
  if (profile.GenotypicData && profile.GameticPhase == 0 && profile.RecessiveData) return;
  const int n = static_cast<int>(samples->populations.count());
  if (n < 2 || !www->ResultStream) return;
  std::ostream& out = *www->ResultStream;
  progress_text = "Making population differentiation test...";

  write_exact_test_head(out, profile.GameticPhase != 0);
  steps_done = 0;
  make_diff_test();
  // A stopped run is abandoned: no values of a test that did not run are shown.
  if (www->StopFlag) return;
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.emplace_back(samples->populations[k]->name.view());
  write_exact_test_labels(out, names);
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
      write_pair_exact_test(out, p_value, standard_deviation);
    }
    out << "\n";
  }

  if (www->PrintHistoPopDiff) {
    write_significance_table(out, pair_p_values, n, www->SignLevelPopDiff);
    write_significance_histogram(out, pair_p_values, n, www->SignLevelPopDiff);
  }
  if (untestable) {
    write_untestable_pairs_note(out);
    message_log.report(ERROR, "DiffInterPop::make_diff_test()", MessageCode::unable_build_haplotype_table);
  }
}
