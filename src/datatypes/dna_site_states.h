#pragma once

#include <array>
#include <cstdint>

// The characters seen at a DNA site as a set of bits, so that a sample, or samples taken
// together, can be asked whether two of their copies differ by a substitution whichever
// copy comes first.

// One bit for each character that can take part in a scored substitution: the bases,
// the ambiguity codes but N (which can be any base) and the coded states 0 to 3. Missing
// data (`missing`), gaps, N and any other character have none.
using DnaStateBits = std::array<std::uint32_t, 256>;
DnaStateBits dna_state_bits(char missing);

// The kinds of substitution that two characters of a set make, each counted only when
// its weight is on; a pair of unknown kind (a code against a base it cannot stand for,
// which could be either kind) counts when either weight is on.
struct SubstitutionKinds {
  bool transition = false;
  bool transversion = false;
  bool unknown_kind = false;
  bool any() const { return transition || transversion || unknown_kind; }
};
SubstitutionKinds substitution_kinds(std::uint32_t states, bool transitions, bool transversions);
