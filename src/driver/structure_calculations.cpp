#include <ctime>
#include <string>

#include "comparisons/diff_inter_pop.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/restore_on_exit.h"
#include "driver/project.h"
#include "driver/run_checks.h"

namespace {

void remove_task(long& mask, long bit) {
  if (mask & bit) mask -= bit;
}

// The anchors of the pass: group pass (pooled samples) or population pass.
my_string pass_anchor(const Samples& samples, const char* group_key, const char* population_key) {
  return my_string(samples.group_level ? group_key : population_key);
}

}  // namespace

void Project::GenStructCalculations(std::ostream& out) {
  long& task = www.TaskNumber;
  if (profile.GenotypicData == 0) {
    note_microsat_skip_if_microsat();
  } else if (profile.RecessiveData) {
    note_microsat_skip_if_microsat();
    remove_task(task, TASK_AMOVA);
    remove_task(task, TASK_PAIRWISE_FST);
    out << "\n\nThe computation of AMOVA and PAIRWISE FST is" << "\nnot implemented yet with recessive data, sorry\n"
        << std::endl;
  } else {
    if (profile.GameticPhase == 0 && www.ComputeConventionalFST) {
      const char* const notice[] = {"\n\nThe computation of AMOVA with the option \"CONVENTIONAL FST\" is",
                                    "\nnot possible with unknown gametic phase data.\n",
                                    "SKIPPING COMPUTATION OF GENETIC STRUCTURE\n"};
      for (std::ostream* stream : {&out, log_stream}) *stream << notice[0] << notice[1] << notice[2] << std::endl;
      message_log.report(WARNING, "GenStructCalculations()",
                         MessageCode::unable_compute_genetic_structure_current_settings);
      remove_task(task, TASK_AMOVA);
      remove_task(task, TASK_PAIRWISE_FST);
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

  const long t = task;
  const bool structured = (t & TASK_AMOVA) && (www.HaplAMOVA || www.LocByLocAMOVA);
  if (t & (TASK_AMOVA | TASK_PAIRWISE_FST | TASK_EXACT_DIFFERENTIATION | TASK_MANTEL)) {
    if (section_output_enabled && (structured || (t & (TASK_PAIRWISE_FST | TASK_EXACT_DIFFERENTIATION))))
      www.add_result_folder(2, pass_anchor(*samples, "_gr_gen_struct", "_pop_gen_struct"),
                            my_string(samples->group_level ? "Genetic structure (samp=group)"
                                                           : "Genetic structure (samp=pop)"));
    if ((structured || (t & TASK_PAIRWISE_FST)) && www.ResultStream) {
      const std::string rule(79, '=');
      *www.ResultStream << rule << "\n" << "== GENETIC STRUCTURE ANALYSIS\n" << rule << "\n\n";
    }
  }

  if ((www.ComputeDistanceMatrixAMOVA || www.ComputeConventionalFST) &&
      (((t & TASK_AMOVA) && www.HaplAMOVA) ||
       ((t & TASK_PAIRWISE_FST) && (www.ComputePairwiseFST || www.UnequalPopSizeDiv || www.PrintMissIntermatchs)) ||
       (t & TASK_MANTEL))) {
    calc_dist_matrix(www.DistanceMethodAMOVA, www.GammaAValueAMOVA, true);
    if (www.PrintDistanceMatrix || www.PrintMinSpannNetworkGlob) output_structure_distances();
  }

  if (task & (TASK_AMOVA | TASK_PAIRWISE_FST | TASK_MANTEL)) {
    if ((www.HaplAMOVA || www.LocByLocAMOVA) && !www.in_selection_scan)
      *log_stream << "\t\tComputing F statistics ...\n";
    const std::clock_t start = std::clock();
    if (!www.in_selection_scan) progress_text = "Computing population genetic structure...";
    if (www.HaplAMOVA) {
      if (section_output_enabled) www.add_result_link(2, pass_anchor(*samples, "_gr_amova", "_pop_amova"), my_string("AMOVA"));
      AMOVA(dist_mat, haplo_db, *samples, *structure, allele_db, amova_result);
    } else if (task & (TASK_PAIRWISE_FST | TASK_MANTEL)) {
      // Without the AMOVA table only the pairwise comparisons (and the Mantel test) run.
      RestoreOnExit keep(task);
      if ((task & TASK_AMOVA) && !(task & TASK_MANTEL)) task -= TASK_AMOVA;
      AMOVA(dist_mat, haplo_db, *samples, *structure, allele_db, amova_result);
    }
    if (www.LocByLocAMOVA) {
      RestoreOnExit keep(task, www.ComputePairwiseFST, www.ComputeDeltaMuSqr);
      task = TASK_AMOVA;
      www.ComputePairwiseFST = 0;
      www.ComputeDeltaMuSqr = 0;
      AMOVA(out);
    }
    if (!www.in_selection_scan) *log_stream << "\t\tdone ! (" << elapsed_ms(start) << " ms)\n";
  }

  if (task & TASK_EXACT_DIFFERENTIATION) {
    www.add_result_link(2, pass_anchor(*samples, "_gr_exct_tests", "_pop_exct_tests"), my_string("Exact tests"));
    DiffInterPop test(0, &www, samples.get());
    // Genotype tables use the loci the AMOVA's distances use.
    if (test.runs_tests() && test.genotype_table()) test.usable_loci = usable_loci(haplo_db);
    test.make_all_tests();
  }
}
