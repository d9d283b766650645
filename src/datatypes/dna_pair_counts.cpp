#include "datatypes/dna_pair_counts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <initializer_list>

#include "popdata/dna_codes.h"
#include "popdata/dna_pair_class.h"

namespace {

// Cells of the pairs of two different bases (A 0, C 1, G 2, T 3): the transitions A-G
// and C-T, then the transversions A-C, A-T, C-G and G-T.
enum PairCell { cell_ag, cell_ct, cell_ac, cell_at, cell_cg, cell_gt, cell_count };

PairCell pair_cell(int b1, int b2) {
  const int lo = std::min(b1, b2);
  const int hi = std::max(b1, b2);
  if (lo == 0) return hi == 1 ? cell_ac : hi == 2 ? cell_ag : cell_at;
  if (lo == 1) return hi == 2 ? cell_cg : cell_ct;
  return cell_gt;
}

// The count of each cell between two bases.
constexpr int DnaPairCounts::* base_cells[cell_count] = {&DnaPairCounts::ag, &DnaPairCounts::ct, &DnaPairCounts::ac,
                                                         &DnaPairCounts::at, &DnaPairCounts::cg, &DnaPairCounts::gt};

// Gives each of `cells` its share, in quarters, of the pairs of bases that `pairs`
// counts among them.
void share_among(const std::array<int, cell_count>& pairs, std::initializer_list<PairCell> cells,
                 std::initializer_list<int DnaPairCounts::*> fields, DnaPairCounts& counts) {
  int total = 0;
  for (PairCell k : cells) total += pairs[k];
  if (total == 0) return;
  auto field = fields.begin();
  for (PairCell k : cells) counts.*(*field++) += 4 * pairs[k] / total;
}

// The shares of a difference of class 2 or 4 between two characters of which one at
// least is an ambiguity code.
void add_code_shares(DnaPairCounts& counts, char c1, char c2, int pair_class) {
  const unsigned s1 = dna_code(c1).bases;
  const unsigned s2 = dna_code(c2).bases;
  std::array<int, cell_count> pairs{};
  for (int b1 = 0; b1 < 4; ++b1)
    for (int b2 = 0; b2 < 4; ++b2)
      if ((s1 >> b1 & 1) && (s2 >> b2 & 1) && b1 != b2) ++pairs[pair_cell(b1, b2)];
  using C = DnaPairCounts;
  if (pair_class == transversion_pair) {
    share_among(pairs, {cell_ac, cell_at, cell_cg, cell_gt}, {&C::code_ac, &C::code_at, &C::code_cg, &C::code_gt},
                counts);
    return;
  }
  share_among(pairs, {cell_ag, cell_ct}, {&C::unknown_ag, &C::unknown_ct}, counts);
  share_among(pairs, {cell_ac, cell_at, cell_cg, cell_gt},
              {&C::unknown_ac, &C::unknown_at, &C::unknown_cg, &C::unknown_gt}, counts);
}

// The counts are ints and nothing else: a pair is summed as two arrays, which the
// compiler adds a vector at a time, however many counts there are.
using CountArray = std::array<int, sizeof(DnaPairCounts) / sizeof(int)>;
static_assert(sizeof(CountArray) == sizeof(DnaPairCounts));

template <class Op>
void each_field(DnaPairCounts& to, const DnaPairCounts& from, Op op) {
  CountArray sum = std::bit_cast<CountArray>(to);
  const CountArray add = std::bit_cast<CountArray>(from);
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = op(sum[i], add[i]);
  to = std::bit_cast<DnaPairCounts>(sum);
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
  const int b1 = dna_base_index(c1);
  const int b2 = dna_base_index(c2);
  if (b1 >= 0 && b2 >= 0) {
    ++(counts.*base_cells[pair_cell(b1, b2)]);
    return;
  }
  switch (const int pair_class = classify_pair(c1, c2)) {
    case transversion_pair:
      ++counts.transversion_ambiguous;
      add_code_shares(counts, c1, c2, pair_class);
      break;
    case unknown_kind_pair:
      ++counts.unknown_kind;
      add_code_shares(counts, c1, c2, pair_class);
      break;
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
