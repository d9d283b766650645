#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/dna_sites.h"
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

// Each case counts by hand the sites whose states over the samples (missing data and
// gaps left out; unusable sites of a sample left out) include a pair that is a scored
// substitution: for DNA two bases that differ, or an ambiguity code against a base it
// cannot stand for.
TEST(PooledSubstitutionSites, SitesPolymorphicOverTheSamplesTakenTogether) {
  const SubstitutionRules dna;
  SubstitutionRules no_transitions;
  no_transitions.transitions = false;
  SubstitutionRules no_transversions;
  no_transversions.transversions = false;
  SubstitutionRules rflp;
  rflp.dna = false;
  SubstitutionRules rflp_deletions = rflp;
  rflp_deletions.deletions = true;
  struct Case {
    const char* what;
    std::vector<Sample> samples;
    SubstitutionRules rules;
    int expected;
  };
  // 75 bases read 32 and 8 at a time against the first sequence: changed at sites 31
  // and 32 (either side of the first block's end), 66 (the last whole block) and 74
  // (past it): 4.
  std::string blocks(75, 'A');
  for (std::size_t k = 0; k < blocks.size(); ++k) blocks[k] = "ACGT"[k % 4];
  std::string changed = blocks;
  for (std::size_t k : {31, 32, 66, 74}) changed[k] = changed[k] == 'A' ? 'C' : 'A';
  const std::vector<Case> cases = {
      {"blocks of 32", {{{blocks, blocks, changed, blocks}, {}}}, dna, 4},
      // Site 1 varies within the first sample, site 4 is fixed for C in one sample and
      // T in the other: 2.
      {"fixed difference", {{{"ACGC", "TCGC"}, {}}, {{"ACGT", "ACGT"}, {}}}, dna, 2},
      // A against missing data, a gap, N, R and a lower-case letter: no site.
      {"no states", {{{"AAAAA"}, {}}, {{"?-NRa"}, {}}}, dna, 0},
      // R (A or G) against T, and M (A or C) against K (G or T), differ whatever they
      // stand for; Y against C, and N against anything, may not: 2.
      {"ambiguity codes", {{{"AMYN"}, {}}, {{"RKCA"}, {}}, {{"T???"}, {}}}, dna, 2},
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
      // ... and the deletion of site 2 too, where deletions count: 3.
      {"rflp with deletions", {{{"0100"}, {}}, {{"1-?0"}, {}}, {{"0110"}, {}}}, rflp_deletions, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.samples, c.rules), c.expected) << c.what;
}

// The bases an IUPAC letter stands for, one bit each for A, C, G and T; none for a gap
// or missing data.
unsigned bases_of(char c) {
  switch (c) {
    case 'A': return 1;
    case 'C': return 2;
    case 'G': return 4;
    case 'T': return 8;
    case 'R': return 1 | 4;
    case 'Y': return 2 | 8;
    case 'N': return 15;
    default: return 0;
  }
}

// One-sample projects of random sequences with gaps, N, ?, R and Y: S (the sample's
// own count) and the count over the samples taken together both equal the number of
// sites where two copies stand for no common base, counted here from the sets of bases.
TEST(PooledSubstitutionSites, OneSampleGivesItsOwnCount) {
  const std::string alphabet = "ACGT-N?RY";
  std::mt19937 random(72);
  std::uniform_int_distribution<std::size_t> any(0, alphabet.size() - 1);
  std::bernoulli_distribution other(0.2);
  for (int project = 0; project < 200; ++project) {
    constexpr std::size_t kSites = 12;
    std::vector<std::string> text(5, std::string(kSites, 'A'));
    for (std::size_t site = 0; site < kSites; ++site) {
      const char base = "ACGT"[any(random) % 4];
      for (std::string& t : text) t[site] = other(random) ? alphabet[any(random)] : base;
    }
    int expected = 0;
    for (std::size_t site = 0; site < kSites; ++site) {
      bool differ = false;
      for (std::size_t a = 0; a < text.size(); ++a)
        for (std::size_t b = a + 1; b < text.size(); ++b) {
          const unsigned x = bases_of(text[a][site]), y = bases_of(text[b][site]);
          differ = differ || (x != 0 && y != 0 && (x & y) == 0);
        }
      expected += differ ? 1 : 0;
    }
    const std::vector<std::string_view> seqs(text.begin(), text.end());
    const std::vector<std::int64_t> counts(text.size(), 1);
    const std::string reference = build_reference_haplotype(seqs, '?', '\0');
    DnaSiteInput in;
    in.reference = reference;
    in.sequences = seqs;
    in.counts = counts;
    in.sample_size = static_cast<double>(text.size());
    in.missing_level = 1.0;
    const DnaSiteClassification sample = classify_dna_sites(in);
    const SiteSample pooled[] = {{seqs, sample.flags.usable}};
    EXPECT_EQ(sample.counts.sites_with_substitutions, expected) << project;
    EXPECT_EQ(pooled_substitution_sites(pooled, kSites, SubstitutionRules{}), expected) << project;
  }
}

}  // namespace
