#include "driver/selection_null_loci.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "amova/variance_ratio.h"
#include "core/progress.h"
#include "core/ran3.h"
#include "driver/project.h"
#include "output/text_escape.h"

namespace {

// Replicates drawn in a row without one genealogy built before the test gives up:
// the genealogy does not depend on theta, so such failures repeat.
constexpr int max_failures_before_first_locus = 10;

// One simulated locus: the mutations placed (negative without a genealogy), and its FST
// and gene diversity within populations where it is usable. With a parameter file the
// locus goes into `working`'s samples instead.
struct Replicate {
  int mutations = 0;
  bool usable = false;
  double fst = 0.0;
  double hwp = 0.0;
};

Replicate simulate_replicate(NullSimulation& sim, double theta, Samples& working) {
  Project& scan = sim.scan;
  const SimulationPlan& plan = sim.plan;
  const bool genotypic = false;  // simulated gene copies are read as haplotypes
  scan.haplo_db.remove_definitions();
  Replicate replicate;
  replicate.mutations = plan.hierarchical
                            ? scan.simulateSample(theta, 1, plan.model, 0.0, 1.0, 1.0, 1.0 / 3.0, 0, plan.mean_f,
                                                  plan.mean_fct, &sim.observed, &sim.tested, plan.a, plan.b, genotypic)
                            : scan.simulateSample(theta, 1, plan.model, 0.0, 1.0, 1.0, 1.0 / 3.0, 0, plan.mean_f,
                                                  &sim.observed, &sim.tested, plan.d, genotypic);
  replicate.usable = replicate.mutations >= 0;
  if (replicate.usable) {
    scan.samples->profile.GenotypicData = 0;
    scan.www.pooled_alleles().clear();
    scan.allele_db.clear();
    scan.decode_haplotype_list(scan.allele_db);
    if (sim.params) {
      if (sim.params->loci > 0)
        replicate.usable = working.buildPhenSamplesFromSims(*scan.samples, 0, plan.num_sims, genotypic) != 0;
    } else {
      scan.allele_db.create_pop_freq_vector(static_cast<int>(scan.samples->population_count()));
      scan.allele_db.create_aux_freq_vector(scan.structure->nb_groups);
      // Not a number until an AMOVA stores its results.
      scan.amova_result.var_total = std::numeric_limits<double>::quiet_NaN();
      std::ostringstream discarded;
      scan.GenStructCalculations(discarded);
      replicate.usable = std::isfinite(scan.amova_result.var_total);
      // A locus without variance has no FST to compute; it enters the null
      // distribution with FST 0.
      replicate.fst = ratio_or_zero(scan.amova_result.fst);
      scan.compute_locus_heterozygosities(scan.samples.get(), scan.structure.get());
      if (scan.allele_db.num_loci() > 0) replicate.hwp = scan.allele_db.locus(0)->values()[locus_value_hwp];
    }
  }
  scan.samples->flush_populations();
  return replicate;
}

// The simulated loci of one file into the null distribution (or, with a parameter
// file, into `working`'s samples). False when a stop was asked for (`www`, the
// project's settings).
bool simulate_null_loci(NullSimulation& sim, const settings& www, Samples& working) {
  const SimulationPlan& plan = sim.plan;
  double low = www.TargetHetLowBound;
  double high = www.TargetHetHighBound;
  if (high > 0.5 && (data_type_code == DNA || data_type_code == RFLP)) high = 0.5;
  long seed = 1;
  long built = 0;
  long failed_here = 0;
  for (int k = 1; k <= plan.num_sims; ++k) {
    const double u = ran3(&seed);
    double Ht = low + u * (high - low);
    if ((data_type_code == DNA || data_type_code == RFLP) && Ht >= 0.5) Ht = 0.45 + 0.05 * ran3(&seed);
    double theta = theta_for_target_heterozygosity(Ht, data_type_code) / plan.D;
    if (theta > plan.theta_max) theta = 0.95 * plan.theta_max;
    progress_done += 10.0;
    if (k % 10 == 0) {
      char text[160];
      std::snprintf(text, sizeof text, "Detecting loci under selection: %i/%i simulations done ... ", k,
                    plan.num_sims);
      progress_text = text;
      update_progress();
      if (www.StopFlag) return false;
    }
    const Replicate replicate = simulate_replicate(sim, theta, working);
    // A replicate without a genealogy, or whose AMOVA gave no FST, has no place in
    // the null distribution: it is counted and left out.
    if (!replicate.usable) {
      ++sim.failed;
      if (built == 0 && ++failed_here >= max_failures_before_first_locus) break;
      continue;
    }
    ++built;
    if (sim.params) continue;
    const double fst = replicate.fst;
    double hwp = replicate.hwp;
    double hbp = 0.0;
    if (fst == 0.0) {
      hwp = 0.0;
    } else if (fst == 1.0 || fst == -2.0) {
      hbp = 1.0;
    } else {
      hbp = hwp / (1.0 - fst);
    }
    sim.sim_out << fst << "\t";
    if (plan.one_mutation)
      sim.sim_out << "NA";
    else
      sim.sim_out << Ht;
    sim.sim_out << "\t" << hbp << "\t" << hwp << "\t" << replicate.mutations << "\n";
    sim.null.fst.add(fst);
    sim.null.hbp.add(hbp);
    sim.null.take(hbp);
  }
  return true;
}

// The simulated project of a file, `path` inside the result folder (without data in
// the normal mode): the project's profile, `working`'s samples and the tested structure.
void write_simulated_project(const std::string& path, const ProfileSettings& profile, Samples& working,
                             const Structure& tested, Diagnostics& diagnostics) {
  WrittenFile project_file(path);
  ProfileSettings written = profile;
  if (working.population_count() > 0) {
    // The gathered loci form individuals of two gene copies each.
    written.GenotypicData = 1;
    written.NbSamples = static_cast<int>(working.population_count());
    for (long i = 0; i < working.population_count(); ++i)
      if (Population* sample = working.populations[i]) sample->profile.GenotypicData = 1;
  }
  project_file << written << "\n";
  working.write_samples_section(project_file) << "\n";
  tested.write(project_file) << "\n";
  diagnostics.note_unwritten_file(path, project_file.close_checked());
}

}  // namespace

