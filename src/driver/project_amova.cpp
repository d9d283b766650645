#include <span>
#include <string>
#include <utility>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_design.h"
#include "amova/index_warning.h"
#include "core/diagnostics.h"
#include "core/message_log.h"
#include "driver/amova_numbering.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "output/sum_stats.h"

namespace {

const char* const project_amova_location = "Project::AMOVA()";

// The AMOVA and the pairwise comparisons that the pass asked for and that could not run
// for `reason`: the indices of the design and the selected pairwise families stand on
// the summary line as N.A., and a WARNING says why.
void report_structure_not_computed(const settings& www, const Samples& samples, const Structure& groups,
                                   const std::string& reason) {
  const long task = www.TaskNumber;
  if ((task & TASK_AMOVA) && www.HaplAMOVA) {
    AmovaDesignFacts facts;
    facts.groups = groups.nb_groups;
    facts.pops_in_first_group =
        groups.groups.empty() || !groups.groups[0] ? 0 : static_cast<int>(groups.groups[0]->count());
    facts.genotypic = samples.profile.GenotypicData != 0;
    facts.phase_known = samples.profile.GameticPhase != 0;
    facts.individual_level = www.IncludeIndividualLevel;
    facts.recessive_alleles = www.RecessiveAllelesEM;
    facts.conventional_fst = www.ComputeConventionalFST;
    report_design_not_estimable(www, choose_amova_design(facts), reason);
  }
  if (!(task & TASK_PAIRWISE_FST) && !www.ComputeDeltaMuSqr) return;
  const bool fst = www.PrintFstVals && (www.ComputePairwiseFST || www.PrintMissIntermatchs);
  const bool pi = www.PrintMissIntermatchs != 0;
  const bool dmusq = www.ComputeDeltaMuSqr != 0;
  summary_stats.store_pairwise_not_computed(static_cast<int>(samples.population_count()), fst, pi, dmusq);
  std::string names;
  const std::pair<bool, const char*> families[] = {{fst, "FST"}, {pi, "PiXY"}, {dmusq, "delta mu-square"}};
  for (const auto& [asked, name] : families) {
    if (!asked) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  if (!names.empty() && !www.in_selection_scan)
    www.diagnostics().warn_user("pairwise comparisons: the " + names +
                                " of the sample pairs are not computed (N.A.): " + reason);
}

}  // namespace

int Project::AMOVA(DistMat& matrix, Haplo_DB& list, Samples& samples_to_test, Structure& groups, TAlleleDB& db,
                   AMOVA_result& result) {
  const long task = www.TaskNumber;
  const bool structured = (task & TASK_AMOVA) && (www.HaplAMOVA || www.LocByLocAMOVA);
  if (structured && !IsAmovaStructure()) {
    message_log.report(WARNING, project_amova_location, MessageCode::project_contains_invalid_data_check);
    // The pairwise comparisons need no groups.
    if (!(task & TASK_PAIRWISE_FST)) return 0;
  }
  if ((structured || www.ComputePairwiseFST || www.PrintMissIntermatchs) &&
      (task & (TASK_AMOVA | TASK_PAIRWISE_FST))) {
    if (www.ComputeDistanceMatrixAMOVA) {
      // The project's computed matrix may have a row per distinct definition.
      const std::span<const int> rows =
          &matrix == &dist_mat ? std::span<const int>(dist_mat_rows) : std::span<const int>();
      if (!list.associate_with2(matrix, rows)) {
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
      matrix.labels = std::move(ids);
    } else if (!list.associate_with1(matrix)) {
      message_log.report(WARNING, project_amova_location, MessageCode::haplotype_list_incompatible_distance_matrix);
      report_structure_not_computed(www, samples_to_test, groups,
                                    "the distance matrix of the project does not fit its haplotype list");
      return 0;
    }
  }
  number_by_groups(samples_to_test, groups);
  www.current_samples = &samples_to_test;
  www.current_structure = &groups;
  www.current_dist_mat = &matrix;
  www.current_haplo_db = &list;
  www.allele_db = &db;
  try {
    Amova analysis(www, groups, samples_to_test, matrix, list, db, mantel, 1, 0, &result);
  } catch (const Amova::AmovaFatalError&) {
    // The AMOVA reported the cause before it gave up.
    return 0;
  }
  return 1;
}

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
