#pragma once

#include "core/my_vector.h"

// The result record of one AMOVA: its design, its table and its fixation indices.
struct AMOVA_result {
  int locus_id = 0;
  int kind = 0;  // design code
  my_vector<double> degrees_of_freedom{10, 10};
  my_vector<double> sums_of_squares{10, 10};
  double variance_components[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double fixation_indices[5] = {0.0, 0.0, 0.0, 0.0, 0.0};  // FST, FSC, FCT, FIT, FIS
  my_vector<double> pop_specific_fst{10, 10};
  my_vector<double> pop_specific_fis{10, 10};
};
