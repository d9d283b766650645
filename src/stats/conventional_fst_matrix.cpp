#include <algorithm>
#include <ctime>
#include <iomanip>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "popdata/allele.h"
#include "popdata/slot_access.h"
#include "stats/pop_genetics.h"

namespace {

constexpr const char* kLocation = "PopGenetics::compute_dist_mat_for_conventional_FST()";

// 1 when some usable locus carries different allele records in the two haplotypes,
// neither of them the missing-data allele.
double allele_difference(const HaploDef* a, const HaploDef* b, const std::vector<std::uint8_t>& usable, char missing) {
  if (!a || !b) return 0.0;
  const char missing_text[2] = {missing, '\0'};
  const std::size_t L = std::min({a->alleles.size(), b->alleles.size(), usable.size()});
  for (std::size_t k = 0; k < L; ++k) {
    if (!usable[k]) continue;
    const TAllele* x = a->alleles[k];
    const TAllele* y = b->alleles[k];
    if (!x || !y || x == y) continue;
    if (x->name.view() == missing_text || y->name.view() == missing_text) continue;
    return 1.0;
  }
  return 0.0;
}

}  // namespace

int PopGenetics::compute_dist_mat_for_conventional_FST(std::ostream& out, settings& www) {
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, kLocation, MessageCode::haplotype_list_empty);
    return 0;
  }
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
  const bool by_alleles = data_type_code == MICROSAT || data_type_code == STANDARD;
  const bool all_differ = data_type_code == DNA || data_type_code == RFLP;
  for (int i = 0; i < n; ++i) {
    const HaploFreq* hi = slot_at(hapl_list, i);
    for (int j = 0; j < i; ++j) {
      if (all_differ) {
        M(i, j) = 1.0;
      } else if (by_alleles) {
        const HaploFreq* hj = slot_at(hapl_list, j);
        M(i, j) = allele_difference(hi ? hi->def : nullptr, hj ? hj->def : nullptr, locus_usable, profile.MissingData);
      }
    }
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
