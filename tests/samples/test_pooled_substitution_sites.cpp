#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "samples/pooled_substitution_sites.h"

namespace {

struct Sample {
  std::vector<std::string_view> sequences;
  std::vector<std::uint8_t> usable;  // empty: every site usable
};

int count(const std::vector<Sample>& samples, const SubstitutionRules& rules) {
  std::size_t sites = 0;
  for (const Sample& s : samples)
    for (std::string_view q : s.sequences) sites = std::max(sites, q.size());
  std::vector<std::vector<std::uint8_t>> flags;
  for (const Sample& s : samples) flags.push_back(s.usable.empty() ? std::vector<std::uint8_t>(sites, 1) : s.usable);
  std::vector<SiteSample> in;
  for (std::size_t i = 0; i < samples.size(); ++i) in.push_back({samples[i].sequences, flags[i]});
  return pooled_substitution_sites(in, sites, rules);
}

// Each case counts by hand the sites whose states over the samples (missing data,
// gaps and ambiguity codes left out; unusable sites of a sample left out) include a
// pair that is a scored substitution.
TEST(PooledSubstitutionSites, SitesPolymorphicOverTheSamplesTakenTogether) {
  const SubstitutionRules dna;
  SubstitutionRules no_transitions;
  no_transitions.transitions = false;
  SubstitutionRules no_transversions;
  no_transversions.transversions = false;
  SubstitutionRules rflp;
  rflp.dna = false;
  struct Case {
    const char* what;
    std::vector<Sample> samples;
    SubstitutionRules rules;
    int expected;
  };
  const std::vector<Case> cases = {
      // Site 1 varies within the first sample, site 4 is fixed for C in one sample and
      // T in the other: 2.
      {"fixed difference", {{{"ACGC", "TCGC"}, {}}, {{"ACGT", "ACGT"}, {}}}, dna, 2},
      // A against missing data, a gap, N, R and a lower-case letter: no site.
      {"no states", {{{"AAAAA"}, {}}, {{"?-NRa"}, {}}}, dna, 0},
      // Site 2 has a G only in a sample where it is not usable; site 1 varies in the
      // usable sample; a sequence shorter than the others holds missing data: 1.
      {"unusable sites", {{{"AA", "GA"}, {1, 1}}, {{"AG", "A"}, {1, 0}}}, dna, 1},
      // Without transitions A/G and C/T make no site, A/C and A/T do: sites 3 and 4.
      {"no transitions", {{{"ACAA"}, {}}, {{"GTCT"}, {}}}, no_transitions, 2},
      // Without transversions the C and T of site 1 (beside A) still make one, and A/C
      // of site 2 none: 1.
      {"no transversions", {{{"AA", "CC"}, {}}, {{"TA"}, {}}}, no_transversions, 1},
      // Sequences read 8 bases at a time against the first: a G/C at site 7 and a C/T at
      // site 18, in the first and in the last stretch: 2.
      {"long sequences",
       {{{"ACGTACGTACGTACGTAC", "ACGTACGTACGTACGTAC", "ACGTACCTACGTACGTAT"}, {}}},
       dna,
       2},
      // A first sequence shorter than a later one, with missing data where the later one
      // has a T: site 5 (T here, A in the other sample) and site 14 (G against C): 2.
      {"short first sequence", {{{"ACGT?CGT", "ACGTTCGTACGTAG"}, {}}, {{"ACGTACGTACGTAC"}, {}}}, dna, 2},
      // Other data: any two states but missing data and gaps: sites 1 and 3.
      {"rflp", {{{"0100"}, {}}, {{"1-?0"}, {}}, {{"0110"}, {}}}, rflp, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.samples, c.rules), c.expected) << c.what;
}

}  // namespace
