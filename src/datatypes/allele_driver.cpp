/*
 * Runs the analyses chosen by the task mask on one sample, in a fixed order, and writes them to
 * the result stream of the settings. The driver supplies the steps that differ between data types,
 * and shared sections do the rest. A step that returns false ends the run, leaving out all later
 * ones.
 */
#include "datatypes/allele_driver.h"

#include "input/settings.h"
#include "stats/pop_genetics.h"

void run_allele_driver(PopGenetics& sample, settings& www, const AlleleDriver& driver) {
  if (!www.ResultStream) return;
  DriverCall call{www, *www.ResultStream};
  call.mask = www.TaskNumber;
  // The refusals look at the sample's own profile.
  call.phase_known = !sample.profile.GenotypicData || sample.profile.GameticPhase;
  sample.recessive_em = www.RecessiveAllelesEM;
  write_sample_banner(sample, www, call.out, call.mask);

  const long mask = call.mask;
  const FrequencySectionTexts& texts = driver.frequency_texts;
  bool go = true;
  if (mask & TASK_STANDARD_INDICES) go = driver.standard_diversity(call);
  // The only optional analysis here whose outcome does not touch `go`: the later ones run whatever
  // it gives.
  if (go && (mask & TASK_MOLECULAR_DIVERSITY)) driver.molecular_diversity(call);
  if (go && (mask & TASK_MISMATCH)) go = driver.mismatch(call);
  if (go && (mask & TASK_HAPLOTYPE_FREQUENCIES)) go = haplotype_frequency_section(sample, call, texts);
  if (go && (mask & TASK_LINKAGE_DISEQUILIBRIUM)) go = linkage_disequilibrium_section(sample, call, texts);
  if (go && (mask & TASK_HARDY_WEINBERG)) go = hardy_weinberg_section(sample, call, texts);
  if (go && (mask & TASK_PAIRWISE_DISTANCES)) go = driver.distance_matrix(call);
  if (!go) return;
  write_refused_tajima_and_fu(sample, call, driver.tajima_notice, driver.fu_notice);
  const NeutralityFlavour& neutral = driver.neutrality;
  // `go` is still true at this point, so it needs no test.
  if (mask & TASK_EWENS_WATTERSON) go = ewens_watterson_section(sample, call, neutral);
  if (go && (mask & TASK_CHAKRABORTY)) go = chakraborty_section(sample, call, neutral);
  if (go) enter_alleles_for_amova_permutations(sample, mask);
}

bool allele_distance_matrix_task(PopGenetics& sample, DriverCall& call, const char* location) {
  settings& www = call.www;
  if (www.StopFlag) return false;
  // Both branches below work on the haplotypes, so these come first.
  ensure_haplotypes(sample, call);
  if (!www.ComputeConventionalFST)
    sample.compute_distance_matrix(nullptr, www, 0);
  else
    write_conventional_fst_file(sample, www, location);
  // True says that no stop was asked for at the start, not that a matrix exists; the driver's
  // later sections may follow.
  return true;
}
