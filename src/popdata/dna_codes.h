#pragma once

#include <array>
#include <bit>
#include <cstddef>

// What each character of a DNA sequence stands for: the one table from which the pair
// classes, the site states and the shares of the distances are derived. The bases a
// character may be are bits (A 1, C 2, G 4, T 8): a base itself, the two or three of an
// ambiguity code, all four for N. The digits 0 to 3 are coded states: each may be any
// base, and two different ones differ by a substitution of unknown kind.
struct DnaCode {
  char character;
  unsigned char bases;
  bool coded_state = false;
};

inline constexpr unsigned char dna_all_bases = 1 | 2 | 4 | 8;

inline constexpr DnaCode dna_codes[] = {
    {'A', 1},         {'C', 2},         {'G', 4},         {'T', 8},         {'R', 1 | 4},
    {'Y', 2 | 8},     {'M', 1 | 2},     {'K', 4 | 8},     {'S', 2 | 4},     {'W', 1 | 8},
    {'H', 1 | 2 | 8}, {'B', 2 | 4 | 8}, {'V', 1 | 2 | 4}, {'D', 1 | 4 | 8}, {'N', dna_all_bases},
    {'0', dna_all_bases, true}, {'1', dna_all_bases, true}, {'2', dna_all_bases, true},
    {'3', dna_all_bases, true},
};

// The code of each character, by its byte; a character of no code has no bases.
inline constexpr std::array<DnaCode, 256> dna_code_table = [] {
  std::array<DnaCode, 256> table{};
  for (const DnaCode& code : dna_codes) table[static_cast<unsigned char>(code.character)] = code;
  return table;
}();

inline constexpr const DnaCode& dna_code(char c) { return dna_code_table[static_cast<unsigned char>(c)]; }

// A base (A 0, C 1, G 2, T 3), or -1 for any other character.
inline constexpr int dna_base_index(char c) {
  const DnaCode& code = dna_code(c);
  return !code.coded_state && std::has_single_bit(code.bases) ? std::countr_zero(code.bases) : -1;
}
