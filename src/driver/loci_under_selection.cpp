// Detection of loci under selection: every locus's FST against its null distribution
// conditional on the heterozygosity between populations, estimated from loci
// simulated under an island model that reproduces the observed mean F-statistics.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "amova/variance_ratio.h"
#include "comparisons/fdist2_kernel.h"
#include "comparisons/selection_report.h"
#include "comparisons/selection_scan.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/ran3.h"
#include "core/restore_on_exit.h"
#include "core/written_file.h"
#include "driver/project.h"
#include "output/batch_streams.h"
#include "output/text_escape.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"
#include "popdata/slot_access.h"
#include "simulation/tree_node.h"

namespace {

// Replicates drawn in a row without one genealogy built before the test gives up:
// the genealogy does not depend on theta, so such failures repeat.
constexpr int max_failures_before_first_locus = 10;

// The project the scan runs its AMOVAs on: run settings of its own, copied from the
// project's, whose result stream keeps nothing, whose batch files (the settings' own)
// are all off, and whose summary line and diagnostics (the settings' own) no one reads:
// the values, rows and warnings of the scan's analyses are not the user's, and they say
// no refusal, link no result section and write no report or table beside their values.
// An observed locus that a sample did not type is not tested. The files they read are
// the call's.
std::unique_ptr<Project> scan_project(const Project& project) {
  auto scan = std::make_unique<Project>();
  settings& www = scan->www;
  www = project.www;
  www.attach_files_read(project.www.files_read());
  www.ResultStream = &discard_stream();
  www.pass_options = settings::PassOptions::values_alone();
  www.allele_db = &scan->allele_db;
  scan->profile = project.profile;
  scan->profile.run_settings = &www;
  scan->haplo_db.profile = project.haplo_db.profile;
  scan->haplo_db.HaplListName = project.haplo_db.HaplListName;
  scan->haplo_defs_built = project.haplo_defs_built;
  scan->haplo_list_decoded = project.haplo_list_decoded;
  return scan;
}

// The project's observed samples, haplotype list and allele database, lent to the
// scan's project for its AMOVA of the observed loci: exchanged, never copied, so that
// the pointers into them stay valid, and given back, by exchanges that allocate
// nothing, on every way out. The per-locus values the scan computes are the scan's:
// the project's come back too.
class ObservedLoan {
 public:
  ObservedLoan(Project& owner, Project& scan) : owner_(owner), scan_(scan) {
    for (long l = 0; l < owner.allele_db.num_loci(); ++l) locus_values_.push_back(owner.allele_db.locus(l)->values());
    exchange();
    scan_.www.current_samples = scan_.samples.get();
    scan_.samples->set_allele_database(&scan_.allele_db);
  }
  ~ObservedLoan() { give_back(); }
  ObservedLoan(const ObservedLoan&) = delete;
  ObservedLoan& operator=(const ObservedLoan&) = delete;

  void give_back() {
    if (!lent_) return;
    exchange();
    owner_.samples->set_allele_database(&owner_.allele_db);
    for (std::size_t l = 0; l < locus_values_.size(); ++l)
      if (TLocus* locus = owner_.allele_db.locus(static_cast<long>(l))) locus->values() = locus_values_[l];
    lent_ = false;
  }

 private:
  void exchange() {
    std::swap(owner_.samples, scan_.samples);
    owner_.allele_db.swap(scan_.allele_db);
    owner_.haplo_db.haplotypes.swap(scan_.haplo_db.haplotypes);
    owner_.haplo_db.reindex();
    scan_.haplo_db.reindex();
  }

  Project& owner_;
  Project& scan_;
  std::vector<std::array<double, 12>> locus_values_;
  bool lent_ = true;
};

// A copy of `source` whose samples all form one group: those of groups 1 to G - 1
// are appended to group 0, each group's last sample first.
std::unique_ptr<Structure> tested_structure(const Structure& source, bool keep_groups) {
  auto tested = std::make_unique<Structure>();
  *tested = source;
  if (keep_groups || tested->nb_groups <= 1 || tested->groups.empty()) return tested;
  PopulationList& first = *tested->groups[0];
  for (std::size_t g = 1; g < tested->groups.size(); ++g) {
    const PopulationList& group = *tested->groups[g];
    for (long s = group.count() - 1; s >= 0; --s) first.push_back(slot_at(group, s));
  }
  tested->groups.resize(1);
  tested->group_sizes.assign(1, static_cast<int>(first.count()));
  tested->nb_groups = 1;
  return tested;
}

void write_both(std::ostream& log, std::ostream& result, const std::string& text) {
  log << text;
  result << text;
}

// The counts of one tail for the batch row: P at or below each level.
struct TailCounts {
  std::array<int, 5> below{};
  void count(double p) {
    const double levels[5] = {0.001, 0.005, 0.01, 0.025, 0.05};
    for (std::size_t i = 0; i < below.size(); ++i)
      if (p <= levels[i]) ++below[i];
  }
};

// The scan's AMOVA alone, without permutations: each locus apart (the observed
// statistics) or all loci at once (each simulated locus).
void run_scan_amova_as(settings& s, bool locus_by_locus) {
  s.TaskNumber = TASK_AMOVA;
  s.LocByLocAMOVA = locus_by_locus ? 1 : 0;
  s.HaplAMOVA = locus_by_locus ? 0 : 1;
  s.NumPermutationsAMOVA = 0;
}

}  // namespace

