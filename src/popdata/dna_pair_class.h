#pragma once

// Classes of a pair of different DNA characters, shared by the site comparison of
// a sample and by the pairwise distances. Characters are compared exactly: lower
// case letters fall into class 0.

enum DnaPairClass : int {
  no_scored_difference = 0,
  transition_pair = 1,
  transversion_pair = 2,
  deletion_pair = 3,
  unknown_kind_pair = 4,
};

// Class of c1 (the reference or first sequence) against c2, for c1 != c2.
int classify_pair(char c1, char c2);

// Whether the character is one of the eleven ambiguity codes R, Y, M, K, S, W, H, B, V,
// D and N (upper case only).
bool is_ambiguity_code(char c);
