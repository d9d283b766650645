#include "samples/pooled_substitution_sites.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// The bit of each character in kScoredStates; 0 for any other character and for the
// missing-data character. A table, since every base of every sequence is looked up.
std::array<std::uint8_t, 256> state_bits(char missing) {
  std::array<std::uint8_t, 256> bits{};
  for (std::size_t i = 0; i < kScoredStates.size(); ++i)
    bits[static_cast<unsigned char>(kScoredStates[i])] = static_cast<std::uint8_t>(1u << i);
  bits[static_cast<unsigned char>(missing)] = 0;
  return bits;
}

// DNA: the sites whose scored bases over the samples make a substitution. Each sample's
// states are gathered at every site first and kept only where the site is usable in
// it. Most sites hold one base in a sample: past its first sequence, only the stretches
// of 8 bases that differ from it are looked up.
int dna_substitution_sites(std::span<const SiteSample> samples, std::size_t num_sites, const SubstitutionRules& rules) {
  std::vector<std::uint8_t> seen(num_sites, 0);
  std::vector<std::uint8_t> sample_seen(num_sites, 0);
  const std::array<std::uint8_t, 256> bits = state_bits(rules.missing);
  const auto add = [&](std::string_view seq, std::size_t from, std::size_t to) {
    for (std::size_t site = from; site < to; ++site) sample_seen[site] |= bits[static_cast<unsigned char>(seq[site])];
  };
  for (const SiteSample& s : samples) {
    const std::size_t sites = std::min(num_sites, s.usable.size());
    std::fill_n(sample_seen.begin(), sites, std::uint8_t{0});
    if (s.sequences.empty()) continue;
    const std::string_view first = s.sequences.front();
    const std::size_t first_end = std::min(sites, first.size());
    add(first, 0, first_end);
    for (std::string_view seq : std::span(s.sequences).subspan(1)) {
      const std::size_t end = std::min(sites, seq.size());
      const std::size_t shared = std::min(end, first_end);
      std::size_t site = 0;
      for (; site + 8 <= shared; site += 8) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, first.data() + site, 8);
        std::memcpy(&b, seq.data() + site, 8);
        if (a != b) add(seq, site, site + 8);
      }
      add(seq, site, end);
    }
    for (std::size_t site = 0; site < sites; ++site)
      if (s.usable[site]) seen[site] |= sample_seen[site];
  }
  const std::array<bool, 256> substitution = substitution_sets(rules);
  int total = 0;
  for (std::uint8_t set : seen) total += substitution[set] ? 1 : 0;
  return total;
}

// Other data: the sites with two different states, missing data and gaps left out.
int varying_sites(std::span<const SiteSample> samples, std::size_t num_sites, char missing) {
  std::vector<char> first(num_sites, '\0');
  std::vector<std::uint8_t> varies(num_sites, 0);
  for (const SiteSample& s : samples) {
    const std::size_t sites = std::min(num_sites, s.usable.size());
    for (std::string_view seq : s.sequences) {
      const std::size_t end = std::min(sites, seq.size());
      for (std::size_t site = 0; site < end; ++site) {
        const char c = seq[site];
        if (!s.usable[site] || c == missing || c == '-') continue;
        if (first[site] == '\0') {
          first[site] = c;
        } else if (c != first[site]) {
          varies[site] = 1;
        }
      }
    }
  }
  int total = 0;
  for (std::uint8_t v : varies) total += v;
  return total;
}

}  // namespace

int pooled_substitution_sites(std::span<const SiteSample> samples, std::size_t num_sites,
                              const SubstitutionRules& rules) {
  return rules.dna ? dna_substitution_sites(samples, num_sites, rules)
                   : varying_sites(samples, num_sites, rules.missing);
}
