#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "driver/project.h"
#include "driver/run_checks.h"
#include "driver/structure_not_computed.h"

namespace {

const char* const run_checks_location = "Project::make_run_possible()";

// The distances asked for are replaced by others: worth a word beyond the log.
std::string no_distance_matrix_read(bool frequencies) {
  return std::string("ComputeDistanceMatrixAMOVA=0 asks for the project's distance matrix, and none was read (a "
                     "[[DistanceMatrix]] is read where it stands after [Data], but not among the samples): ") +
         (frequencies ? "the F-statistics are computed on the haplotype frequencies"
                      : "the distances are computed from the data");
}

void remove_task(long& mask, long bit) {
  if (mask & bit) mask -= bit;
}

// Sequences written under different names with the same text: without the merge key
// each name is a haplotype of its own, which a project written one line per sequence
// does not mean. The list was decoded just before: its distinct texts are known.
void warn_of_repeated_sequences(Haplo_DB& list, const settings& www) {
  const std::vector<int> rows = list.decoded_definition_rows();
  if (rows.empty()) return;
  const auto distinct = static_cast<std::size_t>(*std::max_element(rows.begin(), rows.end()) + 1);
  const std::size_t repeats = rows.size() - distinct;
  if (repeats == 0) return;
  www.diagnostics().warn_user(
      std::to_string(repeats) + (repeats == 1 ? " sequence repeats" : " sequences repeat") +
      " another under a different name (" + std::to_string(distinct) + " distinct sequences under " +
      std::to_string(rows.size()) + " names): each name is a haplotype of its own, so the number of haplotypes, "
      "the gene diversity and Fu's Fs count them apart; InferHaplotypeDefinitionFromDistanceMatrix=1 makes "
      "identical sequences one haplotype");
}

}  // namespace

void note_microsat_skip() { *log_stream << "\nSkipping microsat repeat length detection\n"; }

void note_microsat_skip_if_microsat() {
  if (data_type_code == MICROSAT) note_microsat_skip();
}

int Project::IsAmovaStructure() {
  const char* const where = "Project::IsAmovaStructure()";
  // Without groups the project's samples are not grouped either: that is all there is
  // to say (its samples exist, and no group holds one of them only).
  if (structure->nb_groups == 0) {
    message_log.report(WARNING, where, MessageCode::no_group_s_defined);
    return 0;
  }
  int ok = 1;
  if (structure->nb_grouped_samples == 0) {
    message_log.report(WARNING, where, MessageCode::no_samples_defined);
    ok = 0;
  }
  if (structure->nb_grouped_samples == structure->nb_groups && structure->nb_grouped_samples != 1) {
    message_log.report(WARNING, where, MessageCode::invalid_structure_only_one_population_per);
    ok = 0;
  }
  return ok;
}

bool Project::prepare_allele_vectors() {
  std::ostream& log = *log_stream;
  const long task = www.TaskNumber;
  www.allele_db = &allele_db;
  samples->set_allele_database(&allele_db);
  if (samples->population_count() == 0) {
    message_log.report(ERROR, run_checks_location, MessageCode::no_samples_defined);
    return false;
  }
  samples->populations[0]->make_all_blanks(&locus_separator);
  if (samples->profile.GenotypicData) {
    const std::clock_t start = std::clock();
    log << "\t\tBuilding vectors of alleles...";
    samples->build_allele_database(locus_separator);
    log << "\n\t\tdone in " << elapsed_ms(start) << " ms\n";
  }
  auto decode_with_log = [&] {
    const std::clock_t start = std::clock();
    log << "\t\tBuilding vectors of alleles...";
    decode_haplotype_list(allele_db);
    haplo_list_decoded = 1;
    log << "\n\t\tdone in " << elapsed_ms(start) << " ms\n";
  };
  if (profile.GenotypicData == 0 && !haplo_list_decoded) decode_with_log();
  if (!samples->verify_data()) return false;

  if (profile.GenotypicData != 0 &&
      (profile.GameticPhase != 0 ||
       (www.RecessiveAllelesEM == 0 &&
        ((task & (TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY)) || www.DetectSelectedLoci)))) {
    if (!haplo_defs_built) {
      const std::clock_t start = std::clock();
      log << "\t\tProcessing phenotypes into pseudo-haplotypes...";
      samples->build_haplotype_definitions(haplo_db, www);
      log << "\n\t\tdone in " << elapsed_ms(start) << " ms\n";
      haplo_defs_built = 1;
    }
    if (!haplo_list_decoded) decode_with_log();
  }
  return true;
}

