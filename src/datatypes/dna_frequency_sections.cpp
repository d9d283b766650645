/*
 * Runs four analyses of a DNA sample: haplotype frequencies, linkage disequilibrium, the distance
 * matrix and Hardy-Weinberg equilibrium. Each takes its settings and shared progress from the
 * DriverCall and leaves detailed results to the sample's own routines. A return of false means
 * that the user's stop was seen; a step switched off or a matrix that could not be built still
 * returns true.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/current_project.h"
#include "output/references.h"
#include "output/text_escape.h"

bool PopulDNA::haplotype_frequency_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (www.SampleBanner) {
    write_section_banner(out, "== Haplotypes frequency estimation : (", name, 36);
    write_reference(out, my_string("Excoffier_and_Slatkin_1995"), 0);
    print_reference("Dempster_et_al_1977", out);
    print_reference("Hawley_and_Kidd_1995", out);
    print_reference("Stephens_et_al_2001", out);
    write_reference(out, my_string("Excoffier_et_al_2003"), 2);
  }
  // With known phase the frequencies come straight from the haplotypes and the method ends here.
  // Otherwise they must be estimated below, by Gibbs sampling, EM or both.
  if (call.phase_known) {
    if (status_and_stop(www, "Computing haplotype frequencies ... \n")) return false;
    *log_stream << "\tComputing haplotype frequencies ...\n";
    if (batch_streams.switches.allele_freqs && batch_streams.allele_freqs)
      *batch_streams.allele_freqs << "\"" << current_project_path << "\"\t";
    calc_hapl_dat_hapl_freq(www);
    *log_stream << "\tdone !" << std::endl;
    return true;
  }
  if (status_and_stop(www, "Computing ML haplotype frequencies ...")) return false;
  // Estimation switched off is a normal end, not a stop, hence true.
  if (!www.EstimateHaplotypeFreqs) return true;
  // Gibbs runs before EM when both are chosen. StopFlag is read again after each, as it can be
  // raised while they work, and a stop in the first must keep the second from starting.
  if (www.GibbsInferGamPhase) {
    comp_gam_phase_Gibbs(www);
    if (www.StopFlag) return false;
  }
  if (www.ComputeAllHaplotypesEM || www.ComputeAllAllelesEM) {
    comp_gam_phase_EM(www);
    if (www.StopFlag) return false;
  }
  return true;
}

bool PopulDNA::linkage_disequilibrium_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  write_section_banner(out, "== Pairwise linkage disequilibrium : (", name, 36);
  write_reference(out, my_string("Lewontin_1964"), 0);
  print_reference("Slatkin_1994", out);
  write_reference(out, my_string("Slatkin_and_Excoffier_1996"), 2);
  if (status_and_stop(www, "Testing linkage disequilibrium ...")) return false;
  // The flag lives in the call, so a later step given the same call can tell that the haplotypes
  // are already identified.
  if (!call.identified) {
    identify_haplotypes(www);
    call.identified = true;
  }
  // Known phase tests the haplotypes directly. Unknown phase works from phen_db and so also needs
  // the EM settings: starting conditions, iteration limit and epsilon.
  if (call.phase_known) {
    *log_stream << "\tTesting linkage disequilibrium (haplotypic data)...\n";
    calc_all_gam_des(out, www.MarkovChainStepsLD, www);
  } else {
    *log_stream << "\tTesting linkage disequilibrium (phenotypic data)...\n";
    calc_all_link_des(out, phen_db, www, www.InitialConditionsEM, www.MarkovChainStepsLD,
                      www.MaximumNumOfIterationsEM, www.EpsilonValue);
  }
  *log_stream << "\tdone !" << std::endl;
  return true;
}

// Computes the matrix in memory with the AMOVA settings, or, when conventional FST is asked for,
// writes one to a .dis file in the result folder.
bool PopulDNA::distance_matrix_task(DriverCall& call) {
  settings& www = call.www;
  // The file takes its name from the sample: made one plain file name, it stays inside
  // the result folder whatever the name holds.
  const std::string file_name = www.ResultDir + safe_file_name_component(short_name().view()) + ".dis";
  if (www.StopFlag) return false;
  ensure_haplotypes(call);
  // The distance settings are stored in the sample first, because the computation that follows
  // depends on them.
  if (!www.ComputeConventionalFST) {
    set_distance_settings(www.DistanceMethodAMOVA, www.GammaAValueAMOVA, www.DeletionWeight, www.TransitionWeight,
                          www.TranversionWeight);
    // The last argument is only 0 or 1: method 0 gives 0, and any other method, say 3, gives 1.
    compute_distance_matrix(nullptr, www, www.DistanceMethodAMOVA != 0 ? 1 : 0);
    return true;
  }
  std::ofstream file(file_name, std::ios::out | std::ios::trunc);
  // The failure is reported but the computation goes on; what it writes to the unopened stream is
  // dropped.
  if (!file) message_log.report(WARNING, "PopulDNA::test_methods()", MessageCode::unable_open_matrix_file);
  const int built = compute_dist_mat_for_conventional_FST(file, www);
  // Closed before the removal below, since some platforms refuse to delete an open file.
  file.close();
  // No matrix, no file: an empty or partial one would pass for a result.
  if (!built) std::remove(file_name.c_str());
  return true;
}

bool PopulDNA::hardy_weinberg_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  write_section_banner(out, "== Hardy-Weinberg equilibrium : (", name, 31);
  write_reference(out, my_string("Guo_and_Thompson_1992"), 0);
  write_reference(out, my_string("Levene_1949"), 2);
  if (status_and_stop(www, "Testing Hardy-Weinberg equilibrium ...")) return false;
  *log_stream << "\tTesting Hardy-Weinberg equilibrium ...\n";
  // The test takes a pointer, so it gets a local copy: a write through it cannot change the
  // setting.
  long chain_length = www.MarkovChainStepsHW;
  test_hardy_weinberg(out, phen_db, &chain_length, www);
  *log_stream << "\tdone !\n" << std::endl;
  return true;
}
