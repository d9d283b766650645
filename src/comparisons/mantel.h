#pragma once

#include <array>
#include <fstream>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "comparisons/mantel_statistics.h"
#include "core/read_file.h"
#include "core/my_string.h"
#include "core/tri_mat.h"
#include "input/profile_settings.h"

class Population;

// The project's Mantel test: the settings and user matrices of its [MANTEL] section,
// the labels that tie matrix rows to samples, and the results of the last test. One
// object lives with the project for the whole process; every project run starts it
// empty.
class Mantel {
 public:
  // Reads the [MANTEL] section from the line after its header up to the header of
  // another section (left in `line`, see input/section_lines.h) or the end of input,
  // raising `counter` per line read (inline matrix rows included) and setting each
  // flag when its keyword is met. EXTERN files are named from the folder of
  // `project_path`. A label given twice, or one that names a sample when more than one
  // sample bears that name (`shared_sample_names`), cannot say which row or sample is
  // meant and is refused. 1 when the section was read and is consistent
  // (`project_profile` is then copied), 0 after its own messages, the reason noted
  // for the failure line.
  int NewReadMantel(ReadFile& is, const ProfileSettings& project_profile, const std::string& project_path,
                    const std::unordered_set<std::string>& shared_sample_names, int& counter, my_string& line,
                    bool& matrix_size_seen, bool& ymatrix_seen,
                    bool& matrix_number_seen, bool& ymatrix_labels_seen, bool& distmat_mantel_seen,
                    bool& used_ymatrix_labels_seen);
  // Reads MatrixSize rows of a lower triangle (row i holding columns 0 to i) into
  // `target`. `external` is true when `is` is a file of its own, which needs no braces.
  // 1, or 0 after its own messages.
  int newReadmatrixData(std::istream& is, TriMat& target, bool external, int& counter);

  // Keyword-table grammar: the key = value pairs of a [[Mantel]] subsection up to the
  // next section. 1 when they were read and the number of matrices is the announced
  // one (taken from them when none was announced), 0 after the reports.
  int get_settings(std::istream& is);
  int read_id_content(std::istream& is, const my_string& key);
  // One lower triangle with its diagonal (MatrixSize rows) into `target`, possibly in
  // column blocks; then one more character is taken. 1, or 0 after the report.
  int read_MatrixData(std::istream& is, TriMat& target);

  // Correlates the Y matrix (derived from the pairwise matrix `pairwise`, whose rows
  // are the positions of `populations`, or the custom one) with X1 (and X2) over the
  // used labels, tests it with `permutations` permutations and writes the section to
  // `result`. A matrix without variation over the used pairs (every FST not computed,
  // or one value throughout) leaves the test out, as an undefined Y does, and says so.
  void do_mantel_test(TriMat& pairwise, std::span<Population* const> populations, int count, std::ostream& result,
                      long permutations);
  // Whether the test that the task mask asks for derives its Y matrix from the pairwise
  // FSTs of the samples: they are then computed for it, whether or not the pairwise
  // comparisons (bit 1024) are asked for too.
  bool needs_pairwise_fst(long task) const;
  // One element of Y from two Y-source rows; none where the YMatrix type is not defined
  // for their pairwise value.
  std::optional<double> y_value(int i, int j, TriMat& pairwise);
  // The statistics of Y with X1 (and X2), and their permutation tests, over the used
  // labels' triangles.
  void compute_regression(const TriMat& Y, const TriMat& x1);
  void compute_partial_regression(const TriMat& Y, const TriMat& x1, const TriMat& x2);
  void permutation_test(const TriMat& Y, const TriMat& x1, long permutations);
  void partial_permutation_test(const TriMat& Y, const TriMat& x1, const TriMat& x2, long permutations);
  void print_regression(std::ostream& os) const;
  void print_significance(std::ostream& os) const;

  static constexpr std::array<const char*, 6> ymatrix_types = {"fst", "log_fst", "slatkinlinearfst",
                                                                "log_slatkinlinearfst", "nm", "custom"};
  static constexpr const char* custom_ymatrix_type = "custom";

  MantelResults results;
  int MatrixNumber = 0;
  // Matrices the section has defined so far, a computed Y counting as one; it names
  // the slot of the next DistMatMantel block (1 custom Y, 2 X1, 3 X2).
  int matrix_count = 0;
  long permutation_count = 0;
  // The cells of the matrices that the last test held: a triangle with its diagonal of
  // the used labels for Y and for each user matrix.
  std::size_t matrix_cells = 0;
  TriMat X1;
  TriMat X2;
  TriMat custom_Y;
  std::vector<my_string> UsedYMatrixLabels;
  ProfileSettings profile;
  my_string YMatrix{"fst"};
  int MatrixSize = 0;
  // Empty until a YMatrixLabels list is met, then exactly MatrixSize labels.
  std::vector<my_string> YMatrixLabels;

 private:
  enum class LabelList { ymatrix_labels, used_ymatrix_labels };
  // The matrices and the statistics of a test of the used labels, its permutations and
  // their significance, written to `result`.
  void run_tests(const TriMat& Y, const TriMat& x1, const TriMat& x2, std::ostream& result, long permutations);
  // Takes one label; false fails the list (after its messages).
  using TakeLabel = std::function<bool(const my_string& label)>;

  int read_ymatrix(const my_string& line, int counter, const ProfileSettings& project_profile);
  int read_matrix_size(ReadFile& is, const my_string& line, int counter);
  int read_matrix_number(ReadFile& is, const my_string& line, int counter);
  int read_ymatrix_labels(ReadFile& is, my_string& line, int& counter);
  int read_distmat_mantel(ReadFile& is, my_string& line, int& counter, const ProfileSettings& project_profile,
                          const std::string& project_path);
  int read_used_ymatrix_labels(ReadFile& is, my_string& line, int& counter);
  int read_label_list(ReadFile& is, my_string& line, int& counter, LabelList kind, const TakeLabel& take);
  // Position of `label` in YMatrixLabels, or -1.
  int label_position(const my_string& label) const;
  // A new MatrixSize: the user matrices read so far become zero-filled ones of that
  // order; one not read yet is allocated only when its block is read, so that a test
  // holds the matrices it correlates.
  void resize_read_matrices();
  // Refuses a YMatrixLabels label that more than one sample bears where the labels name
  // samples (every type but custom); false after the messages.
  bool refuse_shared_sample_names(const std::unordered_set<std::string>& shared_sample_names) const;

  // The line of the YMatrixLabels key last read, for the messages about its labels.
  int labels_line_ = 0;
  // Why the last matrix block could not be read (empty when it was).
  std::string block_problem_;
  // While a matrix block is read from an external file outside the project's folder:
  // its reason names the line but quotes none of it.
  bool block_unquoted_ = false;
};
