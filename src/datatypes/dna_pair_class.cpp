/*
 * Sorts a pair of characters into transition, transversion, deletion, unknown kind or class 0, and
 * recognises ambiguity codes. The short rows of letters are expanded at compile time into a table
 * indexed by both characters, so classifying a pair is a single lookup.
 */
#include "datatypes/dna_pair_class.h"

#include <array>
#include <string_view>

namespace {

struct PairRow {
  char first;
  std::string_view transitions, transversions, deletions, unknown_kind;
};

// Second characters of each class, by first character; any pair not listed is class 0.
constexpr PairRow pair_rows[] = {
    {'A', "G", "CTY", "-", "BKS"},  {'C', "T", "AGR", "-", "DKW"},
    {'G', "A", "CTY", "-", "HMW"},  {'T', "C", "AGR", "-", "MSV"},
    {'R', "", "CTY", "-", ""},      {'Y', "", "AGR", "-", ""},
    {'K', "", "", "-", "ACM"},      {'M', "", "", "-", "GKT"},
    {'S', "", "", "-", "ATW"},      {'W', "", "", "-", "CGS"},
    {'B', "", "", "-", "A"},        {'D', "", "", "-", "C"},
    {'H', "", "", "-", "G"},        {'V', "", "", "-", "T"},
    {'N', "", "", "-", ""},         {'-', "", "", "ABCDGHKMNRSTVWY", ""},
    {'0', "", "", "-", "123"},      {'1', "", "", "-", "023"},
    {'2', "", "", "-", "013"},      {'3', "", "", "-", "012"},
};

using PairTable = std::array<std::array<unsigned char, 256>, 256>;

// Value-initialised to zeros, so pairs that no row lists stay in class 0: two equal characters,
// for example, or A with N.
constexpr PairTable make_pair_table() {
  PairTable table{};
  for (const PairRow& row : pair_rows) {
    // Plain char may be signed; without the cast a character above 127 could give a negative
    // index.
    auto& line = table[static_cast<unsigned char>(row.first)];
    for (char c : row.transitions) line[static_cast<unsigned char>(c)] = transition_pair;
    for (char c : row.transversions) line[static_cast<unsigned char>(c)] = transversion_pair;
    for (char c : row.deletions) line[static_cast<unsigned char>(c)] = deletion_pair;
    for (char c : row.unknown_kind) line[static_cast<unsigned char>(c)] = unknown_kind_pair;
  }
  return table;
}

// Takes 256 * 256 = 65536 bytes and, being constexpr, is ready before any code runs.
constexpr PairTable pair_table = make_pair_table();

}  // namespace

// For example, A with G is a transition, A with C a transversion, and A with K of unknown kind, as
// K stands for G or T.
int classify_pair(char c1, char c2) {
  return pair_table[static_cast<unsigned char>(c1)][static_cast<unsigned char>(c2)];
}

// Asked for every character of every sequence and allele name: a switch, not a search
// of the letters.
bool is_ambiguity_code(char c) {
  switch (c) {
    // Capitals only: lower-case letters, digits and '-' give false.
    case 'R': case 'Y': case 'M': case 'K': case 'S': case 'W': case 'H': case 'B': case 'V': case 'D': case 'N':
      return true;
    default:
      return false;
  }
}
