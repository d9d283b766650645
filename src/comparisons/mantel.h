#pragma once

#include <fstream>
#include <ostream>
#include <span>

#include "core/my_string.h"
#include "input/profile_settings.h"

class Population;
class Project;
class TriMat;

// The project's Mantel-test part. Until the Mantel reader exists it only follows the
// [MANTEL] section.
class Mantel {
 public:
  // Reads the [MANTEL] section to the end of input, raising `counter` per line and
  // setting each flag when its keyword is met; then copies the project's profile.
  // 1, or 0 after its own messages.
  int NewReadMantel(std::ifstream& is, Project& project, int& counter, my_string& line, bool& matrix_size_seen,
                    bool& ymatrix_seen, bool& matrix_number_seen, bool& ymatrix_labels_seen,
                    bool& distmat_mantel_seen, bool& used_ymatrix_labels_seen);

  // The test of the pairwise matrix (FST of the pairs of samples) against the user
  // matrices, with `permutations` permutations, written to `result`.
  void do_mantel_test(TriMat& pairwise, std::span<Population* const> populations, int count, std::ostream& result,
                      long permutations);

  ProfileSettings profile;
  // Type name of the Y matrix: "custom" (the last of the six type names) is the
  // user's own matrix; the other types are built from pairwise FST values.
  my_string ymatrix_type;
  static constexpr const char* custom_ymatrix_type = "custom";
};
