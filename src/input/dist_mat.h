#pragma once

#include <istream>
#include <sstream>
#include <ostream>
#include <vector>

#include "core/my_string.h"
#include "core/tri_mat.h"
#include "input/profile_settings.h"

// A distance as the C library converts it: the whole token, and a finite value
// ("nan" and "inf" convert too, but are no distances).
bool parse_distance(const char* token, double& value);

// A user-defined distance matrix: the lower triangle of distances between the items
// that its labels name (haplotypes or samples).
class DistMat : public TriMat {
 public:
  // Largest order accepted from a project (its triangle takes about 1.6 GB).
  static constexpr int max_matrix_size = 20000;

  enum { LINE = 0, COLUMN = 1 };  // where the labels stand

  DistMat();
  DistMat(const DistMat&) = delete;
  DistMat& operator=(const DistMat& other);

  // No name, no labels, every stored value 0, uniform mode off; the order stays.
  void clear();
  // Order n, zero-filled, with n empty labels.
  void resize(const int& n);

  // Order n declared, nothing stored yet: no triangle, no label (the reading of the
  // block makes them).
  void declare_size(int n);

  // Reads the body of a MatrixData block of the line-based grammar (the order is
  // MatrixSize); `counter` counts the lines read. 1, or 0 after a message and a report
  // (the triangle is then empty).
  int ReadDistanceMatrix(std::istream& is, int external, int& counter);

  // Keyword-table grammar: the keys of a [[DistanceMatrix]] subsection up to the next
  // section; 1, or 0 after a report. The explore variant only takes the matrix name (the
  // external file when the data are external) and never fails.
  int get_settings(std::istream& is);
  int get_settings_explore(std::istream& is);
  // The value of one key of that subsection, given lower-cased.
  int read_id_content(std::istream& is, const my_string& key);
  // The body of a MatrixData block (labels and rows, without the braces); the stream is
  // left at the first character after the rows that is neither white space nor comment.
  int read_MatrixData(std::istream& is);

  bool has_labels() const { return !labels.empty(); }

  ProfileSettings profile;
  int LabelPosition = LINE;
  my_string MatrixName;
  // The EXTERN file name of a matrix read from its own file (line-based grammar); empty
  // for a matrix written in the project.
  my_string external_file;
  // While the matrix is read from an external file outside the project's folder, that
  // file's name as the project gives it: messages name its lines but do not quote them.
  std::string unquoted_file;
  int MatrixSize = 0;
  // Empty, or MatrixSize labels in row order; a computed matrix whose rows identical
  // definitions share holds one per haplotype of the list.
  std::vector<my_string> labels;

 private:
  // The steps of ReadDistanceMatrix; each false after its message and report.
  bool read_label_line(std::istream& is, my_string& line, int& counter);
  bool read_row(std::istream& is, my_string& line, int& counter, int i, bool& brace_seen);
  bool read_row_label(std::istringstream& tokens, int i, int counter);
  bool read_row_distances(std::istringstream& tokens, int i, int counter);
  // Room for row i (i + 1 values) in the triangle, which grows at most to its full size.
  bool room_for_row(int i);
  // A row line holding more than its i + 1 distances: said in the log and to the user.
  void say_long_row(int i, int counter) const;
  bool find_closing_brace(std::istream& is, my_string& line, int& counter);
};

// Writes the [[DistanceMatrix]] block of a project file; nothing for an empty matrix.
std::ostream& operator<<(std::ostream& os, DistMat& DM);