void Project::choose_structure_distances() {
  std::ostream& log = *log_stream;
  bool user_matrix = false;
  if (www.ComputeConventionalFST) {
    www.ComputeDistanceMatrixAMOVA = 1;
  } else if (www.ComputeDistanceMatrixAMOVA == 0) {
    if (dist_mat.MatrixSize == 0) {
      log << "    !!!No matrix was specified in input file, Zelmoran will compute it from the data\n";
      www.diagnostics().warn_on_standard_error(no_distance_matrix_read(data_type_code == FREQUENCY));
      www.ComputeDistanceMatrixAMOVA = 1;
    } else {
      user_matrix = true;
    }
  }
  if (user_matrix) return;
  if (data_type_code == FREQUENCY) {
    if (dist_mat.MatrixSize == 0 && www.ComputeConventionalFST == 0) {
      log << "   !!!No molecular information is available for testing genetic structure,\n"
          << "      haplotype frequencies will be used, and conventional Fst will be computed\n";
      www.ComputeDistanceMatrixAMOVA = 1;
    }
    www.ComputeConventionalFST = 1;
  }
  if (www.ComputeDistanceMatrixAMOVA == 1 && !haplo_list_decoded &&
      (data_type_code == MICROSAT || data_type_code == STANDARD || data_type_code == FREQUENCY) &&
      profile.GenotypicData == 0) {
    decode_haplotype_list(allele_db);
    haplo_list_decoded = 1;
  }
}

void Project::drop_structure_tasks_without_their_data() {
  std::ostream& log = *log_stream;
  long& task = www.TaskNumber;
  // A structure whose every group holds one sample is refused pass by pass: the pooled
  // groups of the group pass make a structure of their own.
  if (amova_asked(www) && !IsAmovaStructure() && !every_group_holds_one_sample(*structure)) {
    remove_task(task, TASK_AMOVA);
    const char* const notice = "  An AMOVA analysis was selected and no Genetic structure\n";
    const char* const skipped = "  is defined, AMOVA task is skipped.";
    log << notice << skipped << std::endl;
    if (www.ResultStream) *www.ResultStream << notice << skipped << std::endl;
    www.diagnostics().warn_on_standard_error(
        "the AMOVA (TaskNumber bit 512) was not performed: the project defines no groups of samples (no "
        "[[Structure]] section with groups)");
  }
  // The bit alone chooses no AMOVA: its keys do, and without one nothing runs.
  if ((task & TASK_AMOVA) && !www.HaplAMOVA && !www.LocByLocAMOVA)
    www.diagnostics().warn_user(
        "the AMOVA (TaskNumber bit 512) was not performed: it needs HaplAMOVA=1 or LocByLocAMOVA=1");
  // The Mantel test correlates the matrices of the project's [MANTEL] section: without
  // one there is nothing to test, and the other analyses run as asked.
  if ((task & TASK_MANTEL) && mantel.UsedYMatrixLabels.empty()) {
    remove_task(task, TASK_MANTEL);
    www.diagnostics().warn_user(
        "the Mantel test (TaskNumber bit 65536) was not performed: the project has no [MANTEL] section");
  }
}

void Project::check_selected_settings() {
  std::ostream& log = *log_stream;
  long& task = www.TaskNumber;
  log << "  check selected settings..." << std::endl;
  if (www.MarkovChainDememorisationStepsLD < 500) {
    log << " Too few steps for dememorization (" << www.MarkovChainDememorisationStepsLD
        << " ) in linkage disequilibrium test, setting it to 1000...\n";
    www.MarkovChainDememorisationStepsLD = 1000;
  }
  if (www.MarkovChainDememorisationStepsHW < 500) {
    log << " Too few steps for dememorization (" << www.MarkovChainDememorisationStepsHW
        << " ) in Hardy-Weinberg disequilibrium test, setting it to 1000...\n";
    www.MarkovChainDememorisationStepsHW = 1000;
  }
  log << "  done!" << std::endl;
  if (data_type_code == FREQUENCY) www.InferHaplotypeDefinitionFromDistanceMatrix = 0;
  // The setting decides for every analysis whether recessive alleles are considered;
  // either way the user must learn that it silently changed the results.
  if (profile.GenotypicData != 0 && profile.RecessiveData != 0 && www.RecessiveAllelesEM == 0)
    www.diagnostics().warn_user(
        "the project has RecessiveData=1 but the setting RecessiveAllelesEM is 0, which wins: \"" +
        profile.RecessiveAllele.str() + "\" is read as an ordinary allele");
  if (www.RecessiveAllelesEM != 0 && (task & (TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY)))
    www.diagnostics().warn_user(
        "standard and molecular diversity indices are not computed with RecessiveAllelesEM=1: "
        "their summary statistics (K, H, S, Pi and their means and totals) are not available");
  // The fixed coefficient is a value of the inbreeding model, which only the estimate key
  // turns on: without it the EM has no inbreeding, and the user must learn the value is
  // not used.
  if ((task & TASK_HAPLOTYPE_FREQUENCIES) && www.EMInbreedingFixedVal != 0.0 && www.EMEstimateInbreedingCoeff == 0) {
    std::ostringstream value;
    value << www.EMInbreedingFixedVal;
    www.diagnostics().warn_user("EMInbreedingFixedVal=" + value.str() +
                                " is not used: the EM takes an inbreeding coefficient only with "
                                "EMEstimateInbreedingCoeff=1");
  }
  // The sampler has no recessive-allele model: an apparent homozygote stays one.
  if ((task & TASK_HAPLOTYPE_FREQUENCIES) && www.GibbsInferGamPhase && www.RecessiveAllelesEM &&
      profile.GenotypicData != 0 && profile.GameticPhase == 0)
    www.diagnostics().warn_user(
        "the pseudo-Gibbs phase sampler (GibbsInferGamPhase) has no recessive-allele model: with "
        "RecessiveAllelesEM=1 it reads every apparent homozygote as a homozygote, and its phases and frequencies "
        "ignore recessive alleles");
  if ((task & TASK_HARDY_WEINBERG) && www.RecessiveAllelesEM) {
    log << "   !!!Hardy-Weinberg disequilibrium test is not possible with recessive data,\n"
        << "      skipping task...\n";
    remove_task(task, TASK_HARDY_WEINBERG);
  }
  if (!www.InferHaplotypeDefinitionFromDistanceMatrix && profile.GenotypicData == 0 &&
      (data_type_code == DNA || data_type_code == RFLP))
    warn_of_repeated_sequences(haplo_db, www);
  if ((www.InferHaplotypeDefinitionFromDistanceMatrix || www.EliminateRedondHaplodefs) &&
      (profile.GenotypicData == 0 || profile.GameticPhase != 0)) {
    eliminate_redond_haplodef();
    if (www.ComputeDistanceMatrixAMOVA) dist_mat.clear();
  }
  // Chakraborty's test stays: its section says, sample by sample, that it does not run.
  if (data_type_code == MICROSAT) remove_task(task, TASK_EWENS_WATTERSON);
  if (profile.GenotypicData != 0 && profile.GameticPhase == 0) {
    www.PrintMinSpannNetworkPop = 0;
    www.PrintMinSpannNetworkGlob = 0;
    www.PrintDistanceMatrix = 0;
    www.PrintPopDistMat = 0;
    www.PrintHaplDistMat = 0;
  }
}

