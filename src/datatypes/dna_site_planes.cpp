#include "datatypes/dna_site_planes.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/popcount_dispatch.h"

DnaSitePlanes::DnaSitePlanes(std::span<const std::string_view> sequences, std::span<const std::uint8_t> usable,
                             char missing)
    : sequences_(sequences), missing_(missing) {
  std::size_t longest = 0;
  for (std::string_view s : sequences) longest = std::max(longest, s.size());
  const std::size_t span = usable.empty() ? longest : usable.size();
  // Sites where every sequence holds the character of the first one.
  std::vector<unsigned char> constant(span, sequences.empty() ? 0 : 1);
  for (std::string_view s : sequences) {
    const std::string_view first = sequences.front();
    const std::size_t common = std::min({span, s.size(), first.size()});
    for (std::size_t i = 0; i < common; ++i) constant[i] &= s[i] == first[i] ? 1 : 0;
    // Past the end of a sequence stands missing data.
    for (std::size_t i = common; i < span; ++i) {
      const char a = i < s.size() ? s[i] : missing;
      const char b = i < first.size() ? first[i] : missing;
      constant[i] &= a == b ? 1 : 0;
    }
  }
  std::vector<std::size_t>& sites = sites_;
  for (std::size_t i = 0; i < span; ++i) {
    if (!usable.empty() && usable[i] == 0) continue;
    if (!constant[i]) {
      sites.push_back(i);
      continue;
    }
    const char c = i < sequences.front().size() ? sequences.front()[i] : missing;
    add_pair_site(constant_, c, c, missing);
  }
  std::array<unsigned char, 256> plane_of;
  plane_of.fill(plane_other);
  plane_of['A'] = plane_A;
  plane_of['C'] = plane_C;
  plane_of['G'] = plane_G;
  plane_of['T'] = plane_T;
  plane_of['-'] = plane_gap;
  plane_of[static_cast<unsigned char>(missing)] = plane_other;

  words_ = (sites.size() + 63) / 64;
  build_differences();
  if (by_differences_) return;
  bits_.assign(sequences.size() * plane_count * words_, 0);
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    std::uint64_t* p = bits_.data() + s * plane_count * words_;
    const std::string_view seq = sequences[s];
    for (std::size_t k = 0; k < sites.size(); ++k) {
      const char c = sites[k] < seq.size() ? seq[sites[k]] : missing;
      p[plane_of[static_cast<unsigned char>(c)] * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
    }
  }
}

