/*
 * Turns the results of a finished pass into summary-line columns, and tells from the selected
 * keywords which linkage families have to be collected. Composing first settles the values that
 * depend on others, the fixation indices and NGW, and then hands the columns to one SummaryColumns
 * object. The order of those calls is the order of the columns, so moving a call moves its column
 * for every reader of the line.
 */
#include "driver/summary_pass.h"

#include "driver/structure_not_computed.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "output/summary_columns.h"

void compose_summary_pass(SumStats& line, const settings& www, int data_type, bool with_header) {
  using S = SumStats;
  // GLOBAL_FSTAT: the AMOVA over all loci where HaplAMOVA=1 runs it, else the average
  // over loci of the locus-by-locus AMOVA.
  if (line.is_set(S::GLOBAL_FSTAT))
    line.store_fixation_indices(www.HaplAMOVA ? line.amova_over_all_loci : line.amova_locus_average);
  // Each pairwise family: bit 1024 of the task and its own switch.
  const PairwiseFamilies pairs = pairwise_families_asked(www);
  // Has to come before the NGW columns are handed over in the microsatellite block below.
  if (data_type == MICROSAT) line.recompute_ngw();

  // Each call below passes the keyword of a statistic, its values and the column name; for lists
  // and sample pairs the name is a prefix, such as "K_".
  SummaryColumns c(line, with_header);
  c.items(S::ALL_K, line.K.values, "K_");
  c.items(S::ALLSD_K, line.K.sd_values, "Ksd_");
  c.single(S::MEAN_K, line.K.mean, "mean_K");
  c.single(S::SD_K, line.K.sd, "sd_K");
  c.single(S::TOT_K, line.K.total, "tot_K");
  c.items(S::ALL_H, line.H.values, "H_");
  c.items(S::ALLSD_H, line.H.sd_values, "Hsd_");
  c.single(S::MEAN_H, line.H.mean, "mean_H");
  c.single(S::SD_H, line.H.sd, "sd_H");
  c.single(S::TOT_H, line.H.total, "tot_H");
  // DNA and RFLP share these columns except for the private sites: RFLP goes straight from Ssd_ to
  // mean_S. Other data types get none of them.
  if (data_type == DNA || data_type == RFLP) {
    c.items(S::ALL_S, line.S.values, "S_");
    c.items(S::ALLSD_S, line.S.sd_values, "Ssd_");
    if (data_type == DNA) c.items(S::PRIVATE_S, line.private_S_values, "prS_");
    c.single(S::MEAN_S, line.S.mean, "mean_S");
    c.single(S::SD_S, line.S.sd, "sd_S");
    c.single(S::TOT_S, line.S.total, "tot_S");
    c.items(S::ALL_TAJIMAD, line.TAJIMAD.values, "D_");
    c.items(S::ALLSD_TAJIMAD, line.TAJIMAD.sd_values, "Dsd_");
    c.single(S::MEAN_TAJIMAD, line.TAJIMAD.mean, "mean_D");
    c.single(S::SD_TAJIMAD, line.TAJIMAD.sd, "sd_D");
    c.items(S::ALL_FUFS, line.FUFS.values, "FS_");
    c.items(S::ALLSD_FUFS, line.FUFS.sd_values, "FSsd_");
    c.single(S::MEAN_FUFS, line.FUFS.mean, "mean_FS");
    c.single(S::SD_FUFS, line.FUFS.sd, "sd_FS");
    c.items(S::ALL_PI, line.PI.values, "Pi_");
    c.single(S::MEAN_PI, line.PI.mean, "mean_Pi");
    c.single(S::SD_PI, line.PI.sd, "sd_Pi");
  }
  if (data_type == MICROSAT) {
    c.items(S::ALL_GW, line.GW.values, "GW_");
    c.items(S::ALLSD_GW, line.GW.sd_values, "GWsd_");
    c.single(S::MEAN_GW, line.GW.mean, "mean_GW");
    c.single(S::SD_GW, line.GW.sd, "sd_GW");
    c.single(S::TOT_GW, line.GW.total, "tot_GW");
    c.items(S::ALL_NGW, line.NGW.values, "NGW_");
    c.items(S::ALLSD_NGW, line.NGW.sd_values, "NGWsd_");
    c.single(S::MEAN_NGW, line.NGW.mean, "mean_NGW");
    c.single(S::SD_NGW, line.NGW.sd, "sd_NGW");
    c.items(S::ALL_RANGE, line.RANGE.values, "R_");
    c.items(S::ALLSD_RANGE, line.RANGE.sd_values, "Rsd_");
    c.single(S::MEAN_RANGE, line.RANGE.mean, "mean_R");
    c.single(S::SD_RANGE, line.RANGE.sd, "sd_R");
    c.single(S::TOT_RANGE, line.RANGE.total, "tot_R");
  }
  c.items(S::MEAN_ALL_DPRIME, line.mean_all_dprime_values, "mean_D'_");
  c.items(S::MEAN_ALL_R2, line.mean_all_r2_values, "mean_R2_");
  c.items(S::ALL_ADJ_DPRIME, line.adj_dprime_values, "adj_D'_");
  c.items(S::ALL_ADJ_R2, line.adj_r2_values, "adj_R2_");
  c.items(S::MEAN_ADJ_DPRIME, line.mean_adj_dprime_values, "mean_adj_D'_");
  c.items(S::MEAN_ADJ_R2, line.mean_adj_r2_values, "mean_adj_R2_");
  c.items(S::FLANK_DPRIME, line.flank_dprime_values, "flank_D'_");
  c.items(S::FLANK_R2, line.flank_r2_values, "flank_R2_");
  // These five hold the indices stored at the top of this function when GLOBAL_FSTAT is set.
  c.single(S::FIS_PRESENT, line.FIS, "FIS");
  c.single(S::FST_PRESENT, line.FST, "FST");
  c.single(S::FCT_PRESENT, line.FCT, "FCT");
  c.single(S::FSC_PRESENT, line.FSC, "FSC");
  c.single(S::FIT_PRESENT, line.FIT, "FIT");
  // Each family passes its values along with its record of what was not computed, which is how a
  // refused FST reaches the line.
  c.pairwise(S::PAIRWISE_FST, pairs.fst, line.pairwise_FST_values, line.pairwise_FST_not_computed, "FST_");
  c.pairwise(S::PAIRWISE_PI, pairs.pi, line.pairwise_PI_values, line.pairwise_PI_not_computed, "PI_");
  c.pairwise(S::PAIRWISE_DMUSQR, pairs.dmusq, line.pairwise_DMUSQ_values, line.pairwise_DMUSQ_not_computed, "DMUSQ_");
  c.finish();
}

// An adjacent family is needed if either its list or its mean is selected: MEAN_ADJ_R2 alone sets
// adjacent_r2 and leaves adjacent_dprime unset. The other families each have a single keyword, so
// one test decides them.
settings::LinkageRequest linkage_families_asked(const SumStats& line) {
  using S = SumStats;
  settings::LinkageRequest asked;
  asked.adjacent_dprime = line.is_set(S::ALL_ADJ_DPRIME) || line.is_set(S::MEAN_ADJ_DPRIME);
  asked.adjacent_r2 = line.is_set(S::ALL_ADJ_R2) || line.is_set(S::MEAN_ADJ_R2);
  asked.all_pairs_dprime = line.is_set(S::MEAN_ALL_DPRIME);
  asked.all_pairs_r2 = line.is_set(S::MEAN_ALL_R2);
  asked.flanking_dprime = line.is_set(S::FLANK_DPRIME);
  asked.flanking_r2 = line.is_set(S::FLANK_R2);
  return asked;
}
