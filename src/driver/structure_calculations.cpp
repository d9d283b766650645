#include <ctime>
#include <string>

#include "comparisons/diff_inter_pop.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/restore_on_exit.h"
#include "driver/project.h"
#include "driver/run_checks.h"
#include "driver/structure_not_computed.h"
#include "output/sum_stats.h"
#include "samples/structure_copy_counts.h"

namespace {

// The anchors of the pass: group pass (pooled samples) or population pass.
my_string pass_anchor(const Samples& samples, const char* group_key, const char* population_key) {
  return my_string(samples.group_level ? group_key : population_key);
}

// The structure's distances are read only as sums over pairs of gene copies, by the
// AMOVA, the pairwise comparisons and the FSTs of the Mantel test: no matrix or
// spanning network printed, no conventional F-statistics.
bool distances_read_as_sums(const settings& www) {
  return !www.ComputeConventionalFST && !www.PrintDistanceMatrix && !www.PrintMinSpannNetworkGlob;
}

}  // namespace

void Project::GenStructCalculations(std::ostream& out) {
  long& task = www.TaskNumber;
  // What a refusal takes out of the settings holds for this pass only.
  RestoreOnExit keep_for_pass(task, www.ComputeConventionalFST, www.ComputePairwiseFST, www.PrintFstVals);
  bool amova_refused = false;
  PairwiseFamilies fsts_refused;
  if (profile.GenotypicData == 0) {
    note_microsat_skip_if_microsat();
  } else if (profile.GameticPhase == 0 && www.RecessiveAllelesEM) {
    note_microsat_skip_if_microsat();
    amova_refused = refuse_structure_of_recessive_alleles(www, *samples, *structure, out);
  } else {
    if (profile.GameticPhase == 0 && www.ComputeConventionalFST) {
      amova_refused = amova_asked(www);
      fsts_refused = refuse_conventional_fst_of_unknown_phase(www, *samples, *structure, out);
    }
    *log_stream << "\tConverting phenotypic to haplotypic data ...\n";
    const std::clock_t start = std::clock();
    if (!haplo_defs_built) {
      samples->build_haplotype_definitions(haplo_db, www);
      haplo_defs_built = 1;
    }
    if (!haplo_list_decoded) {
      decode_haplotype_list(allele_db);
      haplo_list_decoded = 1;
    }
    *log_stream << "\tdone ! (" << elapsed_ms(start) << " ms)\n";
    note_microsat_skip_if_microsat();
  }
  if (amova_asked(www) && every_group_holds_one_sample(*structure)) {
    refuse_amova_of_one_sample_groups(www, *samples, *structure, out);
    amova_refused = true;
  }

  const long t = task;
  const bool structured = amova_asked(www);
  const bool pairs = pairs_compared();
  if (t & (TASK_AMOVA | TASK_PAIRWISE_FST | TASK_EXACT_DIFFERENTIATION | TASK_MANTEL)) {
    if (structured || pairs || (t & TASK_EXACT_DIFFERENTIATION))
      www.add_result_folder(2, pass_anchor(*samples, "_gr_gen_struct", "_pop_gen_struct"),
                            my_string(samples->group_level ? "Genetic structure (samp=group)"
                                                           : "Genetic structure (samp=pop)"));
    if ((structured || pairs) && www.ResultStream) {
      const std::string rule(79, '=');
      *www.ResultStream << rule << "\n" << "== GENETIC STRUCTURE ANALYSIS\n" << rule << "\n\n";
    }
  }

  if ((www.ComputeDistanceMatrixAMOVA || www.ComputeConventionalFST) &&
      (((t & TASK_AMOVA) && www.HaplAMOVA) ||
       ((t & TASK_PAIRWISE_FST) && (www.ComputePairwiseFST || www.UnequalPopSizeDiv || www.PrintMissIntermatchs)) ||
       (t & TASK_MANTEL))) {
    calc_dist_matrix(www.DistanceMethodAMOVA, www.GammaAValueAMOVA, true, distances_read_as_sums(www),
                     structure_copy_counts(haplo_db, *samples, *structure));
    if (www.PrintDistanceMatrix || www.PrintMinSpannNetworkGlob) output_structure_distances();
  }

  if (task & (TASK_AMOVA | TASK_PAIRWISE_FST | TASK_MANTEL)) {
    if (www.HaplAMOVA || www.LocByLocAMOVA) *log_stream << "\t\tComputing F statistics ...\n";
    const std::clock_t start = std::clock();
    progress_text = "Computing population genetic structure...";
    if (www.HaplAMOVA && !amova_refused) {
      // Without bit 512 the call runs the pairwise comparisons alone: no AMOVA section,
      // so no menu entry of that name.
      if (task & TASK_AMOVA)
        www.add_result_link(2, pass_anchor(*samples, "_gr_amova", "_pop_amova"), my_string("AMOVA"));
      AMOVA(dist_mat, haplo_db, *samples, *structure, allele_db, amova_result);
    } else if (task & (TASK_PAIRWISE_FST | TASK_MANTEL)) {
      // Without the AMOVA table only the pairwise comparisons (and the Mantel test) run.
      RestoreOnExit keep(task);
      if ((task & TASK_AMOVA) && !(task & TASK_MANTEL)) task -= TASK_AMOVA;
      AMOVA(dist_mat, haplo_db, *samples, *structure, allele_db, amova_result);
    }
    // The comparisons start with no pairwise value: the FSTs refused go in once they ran.
    www.sum_stats().store_pairwise_not_computed(static_cast<int>(samples->population_count()), fsts_refused.fst,
                                              false, false);
    if (www.LocByLocAMOVA && !amova_refused) {
      RestoreOnExit keep(task, www.ComputePairwiseFST, www.ComputeDeltaMuSqr);
      task = TASK_AMOVA;
      www.ComputePairwiseFST = 0;
      www.ComputeDeltaMuSqr = 0;
      AMOVA(out);
    }
    *log_stream << "\t\tdone ! (" << elapsed_ms(start) << " ms)\n";
  }

  if (task & TASK_EXACT_DIFFERENTIATION) {
    www.add_result_link(2, pass_anchor(*samples, "_gr_exct_tests", "_pop_exct_tests"), my_string("Exact tests"));
    DiffInterPop test(0, &www, samples.get());
    // Genotype tables use the loci the AMOVA's distances use.
    if (test.runs_tests() && test.genotype_table())
      test.usable_loci = usable_loci(haplo_db, structure_copy_counts(haplo_db, *samples, *structure));
    test.make_all_tests();
  }
}
