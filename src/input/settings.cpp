/*
 * Keeps a run's options consistent while they are built, copied, reset and fitted to a project's
 * data. The linkage-disequilibrium step count depends on two other fields, so construction, reset
 * and take_profile derive it through set_dependent_defaults. Those two fields must be set before
 * it runs.
 */
#include "input/settings.h"

#include "alleles/allele_db.h"
#include "core/message_log.h"

settings::settings() : pooled_alleles_(std::make_unique<TAlleleDB>()) { set_dependent_defaults(); }

settings::~settings() {
  // The phase files are closed last-opened first, whatever the current settings say.
  while (!PhaseOutputStreams.empty()) PhaseOutputStreams.pop_back();
}

settings& settings::operator=(const settings& other) {
  if (this == &other) return *this;
  // Copies the whole base record, so an option added there needs no line here; the paths below are
  // copied one by one.
  static_cast<settings_values&>(*this) = other;
  current_project_path = other.current_project_path;
  AuxPath3 = other.AuxPath3;
  ResultFileNameAlt = other.ResultFileNameAlt;
  TreeFileName = other.TreeFileName;
  TreeScriptFileName = other.TreeScriptFileName;
  MainFileName = other.MainFileName;
  AuxPath5 = other.AuxPath5;
  RunTimeStamp = other.RunTimeStamp;
  GraphicsDir = other.GraphicsDir;
  return *this;
}

void settings::reset() {
  const int genotypic = GenotypicData;
  const int phase = GameticPhase;
  static_cast<settings_values&>(*this) = settings_values{};
  GenotypicData = genotypic;
  GameticPhase = phase;
  StopFlag = 0;
  ResultStream = nullptr;
  TreeScript = nullptr;
  AuxByte = 0;
  // Has to follow the restored profile values: with genotypic data 1 and phase 0 it replaces the
  // record's 100000 by 1000.
  set_dependent_defaults();
}

long default_ld_chain_steps(int genotypic_data, int gametic_phase) {
  return (genotypic_data != 0 && gametic_phase == 0) ? 1000 : 100000;
}

bool amova_asked(const settings_values& www) {
  // The task bit alone is not enough: 512 with both designs 0 gives false.
  return (www.TaskNumber & TASK_AMOVA) && (www.HaplAMOVA || www.LocByLocAMOVA);
}

void settings::set_dependent_defaults() { MarkovChainStepsLD = default_ld_chain_steps(GenotypicData, GameticPhase); }

void settings::take_profile(int genotypic_data, int gametic_phase) {
  GenotypicData = genotypic_data;
  GameticPhase = gametic_phase;
  if (!ld_chain_steps_given) set_dependent_defaults();
}

long settings::usable_count(long value, const char* key) {
  if (value >= 1) return value;
  *log_stream << "\tSetting " << key << "=" << value << " is below 1: nothing is run for it"
              << std::endl;
  return 0;
}
