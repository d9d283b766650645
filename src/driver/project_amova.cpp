/*
 * Runs one global AMOVA, with its pairwise comparisons and Mantel test, on the objects the caller
 * passes. The haplotype list is first tied to the distances, then the gene copies are checked
 * against the int range, the samples are numbered group by group, and the shared settings are
 * pointed at the objects before the analysis starts. A failed check ends the call with 0 before
 * any sample is renumbered or any of those pointers changes.
 */
#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "core/message_log.h"
#include "driver/amova_numbering.h"
#include "driver/project.h"
#include "driver/structure_not_computed.h"
#include "input/haplo_def.h"

namespace {

const char* const project_amova_location = "Project::AMOVA()";

// The AMOVA and the pairwise comparisons that the pass asked for and that could not run
// for `reason`.
void report_structure_not_computed(const settings& www, const Samples& samples, const Structure& groups,
                                   const std::string& reason) {
  if ((www.TaskNumber & TASK_AMOVA) && www.HaplAMOVA) report_amova_not_computed(www, samples, groups, reason);
  report_pairwise_not_computed(www, samples, pairwise_families_asked(www), reason);
}

// Why the AMOVA cannot take the gene copies of the structure's samples: its permutation
// vector is indexed by int. Empty when they fit; the message says the true sum.
std::string gene_copies_refusal(const Structure& groups) {
  // Summed as a double because the total may exceed the int range that is being tested. Empty
  // slots of a group count as populations but add no copies.
  double copies = 0.0;
  long populations = 0;
  for (const auto& group : groups.groups) {
    if (!group) continue;
    for (long j = 0; j < group->count(); ++j, ++populations)
      if (const Population* p = (*group)[j]) copies += p->sample_size;
  }
  // The first test keeps the cast to int in range. For 3 samples the message gives 2147483647 - 1
  // - 3 = 2147483643 as the most copies.
  if (populations < INT_MAX && amova_sizes_fit_int(copies, static_cast<int>(populations))) return "";
  return "the samples of its structure hold " + std::to_string(static_cast<long long>(copies)) +
         " gene copies, more than the " + std::to_string(std::max(0L, INT_MAX - 1 - populations)) +
         " an AMOVA of " + std::to_string(populations) + " samples can permute";
}

}  // namespace

int Project::AMOVA(DistMat& matrix, Haplo_DB& list, Samples& samples_to_test, Structure& groups, TAlleleDB& db,
                   AMOVA_result& result) {
  const long task = www.TaskNumber;
  // The allele table stands in for the project's own computed matrix only; another matrix passed
  // in is read itself.
  const LocusAlleleTable* table =
      &matrix == &dist_mat && www.ComputeDistanceMatrixAMOVA && locus_table ? &*locus_table : nullptr;
  const bool structured = amova_asked(www);
  const bool mantel_fst = mantel.needs_pairwise_fst(task);
  if (structured && !IsAmovaStructure()) {
    message_log.report(WARNING, project_amova_location, MessageCode::project_contains_invalid_data_check);
    // The pairwise comparisons need no groups.
    if (!pairs_compared()) return 0;
  }
  // The list is tied to distances only when a scheduled task or the Mantel test's FSTs will read
  // them.
  if (((structured || www.ComputePairwiseFST || www.PrintMissIntermatchs) &&
       (task & (TASK_AMOVA | TASK_PAIRWISE_FST))) ||
      mantel_fst) {
    if (www.ComputeDistanceMatrixAMOVA) {
      // The project's computed distances may have a row per distinct definition, in a
      // matrix or an allele table.
      const std::span<const int> rows =
          &matrix == &dist_mat ? std::span<const int>(dist_mat_rows) : std::span<const int>();
      if (!(table ? list.associate_with_rows(table->haplotypes, rows) : list.associate_with2(matrix, rows))) {
        message_log.report(ERROR, project_amova_location, MessageCode::haplotype_list_incompatible_distance_matrix);
        report_structure_not_computed(www, samples_to_test, groups,
                                      "the distances between the haplotypes could not be computed (the log says why)");
        return 0;
      }
      std::vector<my_string> ids;
      for (long i = 0; i < list.haplotypes.count(); ++i) {
        const HaploDef* def = list.haplotypes[i];
        ids.push_back(def ? def->id : my_string(""));
      }
      // Labels follow the order of the list, with an empty one for a null entry, so positions stay
      // aligned.
      matrix.labels = std::move(ids);
    } else if (!list.associate_with1(matrix)) {
      message_log.report(WARNING, project_amova_location, MessageCode::haplotype_list_incompatible_distance_matrix);
      report_structure_not_computed(www, samples_to_test, groups,
                                    "the distance matrix of the project does not fit its haplotype list");
      return 0;
    }
  }
  if (const std::string refusal = gene_copies_refusal(groups); !refusal.empty()) {
    report_structure_not_computed(www, samples_to_test, groups, refusal);
    return 0;
  }
  number_by_groups(samples_to_test, groups);
  // These pointers stay set after the call, also when the analysis gives up, so the caller's
  // objects must outlive any later use through the settings.
  www.current_samples = &samples_to_test;
  www.current_structure = &groups;
  www.current_dist_mat = &matrix;
  www.current_haplo_db = &list;
  www.allele_db = &db;
  try {
    // Constructing the object runs the whole analysis; what the caller keeps is in `result`.
    Amova analysis(www, groups, samples_to_test, matrix, list, db, mantel, 1, 0, &result, table);
  } catch (const Amova::AmovaFatalError&) {
    // The AMOVA reported the cause before it gave up.
    return 0;
  }
  return 1;
}

// Numbers grouped samples first, in group order, then the rest in list order. With samples A, B,
// C, D and groups {C, A} and {D}, C gets 0, A 1, D 2 and B 3. The -1 set at the start marks a
// sample as unnumbered, so one that appears in two groups keeps its first number. Group members
// must point into `samples_to_test`, or their old numbers are not cleared.
void number_by_groups(Samples& samples_to_test, const Structure& groups) {
  for (long i = 0; i < samples_to_test.populations.count(); ++i)
    if (Population* p = samples_to_test.populations[i]) p->number = -1;
  int next = 0;
  for (const auto& group : groups.groups) {
    if (!group) continue;
    for (long i = 0; i < group->count(); ++i) {
      Population* p = (*group)[i];
      if (p && p->number == -1) p->number = next++;
    }
  }
  for (long i = 0; i < samples_to_test.populations.count(); ++i) {
    Population* p = samples_to_test.populations[i];
    if (p && p->number == -1) p->number = next++;
  }
}
