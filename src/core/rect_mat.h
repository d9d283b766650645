#pragma once

#include <cstddef>
#include <istream>
#include <vector>

#include "core/my_string.h"

// Rectangular matrix of doubles stored row by row. In constant mode (`uniform` non-zero) every
// element (i, i) reads as `diagonal` and every other element as `off_diagonal`.
class RectMat {
 public:
  RectMat(const int& nrows, const int& ncols);
  explicit RectMat(const char* name);

  int nrows() const { return nrows_; }
  int ncols() const { return ncols_; }
  bool has_storage() const { return has_storage_; }

  // Releases the storage; the matrix is then 0 x 0. Returns 1.
  int free_matrix();
  // Allocates zero-filled storage for the current counts unless storage exists.
  // Returns 1, or 0 after a reported allocation failure.
  int allocate_matrix();

  // Bounds-tested element access (no test in constant mode).
  double& operator()(const int& i, const int& j) {
    if (uniform) return i == j ? diagonal : off_diagonal;
    if (i >= 0 && i < nrows_ && j >= 0 && j < ncols_) {
      return cells_[static_cast<std::size_t>(i) * static_cast<std::size_t>(ncols_) +
                    static_cast<std::size_t>(j)];
    }
    return out_of_range();
  }

  // Reads the binary matrix file named by file_name. Returns 0 when it cannot
  // be opened, 1 otherwise.
  int read_from_file();
  int read_from_file(const my_string& name);

  friend std::istream& operator>>(std::istream& is, RectMat& S);

  int uniform = 0;
  double diagonal = 0.0;
  double off_diagonal = 1.0;
  my_string file_name;

 private:
  double& out_of_range();
  // Takes the values read from a file (row by row) and stores them through the element access.
  void take_values(int nrows, int ncols, const std::vector<double>& values);

  int nrows_ = 0;
  int ncols_ = 0;
  bool has_storage_ = false;
  std::vector<double> cells_;
  // What an out-of-range access yields: reset to 0 at each such access, so no
  // stored element is ever touched.
  double out_of_range_cell_ = 0.0;
};

std::istream& operator>>(std::istream& is, RectMat& S);
