/*
 * Runs three sections of a sample's analysis: haplotype frequencies, linkage disequilibrium and
 * Hardy-Weinberg equilibrium. The sections write references to the call's output, show a status
 * that can also end them, and then leave the computation to the sample's own methods. Whether the
 * gametic phase is known chooses the method in the first two. The text table passed in supplies
 * wording for the data type and decides whether some endings log processor time.
 */
#include "datatypes/frequency_sections.h"

#include <ctime>

#include "core/message_log.h"
#include "input/settings.h"
#include "output/references.h"
#include "stats/pop_genetics.h"

namespace {
const char* const kHardyWeinbergLog = "\tTesting Hardy-Weinberg equilibrium ...\n";
}  // namespace

// The members are filled by position and all but the last are plain strings, so two swapped lines
// would still compile and show only in the messages. The Hardy-Weinberg ending carries its own
// line end, which leaves a blank line once std::endl is added.
const FrequencySectionTexts dna_frequency_texts{"Computing haplotype frequencies ... \n",
                                                "\tComputing haplotype frequencies ...\n",
                                                "\tdone !",
                                                "\tTesting linkage disequilibrium (haplotypic data)...\n",
                                                "\tTesting linkage disequilibrium (phenotypic data)...\n",
                                                "\tdone !",
                                                kHardyWeinbergLog,
                                                "\tdone !\n",
                                                false};

const FrequencySectionTexts rflp_frequency_texts{"Computing  haplotype frequencies ...\n",
                                                 "\tComputing  haplotype frequencies ...\n",
                                                 "\tdone!",
                                                 "\tTesting linkage disequilibrium (Haplotypic data)...\n",
                                                 "\tTesting linkage disequilibrium (Phenotypic data)...\n",
                                                 "\tdone !",
                                                 kHardyWeinbergLog,
                                                 "\tdone !",
                                                 false};

const FrequencySectionTexts microsat_frequency_texts{"Computing haplotype frequencies ... ",
                                                     "\tComputing haplotype frequencies ...\n",
                                                     "\tdone!",
                                                     "\tTesting linkage disequilibrium (haplotypic data)...\n",
                                                     "\tTesting linkage disequilibrium (phenotypic data)...\n",
                                                     "\tdone !",
                                                     kHardyWeinbergLog,
                                                     "\tdone !",
                                                     false};

// With timed_endings set, the Hardy-Weinberg ending is not streamed and may be null. Clearing the
// flag would need a text here, as a null char pointer must not be written to a stream. The linkage
// ending is still used, for phenotypic data.
const FrequencySectionTexts standard_frequency_texts{"Computing ML haplotype frequencies ... ",
                                                     "\tComputing haplotype frequencies ...\n",
                                                     "\tdone!",
                                                     "\tTesting linkage disequilibrium (haplotypic data)...\n",
                                                     "\tTesting linkage disequilibrium (phenotypic data)...\n",
                                                     "\tdone !\n",
                                                     "\tTesting Hardy-Weinberg equilibrium ...",
                                                     nullptr,
                                                     true};

bool haplotype_frequency_section(PopGenetics& sample, DriverCall& call, const FrequencySectionTexts& texts) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (www.SampleBanner) {
    write_section_banner(out, "== Haplotypes frequency estimation : (", sample.name, 36);
    write_reference(out, my_string("em_haplotypes"), 0);
    write_reference_line(out, "Dempster_et_al_1977");
    write_reference_line(out, "Hawley_and_Kidd_1995");
    write_reference_line(out, "Stephens_et_al_2001");
    write_reference(out, my_string("gametic_phase_estimation"), 2);
  }
  // Known phase needs no estimation, so neither EstimateHaplotypeFreqs nor the Gibbs and EM
  // switches are read on this path.
  if (call.phase_known) {
    if (status_and_stop(www, texts.frequency_status)) return false;
    *log_stream << texts.frequency_log;
    sample.calc_hapl_dat_hapl_freq(www);
    *log_stream << texts.frequency_done << std::endl;
    return true;
  }
  // Unknown phase shows this one fixed status, whatever the text table holds.
  if (status_and_stop(www, "Computing ML haplotype frequencies ...")) return false;
  // Estimation switched off is not a stop: returning true lets the driver go on.
  if (!www.EstimateHaplotypeFreqs) return true;
  // Gibbs and EM are not alternatives here: with both switched on, Gibbs runs first and EM after
  // it. The stop flag is read after each, so that an interrupted run ends the driver instead of
  // starting the next step.
  if (www.GibbsInferGamPhase) {
    sample.comp_gam_phase_Gibbs(www);
    if (www.StopFlag) return false;
  }
  // One switch is enough, and several still lead to a single call, which gets the choice through
  // the settings.
  if (www.ComputeAllHaplotypesEM || www.ComputeAllSubHaplotypesEM || www.ComputeAllAllelesEM) {
    sample.comp_gam_phase_EM(www);
    if (www.StopFlag) return false;
  }
  return true;
}

bool linkage_disequilibrium_section(PopGenetics& sample, DriverCall& call, const FrequencySectionTexts& texts) {
  settings& www = call.www;
  std::ostream& out = call.out;
  write_section_banner(out, "== Pairwise linkage disequilibrium : (", sample.name, 36);
  write_reference(out, my_string("Lewontin_1964"), 0);
  write_reference_line(out, "Slatkin_1994");
  write_reference(out, my_string("ld_likelihood_test"), 2);
  if (status_and_stop(www, "Testing linkage disequilibrium ...")) return false;
  // Placed after the stop check, so a stopped run is spared this work, and before the branch, so
  // it covers both kinds of data.
  ensure_identified(sample, call);
  if (call.phase_known) {
    *log_stream << texts.ld_haplotypic_log;
    const std::clock_t start = std::clock();
    sample.calc_all_gam_des(out, www.MarkovChainStepsLD, www);
    if (texts.timed_endings)
      log_done(start);
    else
      *log_stream << texts.ld_done << std::endl;
  } else {
    *log_stream << texts.ld_phenotypic_log;
    // The chain length and the EM limits come from the settings. This branch closes with the done
    // text even when timed endings are on.
    sample.calc_all_link_des(out, sample.phen_db, www, www.InitialConditionsEM, www.MarkovChainStepsLD,
                             www.MaximumNumOfIterationsEM, www.EpsilonValue);
    *log_stream << texts.ld_done << std::endl;
  }
  return true;
}

bool hardy_weinberg_section(PopGenetics& sample, DriverCall& call, const FrequencySectionTexts& texts) {
  settings& www = call.www;
  std::ostream& out = call.out;
  write_section_banner(out, "== Hardy-Weinberg equilibrium : (", sample.name, 31);
  write_reference(out, my_string("Guo_and_Thompson_1992"), 0);
  write_reference(out, my_string("Levene_1949"), 2);
  if (status_and_stop(www, "Testing Hardy-Weinberg equilibrium ...")) return false;
  *log_stream << texts.hardy_weinberg_log;
  const std::clock_t start = std::clock();
  // The test receives a pointer to this local copy, so whatever it writes there leaves
  // MarkovChainStepsHW unchanged for later samples.
  long chain_length = www.MarkovChainStepsHW;
  sample.test_hardy_weinberg(out, sample.phen_db, &chain_length, www);
  if (texts.timed_endings)
    log_done(start);
  else
    *log_stream << texts.hardy_weinberg_done << std::endl;
  return true;
}
