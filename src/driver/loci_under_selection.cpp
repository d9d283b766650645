// Detection of loci under selection: every locus's FST against its null distribution
// conditional on the heterozygosity between populations, estimated from loci
// simulated under an island model that reproduces the observed mean F-statistics.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comparisons/fdist2_kernel.h"
#include "comparisons/selection_report.h"
#include "comparisons/selection_scan.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/restore_on_exit.h"
#include "core/written_file.h"
#include "driver/project.h"
#include "driver/selection_null_loci.h"
#include "input/batch_row_project.h"
#include "output/batch_streams.h"
#include "output/text_escape.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"
#include "popdata/slot_access.h"
#include "simulation/simulated_sample.h"

namespace {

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

// The observed loci: per locus, the heterozygosity between populations and the FST of
// a locus-by-locus AMOVA on the tested structure, with their means weighted by that
// heterozygosity.
struct ObservedLoci {
  std::vector<double> hbp;
  std::vector<double> fst;
  double mean_f = 0.0;
  double mean_fct = 0.0;
  int groups = 0;  // of the tested structure
};

// The observed statistics, on the scan's project holding the observed samples: a
// locus-by-locus AMOVA on the tested structure, which the scan keeps. Loci it leaves
// out (monomorphic ones) keep FST 0 rather than a value of an earlier pass. False when
// a stop was asked for (`www`, the project's settings).
bool observe_loci(Project& scan, const Structure& structure, bool keep_groups, const settings& www,
                  ObservedLoci& observed) {
  const long L = scan.allele_db.num_loci();
  settings& scan_settings = scan.www;
  run_scan_amova_as(scan_settings, true);
  scan_settings.ComputeDistanceMatrixAMOVA = 1;
  scan_settings.ComputeConventionalFST = 0;
  // No AMOVA of the test compares pairs of samples (delta mu square alone would).
  scan_settings.ComputeDeltaMuSqr = 0;
  scan.structure = tested_structure(structure, keep_groups);
  for (long l = 0; l < L; ++l) std::fill_n(scan.allele_db.locus(l)->values().begin(), 10, 0.0);
  std::ostringstream discarded;
  scan.GenStructCalculations(discarded);
  const int G = scan.structure->nb_groups;
  observed.groups = G;

  observed.hbp.assign(static_cast<std::size_t>(L), 0.0);
  observed.fst.assign(static_cast<std::size_t>(L), 0.0);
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
    observed.hbp[static_cast<std::size_t>(l)] = hbp;
    observed.fst[static_cast<std::size_t>(l)] = fst;
    if ((l + 1) % 10 == 0) {
      update_progress();
      if (www.StopFlag) return false;
    }
  }
  observed.mean_f = WF;
  observed.mean_fct = WC;
  if (W != 0.0) {
    observed.mean_f = WF / W;
    observed.mean_fct = WC / W;
  }
  return true;
}

// Whether the project has the 10 loci the test needs at the least; a word in the log
// and the result file, and a warning, where it has not.
bool enough_loci(const settings& www, std::ostream& log, std::ostream& result, long L) {
  if (L > 9) return true;
  write_both(log, result,
             "\tThe input file contains information on only " + std::to_string(L) + " loci!\n" +
                 "\tDetecting outlier loci is not possible when fewer than 10 loci are available\n");
  warn_selection_not_run(www, "the project has " + std::to_string(L) + (L == 1 ? " locus" : " loci") +
                                  ", fewer than the 10 it needs");
  return false;
}

// Whether the observed mean F-statistics give the island model its migration rates
// (each within ]0, 1[); a word in the log and the result file, and a warning, where
// they do not.
bool migration_rates_possible(const settings& www, std::ostream& log, std::ostream& result,
                              const ObservedLoci& observed) {
  const double mean_f = observed.mean_f;
  const double mean_fct = observed.mean_fct;
  const int G = observed.groups;
  if (!(mean_f >= 1.0 || mean_f <= 0.0 || (G > 1 && (mean_fct >= 1.0 || mean_fct <= 0.0)))) return true;
  write_both(log, result,
             "\tObserved F-statistics lead to invalid migration rates. Coalescent simulations cannot be performed.\n"
             "Perform a simple AMOVA to check that all F-statistics are within the interval ]0..1[\n");
  warn_selection_not_run(www, "the observed F-statistics give no migration rates: mean FST " +
                                  format_sum_stat(mean_f).str() +
                                  (G > 1 ? ", mean FCT " + format_sum_stat(mean_fct).str() : std::string()) +
                                  (G > 1 ? "; both must" : "; it must") +
                                  " lie between 0 and 1 (a simple AMOVA shows the F-statistics)");
  return false;
}

