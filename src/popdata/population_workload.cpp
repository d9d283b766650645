/*
 * Estimates how much work the chosen tasks will be for one sample and adds it to the shared
 * progress_total. Each task gives a load built from its own settings and, for many, the number of
 * loci. Whether the gametic phase is known decides which formulas apply. The loads are relative
 * weights for the progress display and do not steer the computations.
 */
#include <algorithm>
#include <cstdint>

#include "core/progress.h"
#include "input/settings.h"
#include "popdata/population.h"

namespace {

// Expected load of the EM estimation of haplotype frequencies (unknown phase).
long double em_load(const settings& www, std::int64_t n) {
  long double load = 0.0L;
  const std::int64_t starts = www.InitialConditionsEM;
  if (www.ComputeAllHaplotypesEM) {
    // A window of 0 loci would divide by zero: one locus is the smallest window; the
    // last window takes the loci left.
    const std::int64_t window = std::max(www.EMWinSize, 1);
    // Rounds up, so a shorter last window counts in full: 10 loci in windows of 4 give 13 / 4 = 3.
    const std::int64_t windows = (n + window - 1) / window;
    switch (www.EMUseZipper) {
      case 0: load = static_cast<long double>(starts * 100); break;
      case 1:
        if (www.EMLociRandOrder == 0)
          load = static_cast<long double>(windows * 100 * starts);
        else
          load = static_cast<long double>(windows * (std::int64_t{www.EMNumZipRandOrders} * 100) * starts);
        break;
      default: break;
    }
  }
  if (www.GibbsInferGamPhase) {
    load += www.GibbsBurnIn / 5;
    load += static_cast<long double>(std::int64_t{www.GibbsNumSamples} * 30);
  }
  const std::int64_t boot = std::int64_t{www.NumBootstrapReplicatesEM} * www.NumInitCondBootstrapEM;
  // Outside the test for ComputeAllHaplotypesEM, so it is added whenever bootstrap replicates are
  // set; with none the product is 0.
  load += static_cast<long double>(n * 100 * boot);
  if (www.ComputeAllSubHaplotypesEM) {
    // The part (n - 1) * n / 2 is the number of pairs of loci, 45 for 10 loci; a single locus
    // makes h zero.
    const double h = static_cast<double>(n - 1) * static_cast<double>(n) * 0.5 * 7.38905609893065;
    const double g = static_cast<double>(n) * 2.718281828459045;
    load += h * static_cast<double>(starts);
    load += h * static_cast<double>(boot);
    load += g * static_cast<double>(boot);
    load += g * static_cast<double>(starts);
  }
  return load;
}

}  // namespace

// Adds to progress_total and never resets it, so a second call for the same sample would count its
// work twice. It also sets recessive_em from the settings.
void Population::estimate_workload(const settings& www) {
  const std::int64_t n = count_loci();
  const long tasks = www.TaskNumber;
  const bool unknown_phase = profile.GenotypicData != 0 && profile.GameticPhase == 0;
  recessive_em = www.RecessiveAllelesEM;

  long double load = 0.0L;
  if ((tasks & TASK_HAPLOTYPE_FREQUENCIES) && unknown_phase) {
    load = em_load(www, n);
  } else if ((tasks & TASK_MISMATCH) && !unknown_phase && (data_type_code == DNA || data_type_code == RFLP)) {
    if (www.MismatchDemogExp) load += www.NumBootExpDem;
    if (www.MismatchSpatialExp) load += www.NumBootExpDem;
  }

  // The work grows with the pairs of loci. With known phase, 100000 steps and 10 loci give 100000
  // * 45 / 1000 = 4500.
  if ((tasks & TASK_LINKAGE_DISEQUILIBRIUM) && www.MakeExactTestLD) {
    const long double steps = static_cast<long double>(www.MarkovChainStepsLD);
    if (unknown_phase)
      load += static_cast<long double>(n - 1) * static_cast<long double>(n * 100) * 0.5L *
              www.InitialCondEMLD * (steps + 1.0L);
    else
      load += steps * static_cast<long double>(n) * static_cast<long double>(n - 1) * 0.5L / 1000.0L;
  }

  if ((tasks & TASK_HARDY_WEINBERG) && www.MakeHWExactTest) {
    // The divisions below are done in whole numbers before the cast: 1500 steps and 3 loci give
    // 4500 / 1000 = 4, and small products add nothing. Type 0 scales with the loci, type 2 adds
    // both forms, and other types depend on the steps alone.
    const std::int64_t steps = www.MarkovChainStepsHW;
    switch (www.TypeOfTestHW) {
      case 0: load += static_cast<long double>(steps * n / 1000); break;
      case 2:
        load += static_cast<long double>(steps / 1000);
        load += static_cast<long double>(steps * n / 1000);
        break;
      default: load += static_cast<long double>(steps / 1000); break;
    }
  }

  if (tasks & TASK_PAIRWISE_FST) load += static_cast<long double>(www.NumPermutationsFST) / 100.0L;
  if (tasks & TASK_EWENS_WATTERSON) load += www.NumIterationsNeutralityTests / 100.0L;
  if (tasks & TASK_FU_FS) load += www.NumSimulFuTest / 50.0L;
  if (tasks & TASK_TAJIMA) load += www.NumSimulFuTest / 50.0L;

  progress_total += static_cast<double>(load);
}