void Project::drop_within_sample_tasks_without_their_keys() {
  long& task = www.TaskNumber;
  // Without its key the test writes its heading over an empty table: the bit alone
  // asks for nothing that runs.
  if ((task & TASK_HARDY_WEINBERG) && www.MakeHWExactTest == 0) {
    remove_task(task, TASK_HARDY_WEINBERG);
    www.diagnostics().warn_user(
        "the Hardy-Weinberg test (TaskNumber bit 32) was not performed: it needs MakeHWExactTest=1");
  }
  // Genotypes of unknown phase have their haplotype frequencies only from an estimate,
  // which one of these keys chooses; without it each sample would get an empty section.
  if ((task & TASK_HAPLOTYPE_FREQUENCIES) && profile.GenotypicData != 0 && profile.GameticPhase == 0 &&
      www.EstimateHaplotypeFreqs == 0) {
    remove_task(task, TASK_HAPLOTYPE_FREQUENCIES);
    www.diagnostics().warn_user(
        "the haplotype frequencies (TaskNumber bit 8) were not estimated: genotypes of unknown gametic phase need "
        "ComputeAllHaplotypesEM=1 (or EMEstimHaplFreqs=1), ComputeAllSubHaplotypesEM=1, ComputeAllAllelesEM=1 or "
        "GibbsInferGamPhase=1");
  }
}

int Project::make_run_possible() {
  std::ostream& log = *log_stream;
  long& task = www.TaskNumber;
  log << "  Checking all selected options..." << std::endl;
  if (profile.GenotypicData == 0 && (task & TASK_HARDY_WEINBERG)) {
    log << "     !!!Hardy-Weinberg disequilibrium test is not possible on Haplotypic data,\n"
        << "        this task will be skipped." << std::endl;
    remove_task(task, TASK_HARDY_WEINBERG);
  }
  if (!prepare_allele_vectors()) return 0;

  const bool frequency_merge = data_type_code == FREQUENCY && www.EliminateRedondHaplodefs;
  if (samples->profile.GenotypicData && profile.RecessiveData && profile.GameticPhase &&
      ((task & (TASK_EXACT_DIFFERENTIATION | TASK_AMOVA | TASK_PAIRWISE_FST)) || frequency_merge)) {
    message_log.report(ERROR, run_checks_location, MessageCode::incompatibility_between_known_gametic_phase_recessive);
    www.diagnostics().note_read_problem(
        "incompatibility between known gametic phase and recessive data: with RecessiveData=1 the AMOVA, the "
        "pairwise comparisons and the exact test of differentiation (TaskNumber bits 512, 1024, 8192) need "
        "genotypes of unknown phase (GameticPhase=0)");
    return 0;
  }
  if (samples->profile.GenotypicData == 0 && (task & TASK_GENOTYPE_ASSIGNMENT)) {
    log << "   !!!The computation of the likelihood of all individuals in each\n"
        << "      population is only possible for Genotypic data \n"
        << "      skipping the task...\n";
    remove_task(task, TASK_GENOTYPE_ASSIGNMENT);
  }
  if ((task & (TASK_AMOVA | TASK_PAIRWISE_FST)) || frequency_merge) choose_structure_distances();
  drop_structure_tasks_without_their_data();
  log << "  done!" << std::endl;
  check_selected_settings();
  drop_within_sample_tasks_without_their_keys();
  return 1;
}
