#include "popdata/dna_pair_class.h"

#include <array>
#include <bit>

#include "popdata/dna_codes.h"

namespace {

// Whether two different bases (as bits) make a transition: A with G, C with T.
constexpr bool is_transition(unsigned b1, unsigned b2) { return (b1 | b2) == (1 | 4) || (b1 | b2) == (2 | 8); }

// The class of two different characters of the code table. Characters that may stand
// for a common base make no scored difference; otherwise the pairs of bases they may
// stand for are all transitions, all transversions, or of either kind.
constexpr unsigned char code_pair_class(const DnaCode& x, const DnaCode& y) {
  if (x.coded_state || y.coded_state) return x.coded_state && y.coded_state ? unknown_kind_pair : no_scored_difference;
  if ((x.bases & y.bases) != 0) return no_scored_difference;
  bool transitions = false, transversions = false;
  for (unsigned b1 = 1; b1 <= 8; b1 <<= 1)
    for (unsigned b2 = 1; b2 <= 8; b2 <<= 1)
      if ((x.bases & b1) && (y.bases & b2)) (is_transition(b1, b2) ? transitions : transversions) = true;
  if (transitions && transversions) return unknown_kind_pair;
  return transitions ? transition_pair : transversion_pair;
}

using PairTable = std::array<std::array<unsigned char, 256>, 256>;

// Any pair of other characters is class 0. A gap against a character of the table is a
// deletion, but for a coded state after the gap.
constexpr PairTable make_pair_table() {
  PairTable table{};
  for (const DnaCode& x : dna_codes) {
    const auto cx = static_cast<unsigned char>(x.character);
    table[cx]['-'] = deletion_pair;
    if (!x.coded_state) table['-'][cx] = deletion_pair;
    for (const DnaCode& y : dna_codes)
      if (x.character != y.character) table[cx][static_cast<unsigned char>(y.character)] = code_pair_class(x, y);
  }
  return table;
}

constexpr PairTable pair_table = make_pair_table();

// Letters that may stand for more than one base.
constexpr std::array<bool, 256> ambiguity_table = [] {
  std::array<bool, 256> table{};
  for (const DnaCode& code : dna_codes)
    if (!code.coded_state && std::popcount(code.bases) > 1)
      table[static_cast<unsigned char>(code.character)] = true;
  return table;
}();

}  // namespace

int classify_pair(char c1, char c2) {
  return pair_table[static_cast<unsigned char>(c1)][static_cast<unsigned char>(c2)];
}

// Asked for every character of every sequence and allele name: a look-up, not a search
// of the letters.
bool is_ambiguity_code(char c) { return ambiguity_table[static_cast<unsigned char>(c)]; }
