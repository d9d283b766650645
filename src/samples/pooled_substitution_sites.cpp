#include "samples/pooled_substitution_sites.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "datatypes/dna_site_states.h"

namespace {

// Whether `words` words of 8 bytes from a and from b differ.
bool differs(const char* a, const char* b, int words) {
  std::uint64_t any = 0;
  for (int w = 0; w < words; ++w) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + 8 * w, 8);
    std::memcpy(&y, b + 8 * w, 8);
    any |= x ^ y;
  }
  return any != 0;
}

// DNA: the sites where two characters over the samples make a scored substitution. Each
// sample's characters are gathered at every site first and kept only where the site is
// usable in it. Most sites hold one base in a sample: past its first sequence, only the
// stretches of 8 bases that differ from it are looked up.
int dna_substitution_sites(std::span<const SiteSample> samples, std::size_t num_sites, const SubstitutionRules& rules) {
  std::vector<std::uint32_t> seen(num_sites, 0);
  std::vector<std::uint32_t> sample_seen(num_sites, 0);
  const DnaStateBits bits = dna_state_bits(rules.missing);
  const auto add = [&](std::string_view seq, std::size_t from, std::size_t to) {
    for (std::size_t site = from; site < to; ++site) sample_seen[site] |= bits[static_cast<unsigned char>(seq[site])];
  };
  // The stretches of 8 bases from `from` to `to` that differ from the first sequence's,
  // and the bases past the last whole stretch.
  std::string_view first;
  const auto add_where_differing = [&](std::string_view seq, std::size_t from, std::size_t to) {
    std::size_t site = from;
    for (; site + 8 <= to; site += 8)
      if (differs(first.data() + site, seq.data() + site, 1)) add(seq, site, site + 8);
    add(seq, site, to);
  };
  for (const SiteSample& s : samples) {
    const std::size_t sites = std::min(num_sites, s.usable.size());
    std::fill_n(sample_seen.begin(), sites, std::uint32_t{0});
    if (s.sequences.empty()) continue;
    first = s.sequences.front();
    const std::size_t first_end = std::min(sites, first.size());
    add(first, 0, first_end);
    for (std::string_view seq : std::span(s.sequences).subspan(1)) {
      const std::size_t end = std::min(sites, seq.size());
      const std::size_t shared = std::min(end, first_end);
      std::size_t site = 0;
      // Blocks of 32 bases equal to the first sequence's are passed over in one test.
      for (; site + 32 <= shared; site += 32)
        if (differs(first.data() + site, seq.data() + site, 4)) add_where_differing(seq, site, site + 32);
      add_where_differing(seq, site, shared);
      add(seq, shared, end);
    }
    for (std::size_t site = 0; site < sites; ++site)
      if (s.usable[site]) seen[site] |= sample_seen[site];
  }
  int total = 0;
  for (std::uint32_t set : seen)
    if ((set & (set - 1)) != 0 && substitution_kinds(set, rules.transitions, rules.transversions).any()) ++total;
  return total;
}

// Other data: the sites with two different states; missing data are none, a deletion is
// one only while deletions count.
int varying_sites(std::span<const SiteSample> samples, std::size_t num_sites, const SubstitutionRules& rules) {
  std::vector<char> first(num_sites, '\0');
  std::vector<std::uint8_t> varies(num_sites, 0);
  for (const SiteSample& s : samples) {
    const std::size_t sites = std::min(num_sites, s.usable.size());
    for (std::string_view seq : s.sequences) {
      const std::size_t end = std::min(sites, seq.size());
      for (std::size_t site = 0; site < end; ++site) {
        const char c = seq[site];
        if (!s.usable[site] || c == rules.missing || (c == '-' && !rules.deletions)) continue;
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
                   : varying_sites(samples, num_sites, rules);
}
