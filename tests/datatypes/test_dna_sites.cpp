#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/dna_sites.h"

namespace {

struct Sample {
  std::vector<std::string_view> seqs;
  std::vector<std::int64_t> counts;
  std::string reference;

  DnaSiteClassification classify(double level = 0.0, double wts = 1.0, double wtv = 1.0, double wdel = 1.0,
                                 char separator = '\0') {
    double size = 0;
    for (const std::int64_t c : counts) size += static_cast<double>(c);
    reference = build_reference_haplotype(seqs, '?', separator);
    DnaSiteInput in;
    in.reference = reference;
    in.sequences = seqs;
    in.counts = counts;
    in.missing = '?';
    in.separator = separator;
    in.sample_size = size;
    in.missing_level = level;
    in.transition_weight = wts;
    in.transversion_weight = wtv;
    in.deletion_weight = wdel;
    return classify_dna_sites(in);
  }
};

}  // namespace

TEST(DnaSites, ReferenceHaplotype) {
  struct Case { std::vector<std::string_view> seqs; std::string ref; };
  const Case cases[] = {
      {{"N", "G", "T"}, "G"},       // the first base, whichever sequence holds it
      {{"N", "G"}, "G"},
      {{"?", "G", "T"}, "G"},       // missing data is skipped
      {{"?", "N", "G", "T"}, "G"},  // ... and so are ambiguity codes
      {{"-", "?", "T"}, "T"},       // ... and gaps
      {{"R", "?", "N"}, "R"},       // no base: the first character that is not missing
      {{"?", "-", "N"}, "-"},
      {{"?", "?"}, "?"},
      {{"A.C", "?.G"}, "A.C"},      // the separator stays
      {{"ACGT", "AC"}, "ACGT"},     // past the end of a shorter sequence: missing data
      {{"AC", "ACGT"}, "AC"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_reference_haplotype(c.seqs, '?', '.'), c.ref);
  EXPECT_EQ(build_reference_haplotype({}, '?', '\0'), "");
  const std::vector<std::string_view> one{"N?"};
  EXPECT_EQ(build_reference_haplotype(one, '?', '\0'), "N?");
}

TEST(DnaSites, TwoTransversionsCountATransition) {
  Sample s{{"A", "C", "T"}, {1, 1, 1}, {}};
  DnaSiteClassification r = s.classify();
  EXPECT_EQ(r.flags.transversion[0], 2);
  EXPECT_EQ(r.flags.transition[0], 0);
  EXPECT_EQ(r.counts.transversions, 1);
  EXPECT_EQ(r.counts.transitions, 1);
  EXPECT_EQ(r.counts.substitutions, 2);
  EXPECT_EQ(r.counts.sites_with_substitutions, 1);
  EXPECT_EQ(r.counts.sites_with_transversions, 1);
  EXPECT_EQ(r.counts.sites_with_transitions, 0);
  EXPECT_EQ(r.substitution_sites, std::vector<int>{0});

  // Ambiguity codes never make it 2; the same transversion twice neither.
  Sample amb{{"A", "Y", "C", "C"}, {1, 1, 1, 1}, {}};
  EXPECT_EQ(amb.classify().flags.transversion[0], 1);
  Sample amb2{{"A", "C", "Y", "T"}, {1, 1, 1, 1}, {}};
  EXPECT_EQ(amb2.classify().flags.transversion[0], 2);
}

TEST(DnaSites, EventsAndWeights) {
  // Sites: transition, transversion, indel, unknown kind (A against K), monomorphic.
  Sample s{{"AAAAA", "GC-KA", "AAAAA"}, {2, 1, 1}, {}};
  DnaSiteClassification r = s.classify();
  EXPECT_EQ(r.flags.transition, (std::vector<std::uint8_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(r.flags.transversion, (std::vector<std::uint8_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(r.flags.indel, (std::vector<std::uint8_t>{0, 0, 1, 0, 0}));
  EXPECT_EQ(r.flags.unknown_kind, (std::vector<std::uint8_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(r.flags.polymorphic, (std::vector<std::uint8_t>{1, 1, 1, 1, 0}));
  EXPECT_EQ(r.counts.polymorphic_sites, 4);
  EXPECT_EQ(r.counts.sites_with_substitutions, 3);
  EXPECT_EQ(r.counts.substitutions, 3);
  EXPECT_EQ(r.counts.indels, 1);
  EXPECT_EQ(r.counts.usable_sites, 5);
  EXPECT_EQ(r.counts.nucleotide_sites, 5);
  EXPECT_EQ(r.substitution_sites, (std::vector<int>{0, 1, 3}));

  // Weight 0 switches a kind off: the transition site is not polymorphic.
  r = s.classify(0.0, 0.0, 1.0, 1.0);
  EXPECT_EQ(r.counts.sites_with_transitions, 0);
  EXPECT_EQ(r.counts.transitions, 0);
  EXPECT_EQ(r.flags.polymorphic, (std::vector<std::uint8_t>{0, 1, 1, 1, 0}));
  r = s.classify(0.0, 1.0, 1.0, 0.0);
  EXPECT_EQ(r.counts.indels, 0);
  EXPECT_EQ(r.flags.polymorphic[2], 0);
  r = s.classify(0.0, 0.0, 0.0, 1.0);
  EXPECT_EQ(r.counts.sites_with_substitutions, 0);
  EXPECT_EQ(r.counts.polymorphic_sites, 1);
}

// A site is a substitution site when two of its copies make a scored substitution,
// whichever copy comes first, also where no copy against the reference does: the
// reference holds no base, or a weight of 0 hides the reference's pairs. Each case is
// checked in every order of its copies.
TEST(DnaSites, SubstitutionSiteWhicheverCopyComesFirst) {
  struct Case {
    const char* what;
    std::string copies;  // one character each, at a single site
    double wts, wtv;
    int transition_sites, transversion_sites, substitutions;
  };
  const Case cases[] = {
      // C against T is a transition; each of them against A a transversion, off.
      {"A C T, no transversions", "ACT", 1.0, 0.0, 1, 0, 1},
      // G against M (A or C) cannot be the same base: a substitution of unknown kind.
      {"A G M, no transitions", "AGM", 0.0, 1.0, 0, 0, 1},
      // No base: R against Y is a transversion, whatever N stands for.
      {"codes only", "NRY", 1.0, 1.0, 0, 1, 1},
      {"codes only, unknown kind", "MSW", 1.0, 1.0, 0, 0, 1},
      {"gap and codes", "-RY", 1.0, 1.0, 0, 1, 1},
      {"N and a base", "NT", 1.0, 1.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string order = c.copies;
    std::sort(order.begin(), order.end());
    do {
      std::vector<std::string> text;
      for (char ch : order) text.emplace_back(1, ch);
      Sample s{{}, std::vector<std::int64_t>(order.size(), 1), {}};
      for (const std::string& t : text) s.seqs.push_back(t);
      const DnaSiteClassification r = s.classify(0.0, c.wts, c.wtv);
      const bool site = c.substitutions > 0;
      EXPECT_EQ(r.counts.sites_with_substitutions, site ? 1 : 0) << c.what << " " << order;
      EXPECT_EQ(r.counts.sites_with_transitions, c.transition_sites) << c.what << " " << order;
      EXPECT_EQ(r.counts.sites_with_transversions, c.transversion_sites) << c.what << " " << order;
      EXPECT_EQ(r.counts.substitutions, c.substitutions) << c.what << " " << order;
      EXPECT_EQ(r.substitution_sites, site ? std::vector<int>{0} : std::vector<int>{}) << c.what << " " << order;
      EXPECT_EQ(r.flags.polymorphic[0], site || order.find('-') != std::string::npos ? 1 : 0) << c.what << " " << order;
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(DnaSites, GapOnlySiteAndAmbiguousReferenceAgainstGap) {
  Sample gap{{"A-C", "A-C", "A?C"}, {1, 1, 1}, {}};
  DnaSiteClassification r = gap.classify(0.5);
  EXPECT_EQ(r.flags.usable, (std::vector<std::uint8_t>{1, 0, 1}));
  EXPECT_EQ(r.counts.usable_sites, 2);
  EXPECT_EQ(r.counts.nucleotide_sites, 2);

  Sample b{{"B", "-", "-"}, {1, 1, 1}, {}};  // B stays the reference
  r = b.classify();
  EXPECT_EQ(b.reference, "B");
  EXPECT_EQ(r.flags.indel[0], 1);
  EXPECT_EQ(r.counts.sites_with_indels, 1);
}

TEST(DnaSites, MissingDataLevel) {
  // 3 of 10 copies missing at site 1, 4 of 10 at site 2.
  Sample s{{"AAA", "A??", "AA?"}, {6, 3, 1}, {}};
  DnaSiteClassification r = s.classify(0.3);
  EXPECT_DOUBLE_EQ(r.flags.missing_fraction[1], 0.3);
  EXPECT_DOUBLE_EQ(r.flags.missing_fraction[2], 0.4);
  EXPECT_EQ(r.flags.usable, (std::vector<std::uint8_t>{1, 1, 0}));
  EXPECT_EQ(r.counts.usable_sites, 2);
  EXPECT_EQ(r.counts.nucleotide_sites, 3);  // an unusable site is still a nucleotide site
}

TEST(DnaSites, SeparatorAndShorterSequences) {
  Sample sep{{"AC.GT", "AT.GA"}, {1, 1}, {}};
  DnaSiteClassification r = sep.classify(0.0, 1.0, 1.0, 1.0, '.');
  EXPECT_EQ(r.flags.usable, (std::vector<std::uint8_t>{1, 1, 0, 1, 1}));
  EXPECT_EQ(r.counts.nucleotide_sites, 4);
  EXPECT_EQ(r.counts.polymorphic_sites, 2);

  // Sites past the end of the shorter sequence hold missing data.
  Sample shorter{{"ACGT", "AC"}, {1, 1}, {}};
  r = shorter.classify(0.5);
  EXPECT_EQ(r.flags.missing_fraction, (std::vector<double>{0.0, 0.0, 0.5, 0.5}));
  EXPECT_EQ(r.counts.polymorphic_sites, 0);
  EXPECT_EQ(r.counts.usable_sites, 4);
}

// The sites where no copy differs from the reference (0, 2, 4 of an ambiguity code in
// every copy, 5, and the gap of every copy at 6, then no nucleotide site) are passed
// over at once; not those of a change (1 and 3).
TEST(DnaSites, SitesWithoutDifferencesArePassedOverAtOnce) {
  Sample s{{"ACGTRA-", "ATGTRA-", "ACGGRA-"}, {2, 1, 1}, {}};
  const DnaSiteClassification r = s.classify();
  EXPECT_EQ(r.quiet_sites, 5);
  EXPECT_EQ(r.flags.usable, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(r.counts.usable_sites, 6);
  EXPECT_EQ(r.counts.nucleotide_sites, 6);
  EXPECT_EQ(r.flags.transition, (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.flags.transversion, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0}));
}

TEST(DnaSites, ListChecks) {
  const std::vector<std::int64_t> counts{3, 2};
  const std::vector<std::size_t> same{10, 10}, differ{10, 11};
  DnaListCheck c = check_dna_haplotypes(counts, same, 0.0, 0, false);
  EXPECT_TRUE(c.warnings.empty());
  EXPECT_EQ(c.sample_size, 5.0);
  EXPECT_EQ(c.nb_haplotypes, 2);

  c = check_dna_haplotypes(counts, differ, 6.0, 3, false);
  EXPECT_EQ(c.sample_size, 5.0);
  EXPECT_EQ(c.nb_haplotypes, 3);
  EXPECT_EQ(c.warnings, (std::vector<MessageCode>{MessageCode::sum_haplotype_frequencies_not_add_up,
                                                  MessageCode::number_haplotypes_not_correspond_initial_value,
                                                  MessageCode::dna_sequences_different_lengths}));
  c = check_dna_haplotypes(counts, same, 5.0, 3, true);  // known phase: corrected silently
  EXPECT_TRUE(c.warnings.empty());
  EXPECT_EQ(c.nb_haplotypes, 2);
  c = check_dna_haplotypes({}, {}, 4.0, 7, false);
  EXPECT_TRUE(c.warnings.empty());
  EXPECT_EQ(c.sample_size, 4.0);
}
