/*
 * Builds a reference haplotype from a list of RFLP definitions, flags the sites of a sample that
 * are usable and polymorphic against it, and turns a pair of haplotypes into a distance with its
 * variance. The reference sets the number of sites of the comparison, whose usable flags have the
 * form the pair counting takes as its filter; the counts of a pair then feed either distance
 * formula. No state is kept between calls.
 */
#include "datatypes/rflp_sites.h"

#include "datatypes/site_reference.h"

std::string build_rflp_reference(std::span<const std::string_view> definitions, char missing) {
  if (definitions.empty()) return {};
  std::string reference(definitions.front());
  // A single definition is its own reference, gaps included, since no other definition could
  // supply a state.
  if (definitions.size() == 1) return reference;
  const auto is_state = [missing](char c) { return c != missing && c != '-'; };
  for (std::size_t i = 0; i < reference.size(); ++i)
    if (!is_state(reference[i])) reference[i] = reference_character(definitions, i, missing, is_state);
  return reference;
}

RflpSiteComparison compare_rflp_sites(const RflpSiteInput& in) {
  const std::size_t L = in.reference.size();
  RflpSiteComparison r;
  r.substitution.assign(L, 0);
  r.deletion.assign(L, 0);
  r.missing_fraction.assign(L, 0.0);
  r.usable.assign(L, 1);
  r.polymorphic.assign(L, 0);
  const double n = in.sample_size;
  const bool deletions_count = in.deletion_weight > 0.0;
  for (std::size_t j = 0; j < L; ++j) {
    const char ref = in.reference[j];
    if (ref == in.missing || (in.separator != '\0' && ref == in.separator)) {
      // Every copy is missing at such a site (the reference takes any state a copy holds).
      r.missing_fraction[j] = n != 0.0 ? 1.0 : 0.0;
      r.usable[j] = 0;
      continue;
    }
    double missing_copies = 0.0;
    for (std::size_t k = 0; k < in.definitions.size(); ++k) {
      const char c = site_char(in.definitions[k], j, in.missing);
      // Equality is tested first, so a '-' facing a '-' in the reference sets no deletion flag.
      if (c == ref) continue;
      if (c == in.missing) {
        // Weighted by copies, not by definitions: with counts 1 and 3 and a sample size of 4, a
        // gap in the first gives 0.25. A site exactly at the allowed level stays usable.
        missing_copies += in.counts[k];
      } else if (c == '-' || ref == '-') {
        if (deletions_count) r.deletion[j] = 1;
      } else {
        r.substitution[j] = 1;
      }
    }
    r.missing_fraction[j] = n != 0.0 ? missing_copies / n : 0.0;
    if (r.missing_fraction[j] > in.missing_level) r.usable[j] = 0;
  }
  for (std::size_t j = 0; j < L; ++j) {
    if (!r.usable[j]) continue;
    ++r.usable_sites;
    if (r.deletion[j] || r.substitution[j]) {
      // A site can count both as deletion and as substitution, so the two sums may exceed
      // polymorphic_sites.
      if (r.deletion[j]) ++r.sites_with_deletions;
      if (r.substitution[j]) {
        ++r.sites_with_substitutions;
        r.substitution_sites.push_back(static_cast<int>(j));
      }
      r.polymorphic[j] = 1;
      ++r.polymorphic_sites;
    } else if (in.reference[j] == '-') {
      // A deletion shared by every copy is no site.
      r.usable[j] = 0;
      --r.usable_sites;
    }
  }
  return r;
}

RflpPairCounts count_rflp_differences(std::string_view s1, std::string_view s2, std::span<const std::uint8_t> usable,
                                      char missing, bool deletions_count) {
  RflpPairCounts c;
  for (std::size_t j = 0; j < s1.size(); ++j) {
    if (j >= usable.size() || usable[j] == 0) continue;
    // Counted before the characters are looked at: a site with missing data adds to the compared
    // sites but never to the differences.
    ++c.compared;
    const char a = s1[j];
    const char b = site_char(s2, j, missing);
    if (a != b && a != missing && b != missing && (deletions_count || (a != '-' && b != '-'))) ++c.differences;
  }
  return c;
}

RflpDistance rflp_pairwise_difference(RflpPairCounts c) {
  RflpDistance d;
  d.distance = c.differences;
  if (c.compared > 0) {
    const double q = static_cast<double>(c.differences) / c.compared;
    // For 2 differences in 10 sites, q is 0.2 and the variance 10 * 0.2 * 0.8 = 1.6; with no
    // compared site it stays 0.
    d.variance = c.compared * q * (1.0 - q);
  }
  return d;
}

RflpDistance rflp_proportion_of_difference(RflpPairCounts c) {
  RflpDistance d;
  if (c.compared > 0) {
    const double q = static_cast<double>(c.differences) / c.compared;
    d.distance = q;
    d.variance = q * (1.0 - q) / c.compared;
  }
  return d;
}

int effective_rflp_method(int method) { return method == 1 ? 1 : 0; }
