#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/rflp_sites.h"

namespace {

RflpSiteComparison compare(std::vector<std::string_view> defs, std::vector<std::int64_t> counts, double deletion_weight,
                           double missing_level = 0.0, char separator = '\0') {
  RflpSiteInput in;
  const std::string reference = build_rflp_reference(defs, '?');
  in.reference = reference;
  in.definitions = defs;
  in.counts = counts;
  in.missing = '?';
  in.separator = separator;
  for (const std::int64_t c : counts) in.sample_size += static_cast<double>(c);
  in.missing_level = missing_level;
  in.deletion_weight = deletion_weight;
  return compare_rflp_sites(in);
}

}  // namespace

TEST(RflpReference, SitesTakeTheFirstState) {
  struct Case {
    std::vector<std::string_view> defs;
    const char* reference;
  };
  const Case cases[] = {
      {{"0?1", "?01", "?11"}, "001"},   // the second definition fills the second site
      {{"??1", "??0", "?1?"}, "?11"},   // all missing: the last definition's character
      {{"1?", "0"}, "1?"},              // past the end of a shorter definition: missing
      {{"?-0"}, "?-0"},                 // a single definition is its own reference
      {{"-0", "?1", "1-"}, "10"},       // a deletion is no state: the first state stands
      {{"-?", "?-", "-?"}, "--"},       // no state: the first character that is not missing
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(build_rflp_reference(c.defs, '?'), c.reference) << c.reference;
}

TEST(RflpSites, DeletionWeightSwitchesDeletionsOnAndOff) {
  // Site 1: '1' against '-'; site 3: '0' against '1'.
  for (double w : {0.0, -1.0, 0.5, 1.0}) {
    const RflpSiteComparison r = compare({"1101", "1-00"}, {2, 1}, w);
    const bool on = w > 0.0;
    EXPECT_EQ(r.usable, (std::vector<std::uint8_t>{1, 1, 1, 1})) << w;
    EXPECT_EQ(r.deletion, (std::vector<int>{0, on, 0, 0})) << w;
    EXPECT_EQ(r.substitution, (std::vector<int>{0, 0, 0, 1})) << w;
    EXPECT_EQ(r.polymorphic, (std::vector<std::uint8_t>{0, on, 0, 1})) << w;
    EXPECT_EQ(r.sites_with_deletions, on ? 1 : 0) << w;
    EXPECT_EQ(r.sites_with_substitutions, 1) << w;
    EXPECT_EQ(r.polymorphic_sites, on ? 2 : 1) << w;
    EXPECT_EQ(r.usable_sites, 4) << w;
    EXPECT_EQ(r.substitution_sites, (std::vector<int>{3})) << w;
  }
}

// '0' against '1' is a substitution whichever copy comes first, a deleted one too.
TEST(RflpSites, SubstitutionWhicheverCopyComesFirst) {
  for (const std::vector<std::string_view>& defs : {std::vector<std::string_view>{"-", "0", "1"},
                                                     std::vector<std::string_view>{"1", "-", "0"}}) {
    const RflpSiteComparison r = compare(defs, {1, 1, 1}, 1.0);
    EXPECT_EQ(r.substitution, (std::vector<int>{1})) << defs[0];
    EXPECT_EQ(r.deletion, (std::vector<int>{1})) << defs[0];
    EXPECT_EQ(r.sites_with_substitutions, 1) << defs[0];
    EXPECT_EQ(r.substitution_sites, (std::vector<int>{0})) << defs[0];
  }
}

TEST(RflpSites, SitesThatAreNotUsable) {
  // Site 0: deleted in every copy; site 1: deleted in all copies but one, which holds
  // '1' (a site, and a deletion site while deletions count, whichever copy comes
  // first); site 2: the locus separator; site 3: one of the four copies missing;
  // site 4: missing everywhere.
  const std::vector<std::string_view> defs{"--/1?", "-1/??", "--/0?"};
  for (double w : {1.0, 0.0}) {
    const RflpSiteComparison r = compare(defs, {2, 1, 1}, w, 0.2, '/');
    EXPECT_EQ(r.usable, (std::vector<std::uint8_t>{0, 1, 0, 0, 0})) << w;
    EXPECT_EQ(r.usable_sites, 1) << w;
    EXPECT_EQ(r.polymorphic_sites, w > 0 ? 1 : 0) << w;
    EXPECT_EQ(r.polymorphic, (std::vector<std::uint8_t>{0, w > 0, 0, 0, 0})) << w;
    // Site 3 differs (1 against 0) but has too much missing data to be used.
    EXPECT_EQ(r.substitution[3], 1);
    EXPECT_EQ(r.sites_with_substitutions, 0);
    EXPECT_TRUE(r.substitution_sites.empty());
    // Fractions of the gene copies; the separator and the wholly missing site count
    // all of them.
    EXPECT_EQ(r.missing_fraction, (std::vector<double>{0.0, 0.0, 1.0, 0.25, 1.0})) << w;
  }
  // Exactly the allowed fraction missing stays usable.
  EXPECT_EQ(compare(defs, {2, 1, 1}, 1.0, 0.25, '/').usable[3], 1);
}

TEST(RflpDistances, CountsOverTheUsableSites) {
  struct Case {
    std::string_view s1, s2;
    std::vector<std::uint8_t> usable;
    bool deletions_count;
    int differences, compared;
  };
  const Case cases[] = {
      {"1-01", "1101", {1, 1, 1, 1}, true, 1, 4},   // '-' against '1' counts
      {"1-01", "1101", {1, 1, 1, 1}, false, 0, 4},  // ... or not, but is compared
      {"1?01", "1101", {1, 1, 1, 1}, true, 0, 4},   // missing never differs
      {"0000", "1111", {1, 0, 1, 0}, true, 2, 2},   // only usable sites
      {"0000", "11", {1, 1, 1, 1}, true, 2, 4},     // past the end of s2: missing
      {"000", "111", {1, 1}, true, 2, 2},           // past the usable flags: not compared
  };
  for (const Case& c : cases) {
    const RflpPairCounts r = count_rflp_differences(c.s1, c.s2, c.usable, '?', c.deletions_count);
    EXPECT_EQ(r.differences, c.differences) << c.s1 << " " << c.s2;
    EXPECT_EQ(r.compared, c.compared) << c.s1 << " " << c.s2;
  }
}

TEST(RflpDistances, NumberAndProportionOfDifferences) {
  // D = 3 of L = 12: q = 0.25.
  const RflpDistance pair = rflp_pairwise_difference({3, 12});
  EXPECT_EQ(pair.distance, 3.0);
  EXPECT_DOUBLE_EQ(pair.variance, 12 * 0.25 * 0.75);
  const RflpDistance prop = rflp_proportion_of_difference({3, 12});
  EXPECT_DOUBLE_EQ(prop.distance, 0.25);
  EXPECT_DOUBLE_EQ(prop.variance, 0.25 * 0.75 / 12);
  for (const RflpDistance& none : {rflp_pairwise_difference({0, 0}), rflp_proportion_of_difference({0, 0})}) {
    EXPECT_EQ(none.distance, 0.0);
    EXPECT_EQ(none.variance, 0.0);
  }
}

TEST(RflpDistances, OnlyMethodOneGivesProportions) {
  for (int method : {0, 2, 3, -1, 7}) EXPECT_EQ(effective_rflp_method(method), 0) << method;
  EXPECT_EQ(effective_rflp_method(1), 1);
}
