// An individual's heterozygous sites and the list of sites its windows may cover.
#include <algorithm>
#include <numeric>

#include "phase/genot_sample.h"

// Sizes every per-site array for the worst case, all sites heterozygous, so setupAmbiguousSites
// can fill them by index without resizing. A negative count is taken as zero.
void TGenotIndividual::init(int sites, bool microsat) {
  const auto n = static_cast<std::size_t>(std::max(sites, 0));
  for (TGenotHaplotype& h : hap) {
    h.alleles.assign(n, -1);
    if (microsat)
      h.sizes.assign(n, -1);
    else
      h.sizes.clear();
  }
  count = 0;
  ambiguous = true;
  has_missing = false;
  num_het = 0;
  het_pos.assign(n, 0);
  site_list.assign(n, -1);
  list_length = 0;
  list_complete = false;
  het_flags.assign(n, 0);
  left.assign(n, GibbsWindow{});
  right.assign(n, GibbsWindow{});
  left_support.assign(n, 0.0);
  right_support.assign(n, 0.0);
  order.resize(n);
  std::iota(order.begin(), order.end(), 0);
}

// Reads the alleles already placed in both haplotypes and relies on init for array sizes;
// has_missing is only ever raised here, so init must clear it first.
bool TGenotIndividual::setupAmbiguousSites(int zone) {
  const std::vector<int>& A = hap[0].comparison();
  const std::vector<int>& B = hap[1].comparison();
  const int n = static_cast<int>(A.size());
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  std::fill(het_flags.begin(), het_flags.end(), 0);
  std::vector<int> het_sites;
  for (int i = 0; i < n; ++i) {
    // A site missing in either haplotype never counts as heterozygous, even if the other allele is
    // known.
    if (A[at(i)] == -1 || B[at(i)] == -1) {
      has_missing = true;
    } else if (A[at(i)] != B[at(i)]) {
      het_flags[at(i)] = 1;
      het_sites.push_back(i);
    }
  }
  num_het = static_cast<int>(het_sites.size());

  if (zone < 0) {
    // Every site at its own position; a site missing in either haplotype stays -1.
    for (int i = 0; i < n; ++i) site_list[at(i)] = A[at(i)] == -1 || B[at(i)] == -1 ? -1 : i;
    list_length = n;
    for (int k = 0; k < num_het; ++k) het_pos[at(k)] = het_sites[at(k)];
  } else {
    std::vector<char> marked(at(n), 0);
    if (zone == 0) {
      for (int i : het_sites) marked[at(i)] = 1;
    } else {
      // Sites missing in both haplotypes use up none of the zone. With zone 1, site 2 heterozygous
      // and site 3 missing in both, sites 1, 2 and 4 are listed.
      const auto both_missing = [&](int j) { return A[at(j)] == -1 && B[at(j)] == -1; };
      for (int i : het_sites) {
        marked[at(i)] = 1;
        for (int j = i - 1, c = 0; j >= 0 && c < zone; --j) {
          if (both_missing(j)) continue;
          marked[at(j)] = 1;
          ++c;
        }
        for (int j = i + 1, c = 0; j < n && c < zone; ++j) {
          if (both_missing(j)) continue;
          marked[at(j)] = 1;
          ++c;
        }
      }
    }
    list_length = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
      if (!marked[at(i)]) continue;
      // het_flags is still indexed by site here; for the list 1, 2, 4 above, het_pos[0] becomes 1.
      if (het_flags[at(i)]) het_pos[at(k++)] = list_length;
      site_list[at(list_length++)] = i;
    }
    // The flags follow the list positions.
    const std::vector<unsigned char> by_site = het_flags;
    for (int j = 0; j < n; ++j) het_flags[at(j)] = j < list_length && by_site[at(site_list[at(j)])] ? 1 : 0;
  }
  // The s >= 0 test must come first, since a negative zone leaves -1 entries that cannot index A
  // or B.
  list_complete = std::all_of(site_list.begin(), site_list.begin() + list_length,
                              [&](int s) { return s >= 0 && A[at(s)] != -1 && B[at(s)] != -1; });
  // With one heterozygous site, switching it only swaps the two haplotypes, which gives the same
  // unordered pair.
  ambiguous = num_het > 1;
  return ambiguous;
}