void DnaSitePlanes::build_differences() {
  const std::size_t n = sequences_.size();
  // The character held by most sequences at each site, by a majority vote (any
  // character would give the same counts; the most common one gives the fewest differences).
  common_.assign(sites_.size(), missing_);
  std::vector<std::uint32_t> votes(sites_.size(), 0);
  for (std::size_t s = 0; s < n; ++s) {
    for (std::size_t k = 0; k < sites_.size(); ++k) {
      const char c = site_char(static_cast<int>(s), k);
      if (votes[k] == 0) {
        common_[k] = c;
        votes[k] = 1;
      } else {
        votes[k] += c == common_[k] ? 1 : static_cast<std::uint32_t>(-1);
      }
    }
  }
  std::size_t total = 0;
  for (std::size_t s = 0; s < n; ++s)
    for (std::size_t k = 0; k < sites_.size(); ++k) total += site_char(static_cast<int>(s), k) != common_[k] ? 1 : 0;
  // A pair costs about ten word operations per 64 sites in the planes. In the form by
  // differences it costs about one, and some more at each site where both sequences
  // differ: that form is taken while the sequences differ at few sites.
  by_differences_ = n > 0 && 2 * 3 * total < 10 * words_ * n;
  if (!by_differences_) {
    common_.clear();
    return;
  }
  common_pair_ = constant_;
  for (char c : common_) add_pair_site(common_pair_, c, c, missing_);
  differs_.assign(n * words_, 0);
  as_first_.assign(n, DnaPairCounts{});
  as_second_.assign(n, DnaPairCounts{});
  for (std::size_t s = 0; s < n; ++s) {
    DnaPairCounts common_twice;
    for (std::size_t k = 0; k < sites_.size(); ++k) {
      const char c = site_char(static_cast<int>(s), k);
      const char r = common_[k];
      if (c == r) continue;
      differs_[s * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
      add_pair_site(as_first_[s], c, r, missing_);
      add_pair_site(as_second_[s], r, c, missing_);
      add_pair_site(common_twice, r, r, missing_);
    }
    as_first_[s] -= common_twice;
    as_second_[s] -= common_twice;
  }
}

DnaPairCounts DnaSitePlanes::count_differences(int a, int b) const {
  DnaPairCounts c = common_pair_;
  c += as_first_[static_cast<std::size_t>(a)];
  c += as_second_[static_cast<std::size_t>(b)];
  const std::uint64_t* x = differs_.data() + static_cast<std::size_t>(a) * words_;
  const std::uint64_t* y = differs_.data() + static_cast<std::size_t>(b) * words_;
  for (std::size_t w = 0; w < words_; ++w) {
    // Where both differ, the pair counts as its own two characters, not as each of them
    // against the common one.
    for (std::uint64_t both = x[w] & y[w]; both != 0; both &= both - 1) {
      const std::size_t k = w * 64 + static_cast<std::size_t>(std::countr_zero(both));
      const char r = common_[k];
      const char c1 = site_char(a, k);
      const char c2 = site_char(b, k);
      DnaPairCounts own, against_common;
      add_pair_site(own, c1, c2, missing_);
      add_pair_site(own, r, r, missing_);
      add_pair_site(against_common, c1, r, missing_);
      add_pair_site(against_common, r, c2, missing_);
      c += own;
      c -= against_common;
    }
  }
  return c;
}

namespace {

// The planes of two sequences, 64 sites at a time, added to `c`; the sites of the plane of
// other characters go through `add_other(c, site)`. Compiled into each variant below, so
// that each gets its own instructions.
template <class AddOther>
[[gnu::always_inline]] inline DnaPairCounts count_planes(DnaPairCounts c, const std::uint64_t* p1,
                                                         const std::uint64_t* p2, std::size_t W,
                                                         const AddOther& add_other) {
  for (std::size_t w = 0; w < W; ++w) {
    const std::uint64_t A1 = p1[w], C1 = p1[W + w], G1 = p1[2 * W + w], T1 = p1[3 * W + w];
    const std::uint64_t D1 = p1[4 * W + w], O1 = p1[5 * W + w];
    const std::uint64_t A2 = p2[w], C2 = p2[W + w], G2 = p2[2 * W + w], T2 = p2[3 * W + w];
    const std::uint64_t D2 = p2[4 * W + w], O2 = p2[5 * W + w];
    c.same_other += std::popcount((A1 & A2) | (C1 & C2) | (G1 & G2) | (T1 & T2));
    c.same_gap += std::popcount(D1 & D2);
    c.ag += std::popcount((A1 & G2) | (G1 & A2));
    c.ct += std::popcount((C1 & T2) | (T1 & C2));
    c.ac += std::popcount((A1 & C2) | (C1 & A2));
    c.at += std::popcount((A1 & T2) | (T1 & A2));
    c.cg += std::popcount((C1 & G2) | (G1 & C2));
    c.gt += std::popcount((G1 & T2) | (T1 & G2));
    c.deletion += std::popcount((D1 & (A2 | C2 | G2 | T2)) | ((A1 | C1 | G1 | T1) & D2));
    // The other characters, one site at a time.
    for (std::uint64_t rest = O1 | O2; rest != 0; rest &= rest - 1)
      add_other(c, w * 64 + static_cast<std::size_t>(std::countr_zero(rest)));
  }
  return c;
}

#ifdef ZEL_HAVE_POPCNT_DISPATCH
// The same loop with the hardware population count, for processors that have it (the
// portable build may not assume it).
template <class AddOther>
__attribute__((target("popcnt"))) DnaPairCounts count_planes_popcnt(DnaPairCounts c, const std::uint64_t* p1,
                                                                    const std::uint64_t* p2, std::size_t W,
                                                                    const AddOther& add_other) {
  return count_planes(c, p1, p2, W, add_other);
}
#endif

}  // namespace

DnaPairCounts DnaSitePlanes::count(int a, int b) const {
  if (by_differences_) return count_differences(a, b);
  const auto add_other = [&](DnaPairCounts& c, std::size_t k) {
    add_pair_site(c, site_char(a, k), site_char(b, k), missing_);
  };
#ifdef ZEL_HAVE_POPCNT_DISPATCH
  if (processor_has_popcnt()) return count_planes_popcnt(constant_, planes(a), planes(b), words_, add_other);
#endif
  return count_planes(constant_, planes(a), planes(b), words_, add_other);
}
