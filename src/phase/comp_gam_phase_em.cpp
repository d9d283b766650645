// The EM section of a sample with genotypic data of unknown gametic phase.
#include <ostream>
#include <string>

#include "core/message_log.h"
#include "core/progress.h"
#include "driver/xml_tag.h"
#include "input/settings.h"
#include "phase/em_report.h"
#include "stats/pop_genetics.h"

namespace {

// Status text and progress; true when the run is to stop.
bool stop_requested(settings& www, const char* status) {
  progress_text = status;
  update_progress();
  return www.StopFlag != 0;
}

}  // namespace

int PopGenetics::comp_gam_phase_EM(settings& www) {
  int initial_conditions = www.InitialConditionsEM;
  int max_iterations = www.MaximumNumOfIterationsEM;
  double epsilon = www.EpsilonValue;
  int compact = www.CompactHaplotypeDataBaseEM;
  int inbreeding = www.EMEstimateInbreedingCoeff;
  double F = www.EMInbreedingFixedVal;
  int replicates = www.NumBootstrapReplicatesEM;
  int distinct = 0;
  if (!www.ResultStream) return 1;
  std::ostream& out = *www.ResultStream;

  if (!www.ComputeAllHaplotypesEM) return 1;

  const double L = calc_ML_hapl_freq_hill95_LD(phen_db, hapl_db, www, &distinct, &inbreeding, &F, &compact,
                                               &initial_conditions, &max_iterations, &epsilon);
  if (L == -1000.0 && www.StopFlag) return -1000;
  if (www.SampleBanner) {
    EmHeader header;
    header.gene_copies = sample_size;
    header.initial_conditions = initial_conditions;
    header.distinct_maxima = distinct;
    header.epsilon = epsilon;
    header.log_likelihood = L;
    header.inbreeding = inbreeding;
    header.inbreeding_coeff = phen_db.inbreeding_coeff;
    write_one_pass_header(out, header, xml_output);
    *log_stream << "\t\tdone." << std::endl;
  }

  if (replicates == 0) {
    out << "Standard deviations not computed " << "\n";
  } else {
    out << "No. of bootstraps for generating s.d.'s      : " << replicates << "\n";
    if (stop_requested(www, "Computing ML hapl. freq. standard deviations ...")) return -1000;
    *log_stream << "\t\tComputing ML haplotype frequencies standard deviations ...\n";
    double bootstrap_epsilon = 1e-7;
    bootstrap_hapl_freq_sd(phen_db, hapl_db, www, &initial_conditions, &replicates, &max_iterations,
                           &bootstrap_epsilon);
    *log_stream << "\t\tdone !" << std::endl;
  }

  hapl_db.print(out, 1, www.FrequencyThreshold);
  phen_db.print_ML_genotype_freqs(out, &www.FrequencyThreshold);
  return 1;
}
