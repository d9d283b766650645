#include "datatypes/dna_site_states.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "popdata/dna_codes.h"
#include "popdata/dna_pair_class.h"

namespace {

// A character that can be any base but is no coded state (N) differs from none.
constexpr bool has_state(const DnaCode& code) { return code.coded_state || code.bases != dna_all_bases; }

constexpr std::size_t state_count = std::ranges::count_if(dna_codes, has_state);
static_assert(state_count <= 32);

// The characters that have a bit, in the order of their bits: those of the code table
// in its order.
constexpr std::array<char, state_count> state_characters = [] {
  std::array<char, state_count> characters{};
  std::size_t n = 0;
  for (const DnaCode& code : dna_codes)
    if (has_state(code)) characters[n++] = code.character;
  return characters;
}();
constexpr std::string_view kStates(state_characters.data(), state_count);

}  // namespace

DnaStateBits dna_state_bits(char missing) {
  DnaStateBits bits{};
  for (std::size_t i = 0; i < kStates.size(); ++i)
    bits[static_cast<unsigned char>(kStates[i])] = std::uint32_t{1} << i;
  bits[static_cast<unsigned char>(missing)] = 0;
  return bits;
}

SubstitutionKinds substitution_kinds(std::uint32_t states, bool transitions, bool transversions) {
  SubstitutionKinds kinds;
  for (std::uint32_t a = states; a != 0; a &= a - 1) {
    const char first = kStates[static_cast<std::size_t>(std::countr_zero(a))];
    for (std::uint32_t b = a & (a - 1); b != 0; b &= b - 1) {
      switch (classify_pair(first, kStates[static_cast<std::size_t>(std::countr_zero(b))])) {
        case transition_pair: kinds.transition = kinds.transition || transitions; break;
        case transversion_pair: kinds.transversion = kinds.transversion || transversions; break;
        case unknown_kind_pair: kinds.unknown_kind = kinds.unknown_kind || transitions || transversions; break;
        default: break;
      }
    }
  }
  return kinds;
}
