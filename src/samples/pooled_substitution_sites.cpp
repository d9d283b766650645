#include "samples/pooled_substitution_sites.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "datatypes/dna_pair_class.h"

namespace {

// The DNA characters that can take part in a scored pair; any other character (a lower
// case letter, a gap, an ambiguity code, missing data) differs from none by a substitution.
constexpr std::string_view kScoredStates = "ACGT0123";

bool scored_pair(char a, char b, const SubstitutionRules& r) {
  switch (classify_pair(a, b)) {
    case transition_pair: return r.transitions;
    case transversion_pair: return r.transversions;
    case unknown_kind_pair: return r.transitions || r.transversions;
    default: return false;
  }
}

// For every set of scored states seen at a site (one bit per character of kScoredStates):
// whether two of them make a substitution.
std::array<bool, 256> substitution_sets(const SubstitutionRules& r) {
  std::array<bool, 256> table{};
  for (unsigned set = 0; set < table.size(); ++set)
    for (std::size_t i = 0; i < kScoredStates.size() && !table[set]; ++i)
      for (std::size_t j = i + 1; j < kScoredStates.size(); ++j)
        if ((set >> i & 1u) && (set >> j & 1u) && scored_pair(kScoredStates[i], kScoredStates[j], r)) {
          table[set] = true;
          break;
        }
  return table;
}

template <class Visit>
void visit_usable_states(std::span<const SiteSample> samples, std::size_t num_sites, Visit visit) {
  for (const SiteSample& s : samples) {
    const std::size_t sites = std::min(num_sites, s.usable.size());
    for (std::string_view seq : s.sequences)
      for (std::size_t site = 0; site < sites && site < seq.size(); ++site)
        if (s.usable[site]) visit(site, seq[site]);
  }
}

}  // namespace

int pooled_substitution_sites(std::span<const SiteSample> samples, std::size_t num_sites,
                              const SubstitutionRules& rules) {
  int total = 0;
  if (rules.dna) {
    std::vector<std::uint8_t> seen(num_sites, 0);
    visit_usable_states(samples, num_sites, [&seen, &rules](std::size_t site, char c) {
      if (c == rules.missing) return;
      const std::size_t bit = kScoredStates.find(c);
      if (bit != std::string_view::npos) seen[site] |= static_cast<std::uint8_t>(1u << bit);
    });
    const std::array<bool, 256> substitution = substitution_sets(rules);
    for (std::uint8_t set : seen) total += substitution[set] ? 1 : 0;
    return total;
  }
  // Other data: any two different states.
  std::vector<char> first(num_sites, '\0');
  std::vector<std::uint8_t> varies(num_sites, 0);
  visit_usable_states(samples, num_sites, [&](std::size_t site, char c) {
    if (c == rules.missing || c == '-') return;
    if (first[site] == '\0') {
      first[site] = c;
    } else if (c != first[site]) {
      varies[site] = 1;
    }
  });
  for (std::uint8_t v : varies) total += v;
  return total;
}
