/*
 * Scans the rest of the stream and records which Mantel keywords occur, without storing their
 * values, then copies the project's profile.
 */
#include "comparisons/mantel.h"

#include "driver/project.h"

int Mantel::NewReadMantel(std::ifstream& is, Project& project, int& counter, my_string& line,
                          bool& matrix_size_seen, bool& ymatrix_seen, bool& matrix_number_seen,
                          bool& ymatrix_labels_seen, bool& distmat_mantel_seen, bool& used_ymatrix_labels_seen) {
  while (!is.fail() && !is.bad()) {
    line.getline(is);
    ++counter;
    line.strip_comment();
    // Matching is done on an upper-case copy, so keywords are found in any case while the caller's
    // line keeps its own. A line sets at most one flag.
    my_string upper = line;
    upper.to_upper();
    // Longer keys first: each of them holds a shorter one.
    if (upper.contains("USEDYMATRIXLABELS"))
      used_ymatrix_labels_seen = true;
    else if (upper.contains("YMATRIXLABELS"))
      ymatrix_labels_seen = true;
    else if (upper.contains("YMATRIX"))
      ymatrix_seen = true;
    else if (upper.contains("MATRIXSIZE"))
      matrix_size_seen = true;
    else if (upper.contains("MATRIXNUMBER"))
      matrix_number_seen = true;
    else if (upper.contains("DISTMATMANTEL"))
      distmat_mantel_seen = true;
  }
  profile = project.profile;
  return 1;
}