void Project::detect_loci_under_selection(bool keep_groups) {
  progress_text = "Detecting loci under selection ...";
  update_progress();
  // The lines the scan's analyses report are not the user's; the scan writes its own
  // to the project's log.
  const MessageLog::Silence silence(message_log, MessageLog::Silence::Numbering::kept);
  std::ostream& log = silence.log();
  std::ostream& result = www.ResultStream ? static_cast<std::ostream&>(*www.ResultStream) : discard_stream();
  const std::unique_ptr<Project> scan_owner = scan_project(*this);
  Project& scan = *scan_owner;
  ObservedLoan loan(*this, scan);

  scan.allele_db.create_pop_freq_vector(static_cast<int>(scan.samples->population_count()));
  scan.allele_db.create_aux_freq_vector(structure->nb_groups);
  scan.compute_locus_heterozygosities(scan.samples.get(), structure.get());

  const long L = scan.allele_db.num_loci();
  if (L <= 9) {
    write_both(log, result,
               "\tThe input file contains information on only " + std::to_string(L) + " loci!\n" +
                   "\tDetecting outlier loci is not possible when fewer than 10 loci are available\n");
    warn_selection_not_run(www, "the project has " + std::to_string(L) + (L == 1 ? " locus" : " loci") +
                                    ", fewer than the 10 it needs");
    return;
  }
  progress_total += static_cast<double>(L);
  if (www.StopFlag) return;

  // Observed statistics: a locus-by-locus AMOVA on the tested structure. Loci it
  // leaves out (monomorphic ones) keep FST 0 rather than a value of an earlier pass.
  settings& scan_settings = scan.www;
  run_scan_amova_as(scan_settings, true);
  scan_settings.ComputeDistanceMatrixAMOVA = 1;
  scan_settings.ComputeConventionalFST = 0;
  // No AMOVA of the test compares pairs of samples (delta mu square alone would).
  scan_settings.ComputeDeltaMuSqr = 0;
  scan.structure = tested_structure(*structure, keep_groups);
  for (long l = 0; l < L; ++l) std::fill_n(scan.allele_db.locus(l)->values().begin(), 10, 0.0);
  std::ostringstream discarded;
  scan.GenStructCalculations(discarded);
  const int G = scan.structure->nb_groups;

  std::vector<double> obs_hbp(static_cast<std::size_t>(L)), obs_fst(static_cast<std::size_t>(L));
  double W = 0.0, WF = 0.0, WC = 0.0;
  for (long l = 0; l < L; ++l) {
    const TLocus& locus = *scan.allele_db.locus(l);
    const double fst = locus.values()[locus_value_fst];
    const double fct = locus.values()[locus_value_fct];
    double hbp = 1.0;
    if (fst == 1.0) {
      W += 1.0;
      WF += 1.0;
    } else if (fst != -2.0) {
      hbp = locus.values()[locus_value_hwp] / (1.0 - fst);
      W += hbp;
      WF += fst * hbp;
    }
    if (G > 1 && fct != -2.0) WC += hbp * fct;
    obs_hbp[static_cast<std::size_t>(l)] = hbp;
    obs_fst[static_cast<std::size_t>(l)] = fst;
    if ((l + 1) % 10 == 0) {
      update_progress();
      if (www.StopFlag) return;
    }
  }
  double mean_f = WF;
  double mean_fct = WC;
  if (W != 0.0) {
    mean_f = WF / W;
    mean_fct = WC / W;
  }
  if (mean_f >= 1.0 || mean_f <= 0.0 || (G > 1 && (mean_fct >= 1.0 || mean_fct <= 0.0))) {
    write_both(log, result,
               "\tObserved F-statistics lead to invalid migration rates. Coalescent simulations cannot be performed.\n"
               "Perform a simple AMOVA to check that all F-statistics are within the interval ]0..1[\n");
    warn_selection_not_run(www, "the observed F-statistics give no migration rates: mean FST " +
                                    format_sum_stat(mean_f).str() +
                                    (G > 1 ? ", mean FCT " + format_sum_stat(mean_fct).str() : std::string()) +
                                    (G > 1 ? "; both must" : "; it must") +
                                    " lie between 0 and 1 (a simple AMOVA shows the F-statistics)");
    return;
  }

  // Simulated loci, on simulated samples of the observed shape, with a haplotype list
  // and an allele database of the scan's own.
  loan.give_back();
  const bool genotypic = false;  // simulated gene copies are read as haplotypes
  // The simulated samples take the profile of the observed ones, read as haplotypes.
  const RestoreOnExit keep_genotypic(samples->profile.GenotypicData);
  samples->profile.GenotypicData = 0;
  const std::unique_ptr<Structure> tested_owner = std::move(scan.structure);
  Structure& tested = *tested_owner;
  Samples& observed = *samples;
  scan.samples = std::make_unique<Samples>();
  scan.samples->profile = observed.profile;
  scan.structure = std::make_unique<Structure>();
  *scan.structure = tested;
  scan.structure->profile = tested.profile;
  scan_settings.current_samples = scan.samples.get();
  run_scan_amova_as(scan_settings, false);
  scan.haplo_defs_built = 1;
  scan.haplo_list_decoded = 1;

  // An optional parameter file beside the project turns the test into a writer of
  // simulated projects: no locus is tested then.
  std::optional<SimParameters> params;
  if (const auto path = resolve_input_file("simParamFile.txt", www.ProjectDir)) {
    std::ifstream in(*path, std::ios::in | std::ios::binary);
    if (in.is_open()) www.files_read().note(path->string());
    params = read_sim_parameters(in, log);
    if (!params) {
      write_both(log, result, "\tThe parameter file \"simParamFile.txt\" is refused: no locus is simulated\n");
      return;
    }
    mean_f = 1.0 - (1.0 - params->fst) * (1.0 - params->fct);
    mean_fct = params->fct;
  }

  const bool hierarchical = G > 1;
  const int num_sims = params && params->loci > 0 ? static_cast<int>(params->loci) : www.NumberOfSimsForFDist2;
  const int d = www.NumberOfDemesForFDist2;
  const int a = params ? params->demes : www.NumberOfDemesForFDist2;
  const int b = params ? params->groups : std::max(www.NumberOfGroupsForFDist2, G);
  const double D = hierarchical ? static_cast<double>(a) * b : d;
  const int model = selection_mutation_model(data_type_code);
  const bool one_mutation = model == kBinaryModel || model == kNucleotideModel;
  const double theta_max = mean_f > 0.0 ? std::min(1.0 / mean_f - 1.0, 1.0) : 0.0;
  const long num_files = params ? params->files : 1;

  const std::string folder = www.ResultDir;
  std::string stem(file_name_only(www.current_project_path));
  if (const auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  Diagnostics& diagnostics = www.diagnostics();
  WrittenFile sim_out(folder + "fdist2_simOut.txt");
  std::optional<WrittenFile> sims_list;
  if (params) sims_list.emplace(folder + "sims.zeb");
  if (num_files == 1)
    sim_out << (hierarchical ? "FST\tTarget Het.\tExpHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = "
                             : "FST\tTarget Het.\tMeanHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = ")
            << mean_f << "\n";

  my_vector<double> sim_hbp(num_sims > 0 ? num_sims : 0, 1000);
  my_vector<double> sim_fst(num_sims > 0 ? num_sims : 0, 1000);
  double h_max = 0.0;
  double h_min = 0.0;
  bool h_seen = false;
  auto take_simulated = [&](double hbp) {
    h_max = h_seen ? std::max(h_max, hbp) : hbp;
    h_min = h_seen ? std::min(h_min, hbp) : hbp;
    h_seen = true;
  };
  long from_file = 0;
  if (!params && www.UseSimFileForFDist2 && !www.SimFileNameForFDist2.empty()) {
    const auto path = resolve_input_file(www.SimFileNameForFDist2, www.ProjectDir);
    std::ifstream in;
    if (path) in.open(*path, std::ios::in | std::ios::binary);
    if (in.is_open()) {
      www.files_read().note(path->string());
      from_file = read_sim_file_loci(in, hierarchical, sim_hbp, sim_fst, log);
    } else {
      log << "\tThe simulated loci file \"" << www.SimFileNameForFDist2
          << "\" is not a readable regular file: loci are simulated instead\n";
    }
    for (long k = 0; k < from_file; ++k) take_simulated(sim_hbp[k]);
  }

  long failed = 0;
  double low = www.TargetHetLowBound;
  double high = www.TargetHetHighBound;
  if (high > 0.5 && (data_type_code == DNA || data_type_code == RFLP)) high = 0.5;
  for (long file_number = 1; file_number <= num_files && from_file == 0; ++file_number) {
    Samples working;
    long seed = 1;
    long built = 0;
    long failed_here = 0;
    for (int k = 1; k <= num_sims; ++k) {
      const double u = ran3(&seed);
      double Ht = low + u * (high - low);
      if ((data_type_code == DNA || data_type_code == RFLP) && Ht >= 0.5) Ht = 0.45 + 0.05 * ran3(&seed);
      double theta = theta_for_target_heterozygosity(Ht, data_type_code) / D;
      if (theta > theta_max) theta = 0.95 * theta_max;
      progress_done += 10.0;
      if (k % 10 == 0) {
        char text[160];
        std::snprintf(text, sizeof text, "Detecting loci under selection: %i/%i simulations done ... ", k, num_sims);
        progress_text = text;
        update_progress();
        if (www.StopFlag) return;
      }
      scan.haplo_db.remove_definitions();
      const int mutations = hierarchical
                                ? scan.simulateSample(theta, 1, model, 0.0, 1.0, 1.0, 1.0 / 3.0, 0, mean_f, mean_fct,
                                                 &observed, &tested, a, b, genotypic)
                                : scan.simulateSample(theta, 1, model, 0.0, 1.0, 1.0, 1.0 / 3.0, 0, mean_f, &observed,
                                                 &tested, d, genotypic);
      double fst = 0.0;
      double hwp = 0.0;
      bool usable = mutations >= 0;
      if (usable) {
        scan.samples->profile.GenotypicData = 0;
        scan_settings.pooled_alleles().clear();
        scan.allele_db.clear();
        scan.decode_haplotype_list(scan.allele_db);
        if (params) {
          if (params->loci > 0) usable = working.buildPhenSamplesFromSims(*scan.samples, 0, num_sims, genotypic) != 0;
        } else {
          scan.allele_db.create_pop_freq_vector(static_cast<int>(scan.samples->population_count()));
          scan.allele_db.create_aux_freq_vector(scan.structure->nb_groups);
          // Not a number until an AMOVA stores its results.
          scan.amova_result.var_total = std::numeric_limits<double>::quiet_NaN();
          scan.GenStructCalculations(discarded);
          discarded.str("");
          usable = std::isfinite(scan.amova_result.var_total);
          // A locus without variance has no FST to compute; it enters the null
          // distribution with FST 0.
          fst = ratio_or_zero(scan.amova_result.fst);
          scan.compute_locus_heterozygosities(scan.samples.get(), scan.structure.get());
          if (scan.allele_db.num_loci() > 0) hwp = scan.allele_db.locus(0)->values()[locus_value_hwp];
        }
      }
      scan.samples->flush_populations();
      // A replicate without a genealogy, or whose AMOVA gave no FST, has no place in
      // the null distribution: it is counted and left out.
      if (!usable) {
        ++failed;
        if (built == 0 && ++failed_here >= max_failures_before_first_locus) break;
        continue;
      }
      ++built;
      if (params) continue;
      double hbp = 0.0;
      if (fst == 0.0) {
        hwp = 0.0;
      } else if (fst == 1.0 || fst == -2.0) {
        hbp = 1.0;
      } else {
        hbp = hwp / (1.0 - fst);
      }
      sim_out << fst << "\t";
      if (one_mutation)
        sim_out << "NA";
      else
        sim_out << Ht;
      sim_out << "\t" << hbp << "\t" << hwp << "\t" << mutations << "\n";
      sim_fst.add(fst);
      sim_hbp.add(hbp);
      take_simulated(hbp);
    }
    // The simulated project of this file, inside the result folder (without data in
    // the normal mode).
    const std::string name = stem + "_sim" + std::to_string(file_number) + ".zep";
    {
      WrittenFile project_file(folder + name);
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
      diagnostics.note_unwritten_file(folder + name, project_file.close_checked());
    }
    if (num_files > 1) {
      char text[200];
      std::snprintf(text, sizeof text, "Detecting loci under selection: File %li/%li with %i simulated loci done ... ",
                    file_number, num_files, num_sims);
      progress_text = text;
      update_progress();
      if (sims_list) *sims_list << name << "\n";
    }
  }
  diagnostics.note_unwritten_file(folder + "fdist2_simOut.txt", sim_out.close_checked());
  if (sims_list) diagnostics.note_unwritten_file(folder + "sims.zeb", sims_list->close_checked());
  if (h_max < 0.0) h_max = 0.0;
  if (failed > 0) {
    const std::string text = "\t" + std::to_string(failed) + " of " + std::to_string(num_sims * num_files) +
                             " simulated loci could not be simulated and are not part of the null distribution\n";
    write_both(log, result, text);
  }
  if (params) return;
  if (sim_hbp.count() == 0) {
    write_both(log, result, "\tNo simulated locus is available: loci under selection cannot be detected\n");
    return;
  }

  // Tests and output.
  result << "-------------------------\n"
         << "Tested Genetic Structure:\n"
         << "-------------------------\n\n"
         << "No. of groups : " << G << "\n\n";
  tested.write(result);
  result << "\n-------------------------\n\n";
  const my_string table_tag("detSel_FStat_Pval");
  if (xml_output) result << XmlTag(table_tag).open_text() << "\n";
  write_selection_model_block(result, hierarchical, hierarchical ? a : d, b, num_sims);
  WrittenFile obs_out(folder + "fdist2_ObsOut.txt");
  obs_out << "Locus\tObs. Het. BP\tObs FST\tFST P-value\t1-FST quantile\t(if P-value=2 -> uncomputed value because "
             "Obs.Het.BP is out of simulated bounds)\n";
  BatchSummaryStreams& streams = www.batch();
  const bool batch = streams.selectionDetection != nullptr;
  TailCounts lower;
  TailCounts upper;
  int tested_loci = 0;
  for (long l = 0; l < L; ++l) {
    const double hbp = obs_hbp[static_cast<std::size_t>(l)];
    const double fst = obs_fst[static_cast<std::size_t>(l)];
    const int f = static_cast<int>(l + 1);
    progress_done += 1.0;
    if (f % 10 == 0) {
      update_progress();
      if (www.StopFlag) return;
    }
    double P = -1.0;
    double quantile = -1.0;
    if (hbp != 0.0) {
      if (hbp > h_max || hbp < h_min) {
        // Outside the simulated heterozygosities the kernel sees only the edge of the
        // null distribution, and its tail mass means nothing: the locus is flagged as
        // out of bounds instead.
        P = 2.0;
      } else {
        P = FDist2_kernel_pvalue(fst, sim_hbp, sim_fst, 0.025, hbp, 0.04, 200, quantile);
        if (P == 0.0) P = 1e-7;
      }
      if (batch && fst != -2.0) {
        if (mean_f > fst) lower.count(P);
        if (fst > mean_f) upper.count(P);
        if (P < 2.0) ++tested_loci;
      }
    }
    // A locus whose AMOVA could not be computed has no row and no part in the counts.
    if (fst != -2.0)
      write_selection_locus_row(result, obs_out, f, hbp, fst, P, quantile, hierarchical);
    else
      log << "\tLocus " << f << " is not tested: its FST could not be computed\n";
    char text[160];
    std::snprintf(text, sizeof text, "Detecting loci under selection: Calculating pValue of %i/%i locus ... ", f,
                  static_cast<int>(L));
    progress_text = text;
  }
  write_selection_table_end(result, hierarchical);
  if (xml_output) result << xml_close_to_data_text(table_tag) << "\n";
  const my_string quantile_tag("detSel_FST_CI");
  if (xml_output) result << XmlTag(quantile_tag).open_text() << "\n";
  write_selection_quantile_table(result, sim_hbp, sim_fst, h_min, h_max);
  if (xml_output) result << xml_close_to_data_text(quantile_tag) << "\n";
  write_selection_file_notes(result);
  progress_text = "Detecting loci under selection: done ... ";
  diagnostics.note_unwritten_file(folder + "fdist2_ObsOut.txt", obs_out.close_checked());
  if (batch) {
    BatchFile& row = *streams.selectionDetection;
    row << batch_row_project(www) << "\t" << num_sims << "\t" << tested_loci;
    for (int n : lower.below) row << "\t" << n;
    for (int n : upper.below) row << "\t" << n;
    row << "\n";
  }
}
