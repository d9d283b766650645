#include "datatypes/dna_pair_counts.h"

#include <algorithm>
#include <cstddef>

#include "datatypes/dna_pair_class.h"

namespace {

int base_index(char c) {
  switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
  }
}

// Count of the pair of two different bases, by their indices (A 0, C 1, G 2, T 3).
int& base_pair_cell(DnaPairCounts& counts, int b1, int b2) {
  const int lo = std::min(b1, b2);
  const int hi = std::max(b1, b2);
  if (lo == 0) return hi == 1 ? counts.ac : hi == 2 ? counts.ag : counts.at;
  if (lo == 1) return hi == 2 ? counts.cg : counts.ct;
  return counts.gt;
}

template <class Op>
void each_field(DnaPairCounts& to, const DnaPairCounts& from, Op op) {
  for (int DnaPairCounts::*field :
       {&DnaPairCounts::same_gap, &DnaPairCounts::same_other, &DnaPairCounts::ag, &DnaPairCounts::ct,
        &DnaPairCounts::ac, &DnaPairCounts::at, &DnaPairCounts::cg, &DnaPairCounts::gt,
        &DnaPairCounts::transversion_ambiguous, &DnaPairCounts::unknown_kind, &DnaPairCounts::deletion,
        &DnaPairCounts::unscored_clean, &DnaPairCounts::unscored_gap, &DnaPairCounts::unscored_missing})
    to.*field = op(to.*field, from.*field);
}

}  // namespace

DnaPairCounts& DnaPairCounts::operator+=(const DnaPairCounts& other) {
  each_field(*this, other, [](int x, int y) { return x + y; });
  return *this;
}

DnaPairCounts& DnaPairCounts::operator-=(const DnaPairCounts& other) {
  each_field(*this, other, [](int x, int y) { return x - y; });
  return *this;
}

void add_pair_site(DnaPairCounts& counts, char c1, char c2, char missing) {
  if (c1 == c2) {
    if (c1 == missing) return;
    if (c1 == '-') {
      ++counts.same_gap;
    } else {
      ++counts.same_other;
    }
    return;
  }
  const int b1 = base_index(c1);
  const int b2 = base_index(c2);
  if (b1 >= 0 && b2 >= 0) {
    ++base_pair_cell(counts, b1, b2);
    return;
  }
  switch (classify_pair(c1, c2)) {
    case transversion_pair: ++counts.transversion_ambiguous; break;
    case unknown_kind_pair: ++counts.unknown_kind; break;
    case deletion_pair: ++counts.deletion; break;
    default:
      if (c1 == '-' || c2 == '-') {
        ++counts.unscored_gap;
      } else if (c1 == missing || c2 == missing) {
        ++counts.unscored_missing;
      } else {
        ++counts.unscored_clean;
      }
      break;
  }
}

DnaPairCounts count_pair_sites(std::string_view s1, std::string_view s2,
                               std::span<const std::uint8_t> usable, char missing) {
  DnaPairCounts counts;
  const std::size_t sites = usable.empty() ? std::max(s1.size(), s2.size()) : usable.size();
  for (std::size_t i = 0; i < sites; ++i) {
    if (!usable.empty() && usable[i] == 0) continue;
    const char c1 = i < s1.size() ? s1[i] : missing;
    const char c2 = i < s2.size() ? s2[i] : missing;
    add_pair_site(counts, c1, c2, missing);
  }
  return counts;
}
