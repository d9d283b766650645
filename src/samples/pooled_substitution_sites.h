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
  // Other data: whether a deletion is a state of its own (its weight above 0).
  bool deletions = false;
};

// Number of the first `num_sites` sites at which the samples, taken together, show two
// states that differ, by the rule that counts the polymorphic sites of one sample, so
// that one sample gives its own count; each sample is read only at the sites usable in
// it. Missing data are no state. DNA: two characters differ when the sample comparisons
// score the pair as a substitution (gaps and N never do; another ambiguity code does
// against a base it cannot stand for). Other data: any two states differ, a deletion
// being one only while deletions count. A site fixed for different states in two
// samples counts. A sequence shorter than `num_sites` holds missing data at the sites
// past its end.
int pooled_substitution_sites(std::span<const SiteSample> samples, std::size_t num_sites,
                              const SubstitutionRules& rules);