// Whether the simulated loci, which take the observed samples' sizes, can be simulated:
// every sample of fewer gene copies than the tests simulate. A word in the log and the
// result file, and a warning naming the largest sample, where one is not.
bool sample_sizes_simulable(const settings& www, std::ostream& log, std::ostream& result, Samples& observed) {
  const Population* largest = nullptr;
  for (long i = 0; i < observed.populations.count(); ++i) {
    const Population* p = observed.populations[i];
    if (p && (!largest || p->sample_size > largest->sample_size)) largest = p;
  }
  if (!largest || largest->sample_size < simulated_copies_limit) return true;
  const std::string size = std::to_string(static_cast<long long>(largest->sample_size));
  const std::string limit = std::to_string(simulated_copies_limit);
  write_both(log, result,
             "\tA sample holds " + size + " gene copies: the simulated loci take the observed sample sizes, and a " +
                 "simulated sample takes fewer than " + limit + " gene copies.\n" +
                 "\tDetecting outlier loci is not possible\n");
  warn_selection_not_run(www, "its simulated loci take the observed sample sizes, fewer than " + limit +
                                  " gene copies each; sample \"" + largest->name.str() + "\" has " + size);
  return false;
}

// The scan's project for the simulated loci: samples of the observed samples' profile
// on a copy of the tested structure, whose AMOVA takes all loci at once, with a
// haplotype list and an allele database of the scan's own.
void prepare_simulated_samples(Project& scan, const Samples& observed, const Structure& tested) {
  scan.samples = std::make_unique<Samples>();
  scan.samples->profile = observed.profile;
  scan.structure = std::make_unique<Structure>();
  *scan.structure = tested;
  scan.structure->profile = tested.profile;
  scan.www.current_samples = scan.samples.get();
  run_scan_amova_as(scan.www, false);
  scan.haplo_defs_built = 1;
  scan.haplo_list_decoded = 1;
}

// An optional parameter file beside the project turns the test into a writer of
// simulated projects: no locus is tested then. False when the file is refused.
bool read_parameter_file(settings& www, std::ostream& log, std::ostream& result,
                         std::optional<SimParameters>& params) {
  const auto path = resolve_input_file("simParamFile.txt", www.ProjectDir);
  if (!path) return true;
  std::ifstream in(*path, std::ios::in | std::ios::binary);
  if (in.is_open()) www.files_read().note(path->string());
  params = read_sim_parameters(in, log);
  if (params) return true;
  write_both(log, result, "\tThe parameter file \"simParamFile.txt\" is refused: no locus is simulated\n");
  return false;
}

SimulationPlan plan_simulations(const settings& www, const std::optional<SimParameters>& params,
                                const ObservedLoci& observed) {
  SimulationPlan plan;
  plan.mean_f = observed.mean_f;
  plan.mean_fct = observed.mean_fct;
  if (params) {
    plan.mean_f = 1.0 - (1.0 - params->fst) * (1.0 - params->fct);
    plan.mean_fct = params->fct;
  }
  plan.hierarchical = observed.groups > 1;
  plan.num_sims = params && params->loci > 0 ? static_cast<int>(params->loci) : www.NumberOfSimsForFDist2;
  plan.d = www.NumberOfDemesForFDist2;
  plan.a = params ? params->demes : www.NumberOfDemesForFDist2;
  plan.b = params ? params->groups : std::max(www.NumberOfGroupsForFDist2, observed.groups);
  plan.D = plan.hierarchical ? static_cast<double>(plan.a) * plan.b : plan.d;
  plan.model = selection_mutation_model(data_type_code);
  plan.one_mutation = plan.model == kBinaryModel || plan.model == kNucleotideModel;
  plan.theta_max = plan.mean_f > 0.0 ? std::min(1.0 / plan.mean_f - 1.0, 1.0) : 0.0;
  plan.num_files = params ? params->files : 1;
  return plan;
}

// The P-value of an observed locus's FST (1e-7 for none of the null mass, 2 out of the
// simulated heterozygosities, -1 for a locus without heterozygosity) and its quantile.
double locus_p_value(double hbp, double fst, const NullLoci& null, double& quantile) {
  quantile = -1.0;
  if (hbp == 0.0) return -1.0;
  // Outside the simulated heterozygosities the kernel sees only the edge of the null
  // distribution, and its tail mass means nothing: the locus is flagged as out of
  // bounds instead.
  if (hbp > null.h_max || hbp < null.h_min) return 2.0;
  const double P = FDist2_kernel_pvalue(fst, null.hbp, null.fst, 0.025, hbp, 0.04, 200, quantile);
  return P == 0.0 ? 1e-7 : P;
}

