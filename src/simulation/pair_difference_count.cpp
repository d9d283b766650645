#include "simulation/pair_difference_count.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "core/popcount_dispatch.h"

namespace {

// Per sequence, `planes` planes of `words` words over the varying sites: bit k of plane
// p holds bit p of the rank of the sequence's allele at varying site k.
struct AllelePlanes {
  std::size_t planes = 0;
  std::size_t words = 0;
  std::vector<std::uint64_t> bits;
  const std::uint64_t* of(int s) const { return bits.data() + static_cast<std::size_t>(s) * planes * words; }
};

AllelePlanes allele_planes(std::span<const int> codes, int count, int sites, const std::vector<int>& varying) {
  const std::size_t n = static_cast<std::size_t>(count);
  const std::size_t L = static_cast<std::size_t>(sites);
  // The rank of each sequence's allele among the alleles of the site, in order of first
  // appearance; a site has few, so they are sought one by one.
  std::vector<std::uint32_t> rank(n * varying.size());
  std::uint32_t most = 1;
  std::vector<int> alleles;
  for (std::size_t k = 0; k < varying.size(); ++k) {
    alleles.clear();
    const std::size_t site = static_cast<std::size_t>(varying[k]);
    for (std::size_t s = 0; s < n; ++s) {
      const int a = codes[s * L + site];
      const auto found = std::find(alleles.begin(), alleles.end(), a);
      rank[s * varying.size() + k] = static_cast<std::uint32_t>(found - alleles.begin());
      if (found == alleles.end()) alleles.push_back(a);
    }
    most = std::max(most, static_cast<std::uint32_t>(alleles.size()));
  }
  AllelePlanes planes;
  planes.planes = static_cast<std::size_t>(std::bit_width(most - 1));
  planes.words = (varying.size() + 63) / 64;
  planes.bits.assign(n * planes.planes * planes.words, 0);
  for (std::size_t s = 0; s < n; ++s) {
    std::uint64_t* p = planes.bits.data() + s * planes.planes * planes.words;
    for (std::size_t k = 0; k < varying.size(); ++k) {
      const std::uint32_t r = rank[s * varying.size() + k];
      for (std::size_t b = 0; b < planes.planes; ++b)
        if ((r >> b) & 1U) p[b * planes.words + k / 64] |= std::uint64_t{1} << (k % 64);
    }
  }
  return planes;
}

// Sites where sequences a and b hold different alleles.
[[gnu::always_inline]] inline int plane_differences(const std::uint64_t* a, const std::uint64_t* b,
                                                    std::size_t planes, std::size_t words) {
  int d = 0;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t differ = 0;
    for (std::size_t p = 0; p < planes; ++p) differ |= a[p * words + w] ^ b[p * words + w];
    d += std::popcount(differ);
  }
  return d;
}

// The pairs of distinct sequences `reps` (with their multiplicities) counted into `pairs`.
[[gnu::always_inline]] inline void count_distinct_pairs(const AllelePlanes& planes, const std::vector<int>& reps,
                                                        const std::vector<std::int64_t>& copies,
                                                        std::vector<std::int64_t>& pairs) {
  for (std::size_t i = 1; i < reps.size(); ++i) {
    const std::uint64_t* a = planes.of(reps[i]);
    for (std::size_t j = 0; j < i; ++j) {
      const int d = plane_differences(a, planes.of(reps[j]), planes.planes, planes.words);
      pairs[static_cast<std::size_t>(d)] += copies[i] * copies[j];
    }
  }
}

#ifdef ZEL_HAVE_POPCNT_DISPATCH
// The same loop with the hardware population count, for processors that have it.
__attribute__((target("popcnt"))) void count_distinct_pairs_popcnt(const AllelePlanes& planes,
                                                                   const std::vector<int>& reps,
                                                                   const std::vector<std::int64_t>& copies,
                                                                   std::vector<std::int64_t>& pairs) {
  count_distinct_pairs(planes, reps, copies, pairs);
}
#endif

}  // namespace

PairDifferenceCount count_pair_differences(std::span<const int> codes, int count, int sites) {
  PairDifferenceCount result;
  result.pairs.assign(static_cast<std::size_t>(std::max(sites, 0)) + 1, 0);
  if (count <= 0 || sites < 0) return result;
  const std::size_t L = static_cast<std::size_t>(sites);
  // The sites where some sequence differs from the first: the others add nothing to a pair.
  std::vector<unsigned char> varies(L, 0);
  for (std::size_t s = 1; s < static_cast<std::size_t>(count); ++s)
    for (std::size_t k = 0; k < L; ++k) varies[k] |= codes[s * L + k] != codes[k] ? 1 : 0;
  std::vector<int> varying;
  for (std::size_t k = 0; k < L; ++k)
    if (varies[k] != 0) varying.push_back(static_cast<int>(k));
  result.polymorphic_sites = static_cast<int>(varying.size());
  const AllelePlanes planes = allele_planes(codes, count, sites, varying);
  // Equal sequences have equal planes: sorted by them, they stand together.
  const std::size_t width = planes.planes * planes.words;
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) order[static_cast<std::size_t>(s)] = s;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::lexicographical_compare(planes.of(a), planes.of(a) + width, planes.of(b), planes.of(b) + width);
  });
  std::vector<int> reps;
  std::vector<std::int64_t> copies;
  for (int s : order) {
    if (!reps.empty() && std::equal(planes.of(s), planes.of(s) + width, planes.of(reps.back()))) {
      ++copies.back();
    } else {
      reps.push_back(s);
      copies.push_back(1);
    }
  }
  result.distinct_sequences = static_cast<int>(reps.size());
  for (std::int64_t c : copies) result.pairs[0] += c * (c - 1) / 2;
  const std::int64_t D = static_cast<std::int64_t>(reps.size());
  result.distinct_pairs_compared = D * (D - 1) / 2;
#ifdef ZEL_HAVE_POPCNT_DISPATCH
  if (processor_has_popcnt()) {
    count_distinct_pairs_popcnt(planes, reps, copies, result.pairs);
    return result;
  }
#endif
  count_distinct_pairs(planes, reps, copies, result.pairs);
  return result;
}
