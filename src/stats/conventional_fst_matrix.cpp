#include <ctime>
#include <iomanip>
#include <memory>
#include <new>
#include <ostream>

#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "stats/pop_genetics.h"

namespace {

constexpr const char* kLocation = "PopGenetics::compute_dist_mat_for_conventional_FST()";

}  // namespace

int PopGenetics::compute_dist_mat_for_conventional_FST(std::ostream& out, settings& www) {
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, kLocation, MessageCode::haplotype_list_empty);
    return 0;
  }
  // A row per entry: every entry differs from every other.
  distance_rows.clear();
  if (data_type_code == FREQUENCY) {
    auto constant = std::make_unique<RectMat>(2, 2);
    constant->uniform = 1;
    constant->diagonal = 0.0;
    constant->off_diagonal = 1.0;
    distance_matrix = std::move(constant);
    return 1;
  }
  distance_matrix.reset();
  const int n = num_entries;
  if (n <= 0) {
    message_log.report(ERROR, kLocation, MessageCode::haplotype_list_empty);
    return 0;
  }
  try {
    distance_matrix = std::make_unique<RectMat>(n, n);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, kLocation, MessageCode::not_enough_memory);
    return 0;
  }
  RectMat& M = *distance_matrix;
  *log_stream << "\t\tBeginning distance computations ...\n";
  const std::clock_t start = std::clock();
  // Haplotype frequencies only: every haplotype of the list (a name, or a class of the
  // merge) differs from every other, whatever their alleles, missing ones included.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) M(i, j) = 1.0;
    update_progress();
    if (www.StopFlag) {
      // A stopped run must not leave a half-filled matrix to later analyses.
      distance_matrix.reset();
      return 0;
    }
    M(i, i) = 0.0;
  }
  *log_stream << "\t\t\tdone ! (" << elapsed_ms(start) << " ms)\n";
  if (out.fail()) return 1;
  *log_stream << "\t\tWriting matrix to file ...\n";
  out << std::fixed << std::showpoint << std::setprecision(4);
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < k; ++j) out << std::setw(8) << M(k, j);
    out << std::setw(8) << ' ';
    for (int j = k + 1; j < n; ++j) out << std::setw(8) << M(k, j);
    out << '\n';
  }
  *log_stream << "\t\t\tdone ! (" << elapsed_ms(start) << " ms)\n";
  return 1;
}
