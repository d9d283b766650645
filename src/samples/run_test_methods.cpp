#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/public_utils.h"
#include "core/written_file.h"
#include "input/settings.h"
#include "input/simulated_project_text.h"
#include "output/sum_stats.h"
#include "phase/genot_sample.h"
#include "phase/phase_files.h"
#include "samples/samples.h"

namespace {

// Appends to every phase file of the pass (a file that cannot be opened is skipped).
template <class Write>
void append_to_phase_files(settings& www, const Write& write) {
  for (std::size_t k = 0; k < www.PhaseOutputFileNames.size(); ++k) {
    PhaseFileAppend file(www, k);
    write(file.stream());
  }
}

// Names the phase files of this pass and writes their project heads and the list of
// them into the phase batch file.
void prepare_phase_files(settings& www, int num_samples) {
  // A negative number of retained samples still leaves the modal-phase file.
  const int retained = kvd_num_samples(www);
  const std::string result_file = www.ResultFileName;
  const std::string folder = result_file.substr(0, result_file.find_last_of("/\\") + 1) + "PhaseDistribution";
  Public::my_mkdir(folder.c_str());
  www.PhaseOutputFileNames.clear();
  www.PhaseOutputStreams.clear();
  www.PhaseOutputFailureLogged = 0;
  const std::string phase_batch_file = folder + "/KVD_PhaseDistribution.zeb";
  WrittenFile batch(phase_batch_file);
  auto start_file = [&](const std::string& file_name, const char* title) {
    www.PhaseOutputFileNames.push_back(folder + "/" + file_name);
    www.PhaseOutputStreams.push_back(std::make_unique<settings::PhaseOutputFile>());
    WrittenFile file(www.PhaseOutputFileNames.back());
    if (file) write_simulated_profile_titled(my_string(title), num_samples, data_type_code, file);
    www.diagnostics().note_unwritten_file(www.PhaseOutputFileNames.back(), file.close_checked());
    if (batch) batch << file_name << "\n";
  };
  start_file("KVD_Best_Phases.zep", "Modal phase estimated with the KVD algorithm");
  for (int k = 0; k < retained; ++k)
    start_file("KVD_EstimatedPhase#" + std::to_string(k) + ".zep",
               "Genotypic data with phase estimated with the KVD algorithm");
  www.diagnostics().note_unwritten_file(phase_batch_file, batch.close_checked());
}

// The first phase file of the pass that did not take every append whole.
void note_unwritten_phase_files(settings& www) {
  for (std::size_t k = 0; k < www.PhaseOutputStreams.size() && k < www.PhaseOutputFileNames.size(); ++k)
    if (const int error = www.PhaseOutputStreams[k] ? www.PhaseOutputStreams[k]->error : 0)
      www.diagnostics().note_unwritten_file(www.PhaseOutputFileNames[k], std::strerror(error));
}

// Whether the pseudo-Gibbs sampler runs on the samples of the pass, and so writes its
// phase files when asked: only on genotypes of unknown phase. Asked of other data, it
// says so, and no phase file is written (it would hold samples without individuals).
bool phase_sampler_runs(settings& www, const ProfileSettings& profile) {
  if (!www.GibbsInferGamPhase || !(www.TaskNumber & TASK_HAPLOTYPE_FREQUENCIES)) return false;
  if (profile.GenotypicData && !profile.GameticPhase) return true;
  www.diagnostics().warn_user(
      "the pseudo-Gibbs phase sampler (GibbsInferGamPhase) runs on genotypes of unknown gametic phase only: it did "
      "not run on these data, and no phase file was written");
  return false;
}

}  // namespace

int Samples::run_test_methods(const Haplo_DB& haplotypes, settings& www) {
  // The linkage-disequilibrium values of the line are this pass's, one per sample.
  www.sum_stats().empty_linkage_values();
  const long n = population_count();
  const bool phase_output = phase_sampler_runs(www, profile) && www.GibbsOutputGamPhase != 0;
  if (phase_output) prepare_phase_files(www, static_cast<int>(n));
  if ((www.TaskNumber & TASK_STANDARD_INDICES) && www.allele_db)
    www.allele_db->create_pop_freq_vector(static_cast<int>(n));

  for (long i = 0; i < n; ++i) {
    Population* sample = populations[i];
    if (!sample) continue;
    // The estimation writes one line pair of count 1 per individual: the size a
    // genotypic block states is its number of individuals, not of gene copies.
    if (phase_output)
      append_to_phase_files(www, [&](std::ostream& os) {
        write_simulated_sample_head_named(sample->name, sample->phen_db.individual_count(), os);
      });
    const std::clock_t start = std::clock();
    *log_stream << "\nPopulation '" << sample->name << "' : " << std::endl;
    sample->test_methods(www);
    *log_stream << "done in " << static_cast<long>(static_cast<double>(std::clock() - start) / 1e6 * 1000.0)
                << " ms" << std::endl;
    if (phase_output) append_to_phase_files(www, [](std::ostream& os) { write_sample_data_end(os); });
  }
  if (phase_output)
    append_to_phase_files(www, [&](std::ostream& os) {
      os << "[[Structure]]\n"
         << "StructureName=\"Simulated data\"\n"
         << "NbGroups=1\n"
         << "Group={\n";
      for (long i = 0; i < n; ++i)
        if (const Population* sample = populations[i]) os << "    \"" << sample->name << "\"\n";
      os << "\t}\n";
    });
  if (phase_output) note_unwritten_phase_files(www);
  outputWithinSampleSummary(haplotypes, www);
  if (n > 0 && populations[0]) populations[0]->release_static_tables();
  return 1;
}
