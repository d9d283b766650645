#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reference haplotype, site comparison and pair distances of an RFLP sample. A
// definition holds one character per restriction site: '0' or '1', the missing-data
// character, '-' for a deleted site, and the locus separator between loci. Definitions
// are read over the reference's length; sites past the end of a shorter one hold
// missing data.

// The sample's own reference: per site the first state (neither missing data nor '-')
// in the order of the definitions; where none holds one, the first character that is
// not missing data. Empty for an empty list.
std::string build_rflp_reference(std::span<const std::string_view> definitions, char missing);

struct RflpSiteInput {
  std::string_view reference;
  std::span<const std::string_view> definitions;
  std::span<const std::int64_t> counts;
  char missing = '?';
  char separator = '\0';
  double sample_size = 0.0;
  double missing_level = 0.0;  // allowed fraction of missing copies at a usable site
  double deletion_weight = 1.0;  // a switch: positive, a difference against '-' counts
};

// Per-site results, one element per site of the reference, and their counts.
struct RflpSiteComparison {
  std::vector<int> substitution;  // some definition differs from the reference without '-'
  std::vector<int> deletion;      // some differs with '-' on one side (deletion weight positive)
  std::vector<double> missing_fraction;
  std::vector<std::uint8_t> usable;
  std::vector<std::uint8_t> polymorphic;
  int usable_sites = 0;
  int polymorphic_sites = 0;
  int sites_with_deletions = 0;
  int sites_with_substitutions = 0;
  std::vector<int> substitution_sites;  // usable sites carrying a substitution, ascending
};

// Compares every definition with the reference site by site. A site whose reference
// holds the missing-data character or the locus separator is not usable (all of its
// copies count as missing); neither is one with more missing copies than the allowed
// fraction, nor one where the reference holds '-' and nothing differs from it.
RflpSiteComparison compare_rflp_sites(const RflpSiteInput& in);

// Differences and compared sites of two definitions over the usable sites of s1: a
// site is compared when its usable flag is set, and differs when the two characters
// differ, neither is missing, and deletions count or neither is '-'.
struct RflpPairCounts {
  int differences = 0;
  int compared = 0;
};
RflpPairCounts count_rflp_differences(std::string_view s1, std::string_view s2, std::span<const std::uint8_t> usable,
                                      char missing, bool deletions_count);

struct RflpDistance {
  double distance = 0.0;
  double variance = 0.0;
};
// The number of differences D with the binomial variance L q (1 - q), q = D / L.
RflpDistance rflp_pairwise_difference(RflpPairCounts c);
// The proportion of difference q = D / L with the variance q (1 - q) / L.
RflpDistance rflp_proportion_of_difference(RflpPairCounts c);

// Distance methods of RFLP data: 1 proportion of difference, every other code the
// number of differences.
int effective_rflp_method(int method);
