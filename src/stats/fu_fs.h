#pragma once

#include <optional>

#include "stats/bnum_mat.h"

// Fu's (1997) Fs = ln(S' / (1 - S')), where S' is the probability of k or more
// alleles in a sample of n gene copies under theta (Ewens' sampling formula).

struct FuFs {
  int computed = 0;             // 1 when Fs is a finite value
  std::optional<double> fs;     // none: Fs left as it was
  bool beyond_limits = false;   // n or k beyond what the Stirling table takes
};

// Grows `table` for n and k (clearing `table_ready` when it cannot). With
// `report` set (the observed sample) the cases without Fs make WARNING reports.
FuFs fu_fs(BnumMat& table, int& table_ready, double theta, int k, double n, bool report);