// The tests of the observed loci against the null distribution: the result section,
// "fdist2_ObsOut.txt" in `folder` and the batch row.
void write_locus_tests(settings& www, std::ostream& log, std::ostream& result, const ObservedLoci& observed,
                       const NullLoci& null, const SimulationPlan& plan, const Structure& tested,
                       const std::string& folder) {
  const bool hierarchical = plan.hierarchical;
  result << "-------------------------\n"
         << "Tested Genetic Structure:\n"
         << "-------------------------\n\n"
         << "No. of groups : " << observed.groups << "\n\n";
  tested.write(result);
  result << "\n-------------------------\n\n";
  const my_string table_tag("detSel_FStat_Pval");
  if (xml_output) result << XmlTag(table_tag).open_text() << "\n";
  write_selection_model_block(result, hierarchical, hierarchical ? plan.a : plan.d, plan.b, plan.num_sims);
  WrittenFile obs_out(folder + "fdist2_ObsOut.txt");
  obs_out << "Locus\tObs. Het. BP\tObs FST\tFST P-value\t1-FST quantile\t(if P-value=2 -> uncomputed value because "
             "Obs.Het.BP is out of simulated bounds)\n";
  BatchSummaryStreams& streams = www.batch();
  const bool batch = streams.selectionDetection != nullptr;
  TailCounts lower;
  TailCounts upper;
  int tested_loci = 0;
  const long L = static_cast<long>(observed.fst.size());
  for (long l = 0; l < L; ++l) {
    const double hbp = observed.hbp[static_cast<std::size_t>(l)];
    const double fst = observed.fst[static_cast<std::size_t>(l)];
    const int f = static_cast<int>(l + 1);
    progress_done += 1.0;
    if (f % 10 == 0) {
      update_progress();
      if (www.StopFlag) return;
    }
    double quantile = -1.0;
    const double P = locus_p_value(hbp, fst, null, quantile);
    if (batch && hbp != 0.0 && fst != -2.0) {
      if (plan.mean_f > fst) lower.count(P);
      if (fst > plan.mean_f) upper.count(P);
      if (P < 2.0) ++tested_loci;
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
  write_selection_quantile_table(result, null.hbp, null.fst, null.h_min, null.h_max);
  if (xml_output) result << xml_close_to_data_text(quantile_tag) << "\n";
  write_selection_file_notes(result);
  progress_text = "Detecting loci under selection: done ... ";
  www.diagnostics().note_unwritten_file(folder + "fdist2_ObsOut.txt", obs_out.close_checked());
  if (batch) {
    BatchFile& row = *streams.selectionDetection;
    row << batch_row_project(www) << "\t" << plan.num_sims << "\t" << tested_loci;
    for (int n : lower.below) row << "\t" << n;
    for (int n : upper.below) row << "\t" << n;
    row << "\n";
  }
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
  if (!enough_loci(www, log, result, L)) return;
  progress_total += static_cast<double>(L);
  if (www.StopFlag) return;

  ObservedLoci observed_loci;
  if (!observe_loci(scan, *structure, keep_groups, www, observed_loci)) return;
  if (!migration_rates_possible(www, log, result, observed_loci)) return;

  // Simulated loci, on simulated samples of the observed shape.
  loan.give_back();
  // The simulated samples take the profile of the observed ones, read as haplotypes.
  const RestoreOnExit keep_genotypic(samples->profile.GenotypicData);
  samples->profile.GenotypicData = 0;
  const std::unique_ptr<Structure> tested_owner = std::move(scan.structure);
  Structure& tested = *tested_owner;
  Samples& observed = *samples;
  prepare_simulated_samples(scan, observed, tested);
  std::optional<SimParameters> params;
  if (!read_parameter_file(www, log, result, params)) return;
  const SimulationPlan plan = plan_simulations(www, params, observed_loci);

  NullLoci null(plan.num_sims);
  long from_file = 0;
  if (!params && www.UseSimFileForFDist2 && !www.SimFileNameForFDist2.empty())
    from_file = read_null_loci_file(www, plan.hierarchical, null, log);
  if (from_file == 0 && !sample_sizes_simulable(www, log, result, observed)) return;

  const std::string folder = www.ResultDir;
  Diagnostics& diagnostics = www.diagnostics();
  WrittenFile sim_out(folder + "fdist2_simOut.txt");
  std::optional<WrittenFile> sims_list;
  if (params) sims_list.emplace(folder + "sims.zeb");
  if (plan.num_files == 1)
    sim_out << (plan.hierarchical ? "FST\tTarget Het.\tExpHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = "
                                  : "FST\tTarget Het.\tMeanHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = ")
            << plan.mean_f << "\n";

  NullSimulation sim{scan, observed, tested, plan, params, sim_out, null, 0};
  if (from_file == 0 && !simulate_files(sim, *this, folder, sims_list)) return;
  diagnostics.note_unwritten_file(folder + "fdist2_simOut.txt", sim_out.close_checked());
  if (sims_list) diagnostics.note_unwritten_file(folder + "sims.zeb", sims_list->close_checked());
  if (null.h_max < 0.0) null.h_max = 0.0;
  if (sim.failed > 0) {
    const std::string text = "\t" + std::to_string(sim.failed) + " of " +
                             std::to_string(plan.num_sims * plan.num_files) +
                             " simulated loci could not be simulated and are not part of the null distribution\n";
    write_both(log, result, text);
  }
  if (params) return;
  if (null.hbp.count() == 0) {
    write_both(log, result, "\tNo simulated locus is available: loci under selection cannot be detected\n");
    return;
  }
  write_locus_tests(www, log, result, observed_loci, null, plan, tested, folder);
}