long read_null_loci_file(settings& www, bool hierarchical, NullLoci& null, std::ostream& log) {
  const auto path = resolve_input_file(www.SimFileNameForFDist2, www.ProjectDir);
  std::ifstream in;
  if (path) in.open(*path, std::ios::in | std::ios::binary);
  long from_file = 0;
  if (in.is_open()) {
    www.files_read().note(path->string());
    from_file = read_sim_file_loci(in, hierarchical, null.hbp, null.fst, log);
  } else {
    log << "\tThe simulated loci file \"" << www.SimFileNameForFDist2
        << "\" is not a readable regular file: loci are simulated instead\n";
    // The loci asked for are replaced by others: worth a word beyond the log.
    www.diagnostics().warn_on_standard_error("SimFileNameForFDist2=\"" + std::string(www.SimFileNameForFDist2) +
                                             "\" is not a readable regular file: the loci are simulated instead");
  }
  for (long k = 0; k < from_file; ++k) null.take(null.hbp[k]);
  return from_file;
}

bool simulate_files(NullSimulation& sim, const Project& project, const std::string& folder,
                    std::optional<WrittenFile>& sims_list) {
  const settings& www = project.www;
  const SimulationPlan& plan = sim.plan;
  std::string stem(file_name_only(www.current_project_path));
  if (const auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  for (long file_number = 1; file_number <= plan.num_files; ++file_number) {
    Samples working;
    if (!simulate_null_loci(sim, www, working)) return false;
    const std::string name = stem + "_sim" + std::to_string(file_number) + ".zep";
    write_simulated_project(folder + name, project.profile, working, sim.tested, www.diagnostics());
    if (plan.num_files > 1) {
      char text[200];
      std::snprintf(text, sizeof text, "Detecting loci under selection: File %li/%li with %i simulated loci done ... ",
                    file_number, plan.num_files, plan.num_sims);
      progress_text = text;
      update_progress();
      if (sims_list) *sims_list << name << "\n";
    }
  }
  return true;
}
