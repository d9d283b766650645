#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The sequences of one sample of a pass, with its per-site usable flags (a site with more
// missing copies in the sample than allowed is not usable there). A sample without flags
// adds nothing.
struct SiteSample {
  std::vector<std::string_view> sequences;
  std::span<const std::uint8_t> usable;
};

struct SubstitutionRules {
  char missing = '?';
  bool dna = true;
  // DNA: whether transitions and transversions are scored (weights above 0).
  bool transitions = true;
  bool transversions = true;
};

// Number of the first `num_sites` sites at which the samples, taken together, show two
// states that differ by a substitution; each sample is read only at the sites usable in
// it. Missing data and gaps are no state, nor (DNA) the ambiguity codes; for DNA two
// states differ by a substitution when the sample comparisons would score the pair. A
// site fixed for different states in two samples counts. A sequence shorter than
// `num_sites` holds missing data at the sites past its end.
int pooled_substitution_sites(std::span<const SiteSample> samples, std::size_t num_sites,
                              const SubstitutionRules& rules);
