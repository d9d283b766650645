#include "amova/amova.h"
#include "comparisons/pairwise_comparisons.h"

void Amova::CalcPairDist() {
  try {
    compare_sample_pairs(www, samples, dist_mat, mantel, allele_table);
  } catch (const PairwiseTableFailure&) {
    throw AmovaFatalError{};
  }
}
