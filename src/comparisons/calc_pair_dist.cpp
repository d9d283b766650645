/*
 * Passes the run's samples, distance matrix and Mantel data to the pairwise comparison,
 * translating its table failure into AmovaFatalError.
 */
#include "amova/amova.h"
#include "comparisons/mantel.h"
#include "comparisons/pairwise_comparisons.h"
#include "input/settings.h"

bool Amova::mantel_needs_pairwise_fst() const { return mantel.needs_pairwise_fst(www.TaskNumber); }

void Amova::CalcPairDist() {
  try {
    compare_sample_pairs(www, samples, dist_mat, mantel, allele_table);
  } catch (const PairwiseTableFailure&) {
    throw AmovaFatalError{};
  }
}
