#pragma once

#include <cstdint>
#include <string>

#include "amova/permutation_test.h"

class settings;

// Whether the values a permutation test of `plan` keeps, `bytes_per_permutation` bytes
// a permutation, fit in the memory still available, planned before they are asked for.
// When they do not, the test is not run: the result file and a WARNING on standard error
// and in the log say that `test` is not computed (N.A.) and why.
bool permutation_values_fit(const settings& www, const PermutationPlan& plan, std::uint64_t bytes_per_permutation,
                            const std::string& test);
