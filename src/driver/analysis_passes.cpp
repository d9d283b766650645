#include "driver/analysis_passes.h"

#include <ctime>
#include <memory>
#include <string>

#include "comparisons/ind_likelihood.h"
#include "comparisons/selection_report.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/phase_clock.h"
#include "datatypes/substitution_site_marks.h"
#include "driver/project.h"
#include "driver/summary_pass.h"
#include "output/batch_streams.h"
#include "output/references.h"
#include "output/sum_stats.h"

namespace {

const std::string line78(78, '=');

// The pooled samples and structure of the intra-group pass stand in for the project's
// own only while this lives: the project's objects come back on every way out.
class PooledPass {
 public:
  explicit PooledPass(Project& project)
      : project_(project),
        own_samples_(std::move(project.samples)),
        own_structure_(std::move(project.structure)) {
    project_.samples = std::make_unique<Samples>();
    project_.structure = std::make_unique<Structure>();
  }
  ~PooledPass() {
    project_.samples = std::move(own_samples_);
    project_.structure = std::move(own_structure_);
  }
  PooledPass(const PooledPass&) = delete;
  PooledPass& operator=(const PooledPass&) = delete;

  Samples& own_samples() { return *own_samples_; }
  Structure& own_structure() { return *own_structure_; }

 private:
  Project& project_;
  std::unique_ptr<Samples> own_samples_;
  std::unique_ptr<Structure> own_structure_;
};

// Starts an analysis pass with none of the values of the pass or project before; the
// summary line's columns and the batch rows tell the group pass from the population pass,
// and the linkage tables collect the families the line can take.
void start_analysis_pass(settings& www, bool group_pass) {
  SumStats& summary_stats = www.sum_stats();
  summary_stats.set(SumStats::GROUP_PASS, group_pass);
  summary_stats.start_pass();
  www.batch().group_pass = group_pass;
  www.linkage_request = linkage_families_asked(summary_stats);
}

bool has_any(long mask, long bits) { return (mask & bits) != 0; }

constexpr long within_sample_tasks = 0x41ff;
constexpr long structure_tasks = 0x12600;

// The likelihood of each genotype in each sample, of genotypes of unknown phase.
void run_genotype_assignment(Project& project) {
  settings& www = project.www;
  if (!(www.TaskNumber & TASK_GENOTYPE_ASSIGNMENT)) return;
  const int phase = www.GameticPhase;
  if (www.GenotypicData && www.GameticPhase) {
    www.GameticPhase = 0;
    project.samples->profile.GameticPhase = 0;
  }
  IndLikelihood(1e-10, www, *project.samples).run();
  www.GameticPhase = phase;
  project.samples->profile.GameticPhase = phase;
}

// The analyses of the samples pooled group by group, each group a sample; the project's
// profile and the run's checked settings come back after it.
void run_group_pass(Project& project, std::ostream& result, const settings_values& checked_settings) {
  settings& www = project.www;
  const ProfileSettings saved_profile = project.profile;
  const int saved_defs_built = project.haplo_defs_built;
  {
    PooledPass pooled(project);
    Samples& samples = *project.samples;
    samples.nb_distinct_haplotypes = pooled.own_samples().nb_distinct_haplotypes;
    samples.profile = pooled.own_samples().profile;
    project.structure->profile = pooled.own_structure().profile;
    project.build_group_structure(pooled.own_samples().profile, pooled.own_structure(), samples, *project.structure);
    start_analysis_pass(www, true);
    substitution_site_marks.clear();
    samples.group_level = true;
    www.current_samples = &samples;
    run_genotype_assignment(project);
    if (has_any(www.TaskNumber, within_sample_tasks)) {
      www.add_tree_folder(2, my_string("Groups"));
      result << "\n" << line78 << "\n== ANALYSES AT THE INTRA-GROUP LEVEL" << "\n" << line78 << "\n\n";
      pooled.own_structure().write(result);
      result << std::endl;
    }
    {
      const PhaseScope phase(Phase::statistics);
      samples.run_test_methods(project.haplo_db, www);
      if (has_any(www.TaskNumber, structure_tasks)) project.GenStructCalculations(result);
    }
  }
  project.profile = saved_profile;
  static_cast<settings_values&>(www) = checked_settings;
  compose_summary_pass(www.sum_stats(), www, data_type_code, project.projects_processed == 0);
  project.haplo_defs_built = saved_defs_built;
}

// The section of the loci under selection, where the data allow the detection.
void write_selection_section(Project& project, std::ostream& result) {
  settings& www = project.www;
  result << "\n" << line78 << "\n== DETECTION OF LOCI UNDER SELECTION FROM GENOME SCANS BASED ON F-STATISTICS" << "\n"
         << line78 << "\n";
  write_reference(result, my_string("Beaumont_and_Nichols_1996"), 0);
  write_reference(result, my_string("Weir_and_Cockerham_1984"), 2);
  www.add_result_folder(2, my_string("_fdist2_"), my_string("Loci under selection"));
  const std::clock_t start = std::clock();
  *log_stream << "Detecting loci under selection based on F-statistics\n";
  if (data_type_code == FREQUENCY && project.structure->nb_groups > 0) {
    result << "Impossible to detect outlier loci with relative frequency data\n";
    *log_stream << "\tImpossible to detect outlier loci with relative frequency data\n";
    warn_selection_not_run(www, "it cannot use relative frequency data");
  } else if (project.structure->nb_groups == 0) {
    result << "Impossible to detect outlier loci when no genetic structure is defined\n";
    *log_stream << "\tImpossible to detect outlier loci when no genetic structure is defined\n";
    warn_selection_not_run(www, "no genetic structure is defined");
  } else {
    project.detect_loci_under_selection(www.UseHierarchicalIslandModel != 0);
  }
  *log_stream << "done with detection of loci under selection! (" << elapsed_ms(start) << " ms)\n";
}

// The analyses of the project's own samples.
void run_population_pass(Project& project, std::ostream& result) {
  settings& www = project.www;
  Samples& samples = *project.samples;
  start_analysis_pass(www, false);
  substitution_site_marks.clear();
  // The pooled allele counts are those of this pass's samples only: the group pass
  // has entered the same gene copies once already.
  www.pooled_alleles().clear();
  samples.group_level = false;
  www.current_samples = &samples;
  project.haplo_list_decoded = 0;
  run_genotype_assignment(project);
  if (has_any(www.TaskNumber, within_sample_tasks)) {
    www.add_tree_folder(2, my_string("Samples"));
    result << "\n" << line78 << "\n== ANALYSES AT THE INTRA-POPULATION LEVEL" << "\n" << line78 << "\n";
  }
  {
    const PhaseScope phase(Phase::statistics);
    samples.run_test_methods(project.haplo_db, www);
    if (has_any(www.TaskNumber, structure_tasks)) project.GenStructCalculations(result);
  }
  if (www.DetectSelectedLoci) write_selection_section(project, result);
  compose_summary_pass(www.sum_stats(), www, data_type_code, project.projects_processed == 0);
}

}  // namespace

// The analysis passes the summary selection asks for (both without one): the group
// pass, then the population pass.
void run_analysis_passes(Project& project, std::ostream& result) {
  settings& www = project.www;
  project.samples->estimate_workload(www);
  const ProfileSettings& profile = project.profile;
  if (profile.GenotypicData == 0 || (profile.GameticPhase == 0 && www.ComputeConventionalFST != 0))
    www.IncludeIndividualLevel = 0;
  // What the run checks removed or repaired stays so for both passes.
  const settings_values checked_settings = www;
  SumStats& summary_stats = www.sum_stats();
  const bool group_pass = summary_stats.active ? summary_stats.is_set(SumStats::GROUP_LEVEL)
                                               : www.ComputeSumStatsWithinGroups != 0;
  const bool population_pass = summary_stats.active ? summary_stats.is_set(SumStats::POP_LEVEL) : true;
  if (summary_stats.active && !group_pass && !population_pass)
    *log_stream << "\n" << summary_stats.no_selection_warning() << "; no analysis pass runs\n" << std::endl;
  if (group_pass) run_group_pass(project, result, checked_settings);
  if (population_pass) run_population_pass(project, result);
}

