#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class settings;

// The most individuals an analysis that builds one record per individual (the
// permutation tests of linkage with unknown phase, the Gibbs sampler, the zipper EM)
// expands a sample to.
inline constexpr long expanded_individuals_limit = 100000;

// Whether a sample of `individuals` is past the bound of `expander` (the analysis's
// short name: "sampler", "test"). When it is, a WARNING "<refused>: the sample has n
// individuals, more than the 100000 the <expander> expands", and the same sentence with
// " (N.A.)" on its own line of `result` when given.
bool refused_past_records_bound(settings& www, std::int64_t individuals, const std::string& refused,
                                const std::string& expander, std::ostream* result);
